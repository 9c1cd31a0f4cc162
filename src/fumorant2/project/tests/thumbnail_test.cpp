// The thumbnail in a saved project: a JPEG file that a stand-alone decoder reads at the
// saved size, the fields that come back with a load, and the preview that reads only it.

#include <gtest/gtest.h>

#include "fumorant2/project/tests/project_fixture.h"
#include "fumorant2/project/thumbnail_preview.h"
#include "fumorant2/project/thumbnail_record.h"
#include "taskpool/taskpool.h"
#include "testsupport/command.h"
#include "testsupport/log_capture.h"

namespace fumorant2::testing {
namespace {

// The pixels are a byte ramp, i * 7 wrapping at 256, so the image is not uniform. The layout is 2
// by 2 with 4 frames at 24, and the thumbnail is marked as imported.
std::unique_ptr<Project_Thumbnail> gradient_thumbnail(uint32_t width, uint32_t height) {
    auto thumbnail = std::make_unique<Project_Thumbnail>();
    thumbnail->image.reset(assetry::image_new("thumbnail"));
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 7);
    EXPECT_TRUE(assetry::image_add_layer(thumbnail->image.get(), "rgba", assetry::Image_Format::RGBA_UNORM8, width,
                                         height, pixels, assetry::Pixel_Mode::COPY));
    thumbnail->frame_count = 4;
    thumbnail->frame_rate = 24;
    thumbnail->columns = 2;
    thumbnail->rows = 2;
    thumbnail->imported = true;
    return thumbnail;
}

class Thumbnail_Test : public Project_Test {
protected:
    void SetUp() override {
        Project_Test::SetUp();
        taskpool::init(&pool);
    }
    void TearDown() override {
        taskpool::fini(&pool);
        Project_Test::TearDown();
    }

    // Saving must mark the thumbnail committed: the flag is false before dump_project and true
    // after.
    std::string saved_with_thumbnail() {
        project->thumbnail = gradient_thumbnail(48, 32);
        const std::string path = dir.file("thumbnail.fumo");
        EXPECT_FALSE(project->thumbnail->committed);
        EXPECT_TRUE(dump_project(project, &vfs, path));
        EXPECT_TRUE(project->thumbnail->committed);
        return path;
    }

    // Runs the preview job on a worker and waits for it.
    void preview(Thumbnail_Preview_Request& request) {
        request.vfsys_ctx = &vfs;
        request.busy.store(true);
        taskpool::queue(&pool, thumbnail_preview_read_from_file, &request);
        request.mutex.lock();
        while (request.busy.load()) request.cond.wait(request.mutex);
        request.mutex.unlock();
    }

    // Parses the container head from the whole file; the expectation flags bytes the reader
    // rejects.
    static serialize::Reader reader_of(const std::string& bytes) {
        serialize::Reader reader;
        EXPECT_EQ(serialize::reader_init_from_bytes(
                      reader, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())),
                  serialize::Reader_Error::None);
        return reader;
    }

    // Expects exactly one thumbnail record and falls back to a default record when there is none.
    serialize::Thumbnail_Record record_of(const std::string& bytes) {
        const serialize::Reader reader = reader_of(bytes);
        const auto records = serialize::read_array(reader, reader.header.thumbnail);
        EXPECT_EQ(records.size(), 1u);
        return records.empty() ? serialize::Thumbnail_Record{} : records[0];
    }

    taskpool::Context pool;
};

// Cuts the stored image out of the saved file and decodes it with djpeg. A PNM header beginning
// "P6\n48 32\n" shows that a separate decoder accepts it at the saved 48 by 32. head -c 12 keeps
// only the start of the header.
TEST_F(Thumbnail_Test, StoredImageIsAJpegOfTheSavedSize) {
    const std::string file = testsupport::read_file(saved_with_thumbnail());
    const serialize::Thumbnail_Record record = record_of(file);
    EXPECT_EQ(record.version, 1u);
    EXPECT_EQ(record.frame_count, 4u);
    EXPECT_EQ(record.flags, serialize::thumbnail_imported);
    // Summed in 64 bits, so a large offset plus length cannot wrap past the file size.
    ASSERT_LE(uint64_t(record.image.offset) + record.image.length, file.size());
    const std::string jpeg = dir.file("cut.jpg");
    ASSERT_TRUE(testsupport::write_file(jpeg, file.substr(record.image.offset, record.image.length)));
    const auto decoded = testsupport::run_command("djpeg -pnm " + jpeg + " | head -c 12");
    EXPECT_EQ(decoded.status, 0);
    EXPECT_TRUE(decoded.output.starts_with("P6\n48 32\n")) << decoded.output;
}

TEST_F(Thumbnail_Test, LoadBringsTheThumbnailBack) {
    // Loaded deletes the project when it goes out of scope, including when an ASSERT returns
    // early.
    Loaded loaded{load_project_from_file(services, saved_with_thumbnail(), nullptr)};
    ASSERT_NE(loaded.load.project, nullptr);
    ASSERT_NE(loaded->thumbnail, nullptr);
    ASSERT_NE(loaded->thumbnail->image, nullptr);
    EXPECT_EQ(loaded->thumbnail->image->layers.at(0)->width, 48u);
    EXPECT_EQ(loaded->thumbnail->frame_count, 4);
    EXPECT_EQ(loaded->thumbnail->frame_rate, 24);
    EXPECT_EQ(loaded->thumbnail->columns, 2);
    EXPECT_TRUE(loaded->thumbnail->imported);
    EXPECT_TRUE(loaded->thumbnail->committed);
}

// A thumbnail is a JPEG of bounded size: anything else is left out with a log line,
// before it costs more than its bytes, and the project loads without it.
TEST_F(Thumbnail_Test, AnythingButABoundedJpegIsLeftOut) {
    // PIL writes three images into the test folder. The 4200 by 4100 JPEG has 17220000 pixels,
    // over max_thumbnail_pixels = 4096 * 4096 = 16777216. The PNG and the JPEG are 48 by 32.
    const std::string script =
        "import sys; from PIL import Image; d = sys.argv[1]; "
        "Image.new('L', (4200, 4100), 90).save(d + '/oversize.jpg', optimize=True); "
        "Image.new('RGB', (48, 32), (1, 2, 3)).save(d + '/small.png'); "
        "Image.new('RGB', (48, 32), (1, 2, 3)).save(d + '/small.jpg')";
    // Needs python3 at this path with PIL installed; a nonzero exit fails the assert.
    ASSERT_EQ(std::system(("/usr/bin/python3 -c \"" + script + "\" " + dir.path()).c_str()), 0);
    const std::string small_jpeg = testsupport::read_file(dir.file("small.jpg"));
    // Photoshop's format claiming 16384 x 16384 pixels in 104 bytes.
    std::string psd = std::string("8BPS\0\x01", 6) + std::string(6, '\0') +
                      std::string("\0\x03\0\0\x40\0\0\0\x40\0\0\x08\0\x03", 14) + std::string(12, '\0') +
                      std::string("\0\x01", 2);
    psd.resize(104, '\x7F');
    const struct {
        const char* name;
        std::string image;
    } cases[] = {
        {"psd", psd},
        {"oversize jpeg", testsupport::read_file(dir.file("oversize.jpg"))},
        {"png", testsupport::read_file(dir.file("small.png"))},
        {"jpeg cut short", small_jpeg.substr(0, small_jpeg.size() / 2)},
    };
    // One gradient thumbnail supplies the record's fields. Each case passes its own image bytes to
    // serialize_project, so only the image differs between cases.
    project->thumbnail = gradient_thumbnail(48, 32);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = std::span(reinterpret_cast<const uint8_t*>(c.image.data()), c.image.size());
        const serialize::Bytes bytes =
            serialize::write_in_two_passes(false, [&](serialize::Writer& w) { serialize_project(w, project, image); });
        // Captured per case, to require a warning that mentions the thumbnail.
        testsupport::Log_Capture log;
        Loaded loaded{load_project_from_bytes(services, bytes.span(), nullptr)};
        ASSERT_NE(loaded.load.project, nullptr);
        // The project still loads, only without its thumbnail.
        EXPECT_EQ(loaded->thumbnail, nullptr);
        EXPECT_TRUE(log.contains("thumbnail")) << log.all();
    }
    // Control case: the same path with a valid small JPEG keeps the thumbnail, which shows that
    // the cases above fail because of their images alone.
    const auto image = std::span(reinterpret_cast<const uint8_t*>(small_jpeg.data()), small_jpeg.size());
    const serialize::Bytes bytes =
        serialize::write_in_two_passes(false, [&](serialize::Writer& w) { serialize_project(w, project, image); });
    Loaded loaded{load_project_from_bytes(services, bytes.span(), nullptr)};
    ASSERT_NE(loaded.load.project, nullptr);
    ASSERT_NE(loaded->thumbnail, nullptr);
    EXPECT_EQ(loaded->thumbnail->image->layers.at(0)->width, 48u);
}

// The preview must return the exact slice the record points to in the saved file, with no
// decoding.
TEST_F(Thumbnail_Test, PreviewReadsTheStoredBytes) {
    const std::string path = saved_with_thumbnail();
    const std::string file = testsupport::read_file(path);
    const serialize::Thumbnail_Record record = record_of(file);
    Thumbnail_Preview_Request request;
    request.path = path;
    preview(request);
    EXPECT_EQ(request.frame_count, 4u);
    EXPECT_EQ(request.frame_rate, 24);
    EXPECT_EQ(request.columns, 2u);
    EXPECT_EQ(request.flags, serialize::thumbnail_imported);
    EXPECT_EQ(std::string(request.image.begin(), request.image.end()),
              file.substr(record.image.offset, record.image.length));
}

}  // namespace
}  // namespace fumorant2::testing
