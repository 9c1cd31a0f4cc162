// Scheme paths: resolution to mounts, aliases, mounting rules, lexical cleaning, the
// path queries and the path tree.

#include <gtest/gtest.h>

#include "testsupport/temp_dir.h"
#include "vfsys/path.h"
#include "vfsys/stream.h"
#include "vfsys/tests/test_context.h"

namespace vfsys {
namespace {

using testing::Test_Context;

// One row of a resolution table: the input path, the label of the mount it must resolve to, and
// the path that mount must receive. rest is checked only when label is set.
struct Resolution_Case {
    const char* path;
    const char* label;  // nullptr: resolution fails
    const char* rest;
};

TEST(Resolution, SchemesAliasesAndSystemPaths) {
    Test_Context t;
    // The aliases below need "net" to exist, since an alias whose target is not mounted is ignored
    // (see LabelsAndAliasesAreUnique).
    ASSERT_NE(mount(t.get(), "net", {Mount_Flag::READ}, &mem_operations, {}), nullptr);
    register_mount_alias(t.get(), "http", "net");
    register_mount_alias(t.get(), "https", "net");

    const Resolution_Case cases[] = {
        {"C:\\dir\\a.txt", "sys", "C:/dir/a.txt"},
        {"/var/data/x.bin", "sys", "/var/data/x.bin"},
        {"relative/file.txt/", "sys", "relative/file.txt/"},  // no "://": unchanged
        {"mem:///tmp/3", "mem", "/tmp/3"},
        {"mem://a/b/", "mem", "a/b"},
        {"mem://a/b//", "mem", "a/b/"},  // one trailing slash goes
        {"mem:///", "mem", "/"},
        {"mem://", "mem", ""},
        {"mem://a//b/../c", "mem", "a//b/../c"},  // "." and ".." are the mount's business
        {"mem:\\\\x\\y", "mem", "x/y"},
        {"https://example.com/a.png", "net", "example.com/a.png"},
        {"http://example.com/b", "net", "example.com/b"},
        {"MEM://x", nullptr, ""},
        {"nope://x", nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::optional<Resolved_Path> r = find_mount_for_path(t.get(), c.path);
        // Rows that expect a failure stop here, so r is never dereferenced while empty.
        if (c.label == nullptr) {
            EXPECT_FALSE(r);
            continue;
        }
        // ASSERT rather than EXPECT, because the lines after it dereference r.
        ASSERT_TRUE(r);
        EXPECT_EQ(r->mount->label, c.label);
        EXPECT_EQ(r->path, c.rest);
    }
}

TEST(Resolution, PathMountRewritesToAbsoluteSystemPaths) {
    testsupport::Temp_Dir dir;
    Test_Context t;
    ASSERT_NE(t.mount_folder("base", dir.path()), nullptr);

    const Resolution_Case cases[] = {
        {"base://config.ini", "sys", "config.ini"},
        {"base://", "sys", ""},
        {"base://a//b/../c.txt", "sys", "a/c.txt"},
        {"base:\\\\logs\\x.log", "sys", "logs/x.log"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::optional<Resolved_Path> r = find_mount_for_path(t.get(), c.path);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->mount, t->sys_mount);
        EXPECT_EQ(r->path, std::string(c.rest).empty() ? dir.path() : dir.file(c.rest));
    }
}

TEST(Mounting, LabelsAndAliasesAreUnique) {
    Test_Context t;
    Mount net = mount(t.get(), "net", {Mount_Flag::READ}, &mem_operations, {});
    ASSERT_NE(net, nullptr);
    // A second mount under a label already in use is refused with nullptr.
    EXPECT_EQ(mount(t.get(), "net", {Mount_Flag::READ}, &mem_operations, {}), nullptr);

    register_mount_alias(t.get(), "http", "net");
    // A name already registered as an alias is taken as a mount label too.
    EXPECT_EQ(mount(t.get(), "http", {Mount_Flag::READ}, &mem_operations, {}), nullptr);

    register_mount_alias(t.get(), "http", "mem");  // already an alias: ignored
    register_mount_alias(t.get(), "web", "http");  // the label is an alias: ignored
    register_mount_alias(t.get(), "gone", "none");  // no such mount: ignored
    // Of the four alias registrations, only the first took effect.
    EXPECT_EQ(t->mount_aliases.size(), 1u);
    EXPECT_EQ(t->mount_aliases.at("http"), "net");

    // mounts() reports in mount order. Test_Context brings three mounts with "sys" first, so
    // "net", added last, sits at index 3.
    std::vector<Mount_Info> infos = mounts(t.get());
    ASSERT_EQ(infos.size(), 4u);
    EXPECT_EQ(infos[0].label, "sys");
    EXPECT_EQ(infos[3].label, "net");
}

TEST(Mounting, UnmountWaitsForOpenStreamsAndDropsAliases) {
    Test_Context t;
    Mount net = mount(t.get(), "net", {Mount_Flag::READ, Mount_Flag::WRITE}, &mem_operations, {});
    register_mount_alias(t.get(), "http", "net");
    register_mount_alias(t.get(), "https", "net");

    // A stream opened through an alias counts against the target mount "net".
    Stream s = stream_open_file(t.get(), "http://f", {Stream_Flag::WRITE, Stream_Flag::CREATE});
    ASSERT_NE(s, nullptr);
    ::testing::internal::CaptureStdout();
    // The refusal is printed on stdout with the number of open files, and the capture checks it
    // word for word.
    EXPECT_FALSE(unmount(t.get(), net));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Could not unmount 'net' as 1 files are still opened on it\n");
    // A refused unmount keeps every alias of the mount.
    EXPECT_EQ(t->mount_aliases.size(), 2u);

    EXPECT_TRUE(stream_close(s));
    EXPECT_TRUE(unmount(t.get(), net));
    EXPECT_TRUE(t->mount_aliases.empty());
    EXPECT_FALSE(find_mount_for_path(t.get(), "https://f"));
}

TEST(Mounting, AutoUnmountAfterLastStream) {
    Test_Context t;
    Mount m = mount(t.get(), "scratch", {Mount_Flag::READ, Mount_Flag::WRITE, Mount_Flag::AUTO_UNMOUNT},
                    &mem_operations, {});
    ASSERT_NE(m, nullptr);
    // A temporary file is removed before its mount goes away.
    Stream a = stream_open_file(t.get(), "scratch://a", {Stream_Flag::WRITE, Stream_Flag::CREATE, Stream_Flag::TEMPORARY});
    Stream b = stream_open_file(t.get(), "scratch://b", {Stream_Flag::WRITE, Stream_Flag::CREATE});
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // With stream a still open, the mount stays.
    EXPECT_TRUE(stream_close(b));
    EXPECT_TRUE(find_mount_for_path(t.get(), "scratch://"));
    EXPECT_TRUE(stream_close(a));
    // Closing the last stream unmounts it, so its scheme stops resolving.
    EXPECT_FALSE(find_mount_for_path(t.get(), "scratch://"));
}

// Repeated slashes merge, "." goes and ".." removes the element before it. ".." at the root is
// dropped ("/../a" gives "/a") but kept at the front of a relative path. A trailing slash goes,
// and an empty result is ".".
TEST(PathClean, LexicalRule) {
    const std::pair<const char*, const char*> cases[] = {
        {"a//b/./c/..", "a/b"}, {"/../a", "/a"}, {"../../a", "../../a"}, {"", "."},
        {"a/..", "."},          {"/", "/"},      {"///", "/"},           {"a/b/", "a/b"},
        {"./a", "a"},           {"../a/../b", "../b"}, {"/a/b/../../..", "/"},
    };
    for (auto [in, out] : cases) EXPECT_EQ(path_clean(in), out) << in;
}

TEST(PathQueries, DirnameBasenameAbsname) {
    testsupport::Temp_Dir dir;
    Test_Context t;
    ASSERT_NE(t.mount_folder("home", dir.path()), nullptr);

    // dirname keeps the scheme of a mem path but resolves a folder mount to a system path; an
    // unresolvable path gives "".
    EXPECT_EQ(path_dirname(t.get(), "mem:///tmp/3"), "mem:///tmp");
    EXPECT_EQ(path_dirname(t.get(), "a.txt"), ".");
    EXPECT_EQ(path_dirname(t.get(), "C:/a.txt"), "C:");
    EXPECT_EQ(path_dirname(t.get(), "home://logs/2024.log"), dir.file("logs"));
    EXPECT_EQ(path_dirname(t.get(), "nope://x"), "");

    EXPECT_EQ(path_basename(t.get(), "mem:///tmp/3"), "3");
    // The basename of a mount root is "/" and of an empty mem path "."; trailing slashes are
    // ignored, so "dir/sub//" gives "sub".
    EXPECT_EQ(path_basename(t.get(), "mem:///"), "/");
    EXPECT_EQ(path_basename(t.get(), "mem://"), ".");
    EXPECT_EQ(path_basename(t.get(), "dir/sub//"), "sub");
    EXPECT_EQ(path_basename(t.get(), "plain"), "plain");

    EXPECT_EQ(path_absname(t.get(), "home://x/../y"), dir.file("y"));
    EXPECT_EQ(path_absname(t.get(), "dev://random"), "dev://random");
    EXPECT_FALSE(path_absname(t.get(), "dev://a/../random"));
    EXPECT_FALSE(path_absname(t.get(), "mem:///missing"));
}

// Walks the first-child / next-sibling chain in list order and collects each node's stored name.
std::vector<std::string> children(Path_Node* n) {
    std::vector<std::string> names;
    for (Path_Node* c = n->child; c; c = c->sibling) names.push_back(c->name);
    return names;
}

TEST(PathTree, AddFindRemove) {
    Path_Tree tree = path_tree_init();
    // Adding "a/b/c" creates "a" and "a/b" as directories on the way.
    Path_Node* c = path_tree_add(&tree, "a/b/c", false);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(children(tree.root), std::vector<std::string>{"a"});
    EXPECT_TRUE(path_tree_find(&tree, "a")->is_dir);
    EXPECT_TRUE(path_tree_find(&tree, "a/b")->is_dir);
    EXPECT_FALSE(c->is_dir);
    // Both "" and "." find the root.
    EXPECT_EQ(path_tree_find(&tree, ""), tree.root);
    EXPECT_EQ(path_tree_find(&tree, "."), tree.root);

    // Adding again returns the node unchanged.
    EXPECT_EQ(path_tree_add(&tree, "a/b/c", true), c);
    EXPECT_FALSE(c->is_dir);

    // Newest child first.
    path_tree_add(&tree, "a/b/d", false);
    // Stored names are full paths such as "a/b/d", not just the last element.
    EXPECT_EQ(children(path_tree_find(&tree, "a/b")), (std::vector<std::string>{"a/b/d", "a/b/c"}));

    // Only the exact path goes; its children bring it back as a directory.
    EXPECT_TRUE(path_tree_remove(&tree, "a/b"));
    ASSERT_NE(path_tree_find(&tree, "a/b"), nullptr);
    EXPECT_TRUE(path_tree_find(&tree, "a/b")->is_dir);
    EXPECT_TRUE(path_tree_remove(&tree, "a/b/d"));
    EXPECT_EQ(path_tree_find(&tree, "a/b/d"), nullptr);
    // Removing "a/b/d" unlinks it from its parent's list, leaving "a/b/c" alone under "a/b".
    EXPECT_EQ(children(path_tree_find(&tree, "a/b")), std::vector<std::string>{"a/b/c"});
    path_tree_fini(&tree);
}

// A successful find moves the node to the head of its hash bucket.
TEST(PathTree, LookupMovesToFront) {
    Path_Tree tree = path_tree_init();
    // Enough names that some share a bucket.
    for (int i = 0; i < 200; ++i) path_tree_add(&tree, "f" + std::to_string(i), false);
    for (int i = 0; i < 200; ++i) {
        std::string name = "f" + std::to_string(i);
        Path_Node* n = path_tree_find(&tree, name);
        ASSERT_NE(n, nullptr);
        bool at_head = false;
        // The test does not know which bucket a name hashes to, so the node passes if it heads any
        // bucket.
        for (Path_Node* head : tree.buckets) at_head |= head == n;
        EXPECT_TRUE(at_head) << name;
    }
    path_tree_fini(&tree);
}

}  // namespace
}  // namespace vfsys
