// Saving and loading projects: what comes back, the head's project fields, identical
// saves, a failed save, refused files and malformed entries.

#include <gtest/gtest.h>

#include <filesystem>

#include "fumorant2/nodes/node_camera.h"
#include "fumorant2/nodes/render.h"
#include "fumorant2/project/project_files.h"
#include "fumorant2/project/tests/project_fixture.h"
#include "fumorant2/serialize/value_codec.h"
#include "testsupport/file_size_limit.h"
#include "testsupport/log_capture.h"

namespace fumorant2::testing {
namespace {

// Initialises the caller's reader from the bytes and decodes each head metadata record into a key
// and a value. The reader is left to the caller so it can read other head fields, such as tags and
// thumbnail, afterwards.
std::vector<graph::Metadata_Entry> head_entries(const serialize::Bytes& bytes, serialize::Reader* reader) {
    EXPECT_EQ(serialize::reader_init_from_bytes(*reader, bytes.span()), serialize::Reader_Error::None);
    std::vector<graph::Metadata_Entry> entries;
    const auto records = serialize::read_array(*reader, reader->header.project_metadata);
    for (size_t i = 0; i < records.size(); ++i)
        entries.push_back({std::string(serialize::read_string(*reader, records[i].key)),
                           serialize::read_value(*reader, records[i].value)});
    return entries;
}

// Settings, tags (an empty one included), camera and ids come back equal. Saving replaces the
// version "1.0.3" with program_version in both the saved project and the loaded one. The loaded
// project starts with one undo entry at cursor 0, and its saved counter equals its commit counter.
TEST_F(Project_Test, SaveThenLoadGivesTheProjectBack) {
    auto* camera = add<nodes::Node_Camera>();
    auto* render = add<nodes::Node_Render>();
    project->settings.frames_per_second = 24;
    project->settings.notes_text = "first line\nsecond line";
    project->settings.export_quality.SDF_aa = SDF_Aa_Mode::None;
    project->settings.export_quality.lighting_quality = 3;
    project->settings.show_bbox = true;
    project->settings.loop_region = {0.5, 4.0};
    project->tags = {"big-fire", "", "smoke"};
    project->camera->exposed.position = {1, 2, 3};
    project->camera->exposed.field_of_view = 45;
    project->camera->distance = 12.5;
    project->current_camera_id = camera->id;
    project->current_render_node_id = render->id;
    project->version = "1.0.3";

    Loaded loaded{round_trip()};
    ASSERT_EQ(loaded.load.error, serialize::Reader_Error::None);
    EXPECT_EQ(loaded->settings, project->settings);
    EXPECT_EQ(loaded->tags, project->tags);
    EXPECT_EQ(loaded->camera->exposed.position, project->camera->exposed.position);
    EXPECT_EQ(loaded->camera->exposed.field_of_view, 45);
    EXPECT_EQ(loaded->camera->distance, 12.5);
    EXPECT_EQ(loaded->camera->id, project->camera->id);
    EXPECT_EQ(loaded->current_camera_id, camera->id);
    EXPECT_EQ(loaded->current_render_node_id, render->id);
    EXPECT_EQ(loaded->version, program_version);
    EXPECT_EQ(project->version, program_version);
    EXPECT_EQ(loaded->graph->nodes.size(), 2u);
    EXPECT_EQ(loaded->undo.entries.size(), 1u);
    EXPECT_EQ(loaded->undo.cursor, 0);
    EXPECT_EQ(loaded->saved_undo_counter, loaded->undo.commit_counter);
    EXPECT_EQ(loaded->thumbnail, nullptr);
}

// The head joins tags with one space and stores an empty thumbnail array, and its first entry is
// the version. A nested setting has a parent entry whose value holds the variant's first
// alternative, followed straight away by its children.
TEST_F(Project_Test, HeadCarriesTagsEntriesAndNoThumbnail) {
    add<nodes::Node_Camera>();
    project->tags = {"big-fire", "smoke"};
    const serialize::Bytes bytes = project_to_bytes(project, &vfs);
    serialize::Reader reader;
    const auto entries = head_entries(bytes, &reader);
    EXPECT_EQ(serialize::read_string(reader, reader.header.tags), "big-fire smoke");
    EXPECT_EQ(reader.header.thumbnail, (serialize::Array<serialize::Thumbnail_Record>{0, 0}));
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front().key, "fumorant_version");
    auto at = [&](std::string_view key) {
        // Gives entries.size() for a missing key, which the ASSERT_LT below catches before any
        // indexing.
        return size_t(std::find_if(entries.begin(), entries.end(), [&](auto& e) { return e.key == key; }) -
                      entries.begin());
    };
    const size_t parent = at("project.export_quality");
    ASSERT_LT(parent, entries.size());
    EXPECT_EQ(entries[parent].value.index(), 0u);
    EXPECT_EQ(at("project.export_quality.lighting_quality"), parent + 1);
    EXPECT_EQ(std::get<int64_t>(entries[at("default-camera.current_camera_id")].value), 0);
    EXPECT_EQ(std::get<bool>(entries[at("post_parameter_randomization")].value), true);
}

TEST_F(Project_Test, TwoSavesOfAnUnchangedProjectAreIdentical) {
    add<nodes::Node_Camera>();
    add<nodes::Node_Render>();
    project->tags = {"smoke"};
    const serialize::Bytes one = project_to_bytes(project, &vfs);
    const serialize::Bytes two = project_to_bytes(project, &vfs);
    ASSERT_FALSE(one.empty());
    // Equal bytes from two saves mean the output holds nothing that changes between calls.
    EXPECT_TRUE(std::ranges::equal(one.span(), two.span()));
}

TEST_F(Project_Test, FailedSaveKeepsTheOldFile) {
    const std::string path = dir.file("project.fumo");
    const std::string old_bytes = "an older save";
    ASSERT_TRUE(testsupport::write_file(path, old_bytes));
    {
        // The size limit makes the write fail. The inner scope lifts the limit before the file is
        // read back.
        testsupport::File_Size_Limit limit(old_bytes.size());
        EXPECT_FALSE(dump_project(project, &vfs, path));
    }
    EXPECT_EQ(testsupport::read_file(path), old_bytes);
    // A single file left in the directory shows that the failed save leaves no extra file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// A save replaces the file the user has, as the user has it: through its link, with its
// permissions, and not at all when it is read-only.
TEST_F(Project_Test, SaveKeepsTheFilesPermissionsAndLinks) {
    using std::filesystem::perms;
    add<nodes::Node_Camera>();
    const std::string path = dir.file("private.fumo");
    ASSERT_TRUE(dump_project(project, &vfs, path));
    // Permissions set by the user must survive the next save.
    std::filesystem::permissions(path, perms::owner_read | perms::owner_write);
    add<nodes::Node_Render>();
    ASSERT_TRUE(dump_project(project, &vfs, path));
    EXPECT_EQ(std::filesystem::status(path).permissions(), perms::owner_read | perms::owner_write);

    std::filesystem::create_directory(dir.file("projects"));
    const std::string target = dir.file("projects/linked.fumo");
    ASSERT_TRUE(dump_project(project, &vfs, target));
    const std::string link = dir.file("linked.fumo");
    // Saving through the link must write the target and keep the link a link. The reload then sees
    // camera, render and the render added through the link: 3 nodes.
    std::filesystem::create_symlink(target, link);
    Loaded opened{load_project_from_file(services, link, nullptr)};
    ASSERT_NE(opened.load.project, nullptr);
    graph::add_node_without_selecting(opened->graph,
                                      graph::new_node(&nodes_project.registry, graph::type_id_of<nodes::Node_Render>));
    ASSERT_TRUE(dump_project(opened.load.project, &vfs, link));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    Loaded reloaded{load_project_from_file(services, target, nullptr)};
    ASSERT_NE(reloaded.load.project, nullptr);
    EXPECT_EQ(reloaded->graph->nodes.size(), 3u);

    const std::string locked = dir.file("locked.fumo");
    ASSERT_TRUE(dump_project(project, &vfs, locked));
    const std::string before = testsupport::read_file(locked);
    // A read-only file makes the save fail with its content unchanged.
    std::filesystem::permissions(locked, perms::owner_read | perms::group_read | perms::others_read);
    add<nodes::Node_Render>();
    EXPECT_FALSE(dump_project(project, &vfs, locked));
    EXPECT_EQ(testsupport::read_file(locked), before);
}

TEST_F(Project_Test, RefusedFiles) {
    const std::string short_file = dir.file("short.fumo");
    ASSERT_TRUE(testsupport::write_file(short_file, "0123456789"));
    const struct {
        std::string path;
        serialize::Reader_Error error;
    } cases[] = {
        {dir.file("missing.fumo"), serialize::Reader_Error::Invalid_Path},
        {short_file, serialize::Reader_Error::Short_Read},
    };
    for (const auto& c : cases) {
        const Project_Load load = load_project_from_file(services, c.path, nullptr);
        EXPECT_EQ(load.project, nullptr) << c.path;
        EXPECT_EQ(load.error, c.error) << c.path;
    }
}

TEST(ProjectVersions, OlderThanOnePointOne) {
    const struct {
        const char* version;
        bool older;
    } cases[] = {
        {"", true}, {"1.0.9", true}, {"1.1", true}, {"1.0.3", true},
        {"1.1.0", false}, {"1.2.9", false}, {"1.10.0", false},
    };
    for (const auto& c : cases) EXPECT_EQ(version_is_older(c.version), c.older) << c.version;
}

}  // namespace
}  // namespace fumorant2::testing
