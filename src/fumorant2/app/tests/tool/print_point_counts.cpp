// Prints, for each Alembic archive named on the command line, the number of points in
// every stored sample of every point-position property, as our own reader finds them:
//   points /particles/particles/.geom/P 120,131,140
// The command-line export peer compares these lines with an independent reader's.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "assetry/abc/reader.h"

namespace {

void print_compound(const alembic::Compound_Property_Data& compound, const std::string& path) {
    for (const alembic::Property& property : compound.properties) {
        const std::string full = path + "/" + std::string(property.header.name);
        if (const auto* nested = std::get_if<alembic::Compound_Property_Data>(&property.data)) {
            print_compound(*nested, full);
            continue;
        }
        const auto* array = std::get_if<alembic::Array_Property_Data>(&property.data);
        if (array == nullptr || property.header.name != "P") continue;
        std::string counts;
        for (const alembic::Array_Sample& sample : array->samples) {
            if (!counts.empty()) counts += ",";
            counts += std::to_string(sample.dims.empty() ? 0 : sample.dims[0]);
        }
        std::printf("points %s %s\n", full.c_str(), counts.c_str());
    }
}

void print_object(const alembic::Object& object, const std::string& path) {
    print_compound(object.properties, path);
    for (const alembic::Object_Header& child : object.children)
        print_object(*child.object, path + "/" + std::string(child.name));
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        alembic::Archive archive;
        if (!in.is_open() || alembic::load_ogawa_archive_from_data(bytes, &archive) != alembic::Error::None) {
            std::fprintf(stderr, "unreadable archive: %s\n", argv[i]);
            return 1;
        }
        print_object(*archive.top, "");
    }
    return 0;
}
