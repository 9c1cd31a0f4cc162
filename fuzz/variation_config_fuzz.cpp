// The variation exporter's configuration blob of a project file: whatever the bytes, the
// reader takes what it can, and what it took is saved and read back unchanged.

#include "support/check.h"
#include "variation_exporter/variation_exporter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    variation_exporter::Config loaded;
    variation_exporter::load_config(loaded, {data, size});
    const std::vector<uint8_t> saved = variation_exporter::dump_config_to_bytes(loaded);
    variation_exporter::Config again;
    variation_exporter::load_config(again, saved);
    fuzz::check(again.total_variations == loaded.total_variations &&
                again.save_project_copies == loaded.save_project_copies &&
                again.randomize_first == loaded.randomize_first &&
                again.project_copy_directory == loaded.project_copy_directory &&
                again.project_copy_filename == loaded.project_copy_filename &&
                again.excluded_nodes == loaded.excluded_nodes);
    fuzz::check(variation_exporter::dump_config_to_bytes(again) == saved);
    return 0;
}
