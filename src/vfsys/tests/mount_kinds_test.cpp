// The mount kinds: sys folders and files, the path mounts ("exe", "home"), the devices
// and the in-memory files.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "testsupport/temp_dir.h"
#include "vfsys/mem_mount.h"
#include "vfsys/platform_paths.h"
#include "vfsys/stream.h"
#include "vfsys/tests/test_context.h"

namespace vfsys {
namespace {

using testing::Test_Context;
using Names = std::vector<std::string>;

// Sorted names with a "/" after folders. A failed listing gives an empty list, the same as an
// empty folder.
Names names_of(const std::optional<std::vector<Ent>>& entries) {
    Names names;
    if (entries)
        for (const Ent& e : *entries) names.push_back(e.name + (e.kind == Ent_Kind::DIRECTORY ? "/" : ""));
    std::ranges::sort(names);
    return names;
}

// Both paths must resolve to the same mount, or the rename is refused. The mount's lock is held
// around the rename slot, which gets the mount-relative paths.
bool rename_on(Context* ctx, std::string_view from, std::string_view to) {
    std::optional<Resolved_Path> a = find_mount_for_path(ctx, from), b = find_mount_for_path(ctx, to);
    if (!a || !b || a->mount != b->mount) return false;
    taskpool::Lock_Guard guard(a->mount->lock);
    return a->mount->operations->rename(a->mount, a->path, b->path);
}

TEST(SysMount, FoldersAndFiles) {
    testsupport::Temp_Dir dir;
    Test_Context t;
    Context* ctx = t.get();
    // mkdir_all makes each missing level, so "a", "a/b" and "a/b/c" all exist afterwards.
    mkdir_all(ctx, dir.file("a/b/c"));
    EXPECT_EQ(query(ctx, dir.file("a/b/c")), Ent_Kind::DIRECTORY);
    ASSERT_TRUE(write_entire_file(ctx, dir.file("a/f.txt"), std::vector<uint8_t>{'h', 'i'}));

    std::optional<std::vector<Ent>> entries = list(ctx, dir.file("a"));
    EXPECT_EQ(names_of(entries), (Names{"b/", "f.txt"}));
    // Folders carry times of 0. A file's times must equal stat's values in nanoseconds.
    for (const Ent& e : *entries) {
        if (e.kind == Ent_Kind::DIRECTORY) {
            EXPECT_EQ(e.mtime, 0);
        } else {
            struct stat st;
            ASSERT_EQ(stat(dir.file("a/f.txt").c_str(), &st), 0);
            EXPECT_EQ(e.mtime, int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec);
            EXPECT_EQ(e.atime, int64_t(st.st_atim.tv_sec) * 1'000'000'000 + st.st_atim.tv_nsec);
        }
    }
    EXPECT_FALSE(list(ctx, dir.file("missing")));
    EXPECT_FALSE(list(ctx, ""));

    EXPECT_EQ(query(ctx, dir.file("a/f.txt")), Ent_Kind::FILE);
    EXPECT_FALSE(query(ctx, dir.file("nothing")));
    // The link names an existing file, yet query refuses the link itself.
    std::filesystem::create_symlink(dir.file("a/f.txt"), dir.file("link"));
    EXPECT_FALSE(query(ctx, dir.file("link")));

    // A folder is made once; a file of the same name is no folder.
    Mount sys = t->sys_mount;
    // mkdir succeeds on a folder that already exists and fails on a file of that name.
    EXPECT_TRUE(sys->operations->mkdir(sys, dir.file("a/b")));
    EXPECT_FALSE(sys->operations->mkdir(sys, dir.file("a/f.txt")));
    // The folder still holds "c", so rmdir fails.
    EXPECT_FALSE(sys->operations->rmdir(sys, dir.file("a/b")));  // not empty
    EXPECT_TRUE(sys->operations->rmdir(sys, dir.file("a/b/c")));

    EXPECT_TRUE(rename_on(ctx, dir.file("a/f.txt"), dir.file("a/b/g.txt")));
    EXPECT_FALSE(query(ctx, dir.file("a/f.txt")));
    EXPECT_EQ(testsupport::read_file(dir.file("a/b/g.txt")), "hi");
    EXPECT_TRUE(remove(ctx, dir.file("a/b/g.txt")));
    EXPECT_FALSE(query(ctx, dir.file("a/b/g.txt")));
    // The second remove fails because the file is already gone.
    EXPECT_FALSE(remove(ctx, dir.file("a/b/g.txt")));
    EXPECT_FALSE(remove(ctx, dir.file("a/b")));  // folders go with rmdir
}

TEST(PathMount, ExeResolvesBesideTheExecutable) {
    Test_Context t;
    // With an empty environment, the result holds the EXE, CWD and HOME folders, indexed by
    // Platform_Path.
    std::array<std::string, 3> paths = platform_paths_detect({});
    const std::string& exe = paths[size_t(Platform_Path::EXE)];
    ASSERT_FALSE(exe.empty());
    // EXE is the folder that holds the test binary.
    EXPECT_TRUE(std::filesystem::exists(exe + "/vfsys_tests"));
    EXPECT_EQ(paths[size_t(Platform_Path::CWD)], std::filesystem::current_path().string());

    ASSERT_NE(t.mount_folder("exe", exe), nullptr);
    std::optional<Resolved_Path> r = find_mount_for_path(t.get(), "exe://config.ini");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->mount, t->sys_mount);
    EXPECT_EQ(r->path, exe + "/config.ini");
    EXPECT_EQ(find_mount_for_path(t.get(), "exe://")->path, exe);

    // A request carrying a null pointer where a folder path is expected makes mount fail.
    Mount_Request not_a_path{{File_Flag::READ}, static_cast<void*>(nullptr)};
    EXPECT_EQ(mount(t.get(), "other", {Mount_Flag::READ, Mount_Flag::RECURSIVE}, &path_operations, not_a_path), nullptr);
}

TEST(PathMount, HomeIsMadeUnderTheDataFolder) {
    testsupport::Temp_Dir dir;
    Test_Context t;
    // An absolute XDG_DATA_HOME wins, with its trailing slash dropped. A relative one is ignored
    // in favour of HOME + "/.local/share".
    std::array<std::string, 3> paths = platform_paths_detect({{"XDG_DATA_HOME", dir.file("xdg/")}, {"HOME", "/nowhere"}});
    EXPECT_EQ(paths[size_t(Platform_Path::HOME)], dir.file("xdg"));
    EXPECT_EQ(platform_paths_detect({{"XDG_DATA_HOME", "relative"}, {"HOME", "/home/u"}})[size_t(Platform_Path::HOME)],
              "/home/u/.local/share");

    const std::string home = home_folder(paths[size_t(Platform_Path::HOME)], "fumorant");
    EXPECT_EQ(home, dir.file("xdg/Orvanta/fumorant"));
    // Mounting the home folder creates it on disk, as the is_directory check below confirms.
    Mount home_mount = t.mount_folder("home", home);
    ASSERT_NE(home_mount, nullptr);
    EXPECT_TRUE(std::filesystem::is_directory(home));

    mkdir_all(t.get(), "home://logs/x/y");
    EXPECT_TRUE(std::filesystem::is_directory(home + "/logs/x/y"));
    ASSERT_TRUE(write_entire_file(t.get(), "home://logs/a.log", std::vector<uint8_t>{'o', 'k'}));
    EXPECT_EQ(testsupport::read_file(home + "/logs/a.log"), "ok");
    EXPECT_EQ(names_of(list(t.get(), "home://logs/")), (Names{"a.log", "x/"}));

    // Streams opened on the mount itself go through its own slots.
    Stream s = stream_open_file_on(t.get(), home_mount, "logs/a.log", {Stream_Flag::READ, Stream_Flag::WRITE});
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(stream_size(s), 2u);
    EXPECT_EQ(stream_write_at(s, "!", 1, 2), 1u);
    EXPECT_TRUE(stream_close(s));
    EXPECT_EQ(testsupport::read_file(home + "/logs/a.log"), "ok!");
}

TEST(DevMount, RandomAndNull) {
    Test_Context t;
    Stream random = stream_open_file(t.get(), "dev://random", {Stream_Flag::READ});
    ASSERT_NE(random, nullptr);
    uint8_t a[64] = {}, b[64] = {};
    EXPECT_EQ(stream_read_at(random, a, 64, 0), 64u);
    EXPECT_EQ(stream_read_at(random, b, 64, 0), 64u);
    // Two reads at the same offset differ, so the random device's data does not depend on the
    // offset.
    EXPECT_FALSE(std::equal(a, a + 64, b));
    // The random device has no size.
    EXPECT_FALSE(stream_size(random));
    stream_reset(random);
    // Writing to the random device yields 0 and clears the stream's ok flag.
    EXPECT_EQ(stream_write_at(random, a, 64, 0), 0u);
    EXPECT_FALSE(random->ok);
    stream_close(random);

    Stream null = stream_open_file(t.get(), "dev://null", {Stream_Flag::READ});
    ASSERT_NE(null, nullptr);
    std::fill(a, a + 64, 0xFF);
    // Reads of the null device fill the whole count with zeros at any offset.
    EXPECT_EQ(stream_read_at(null, a, 64, 12345), 64u);
    EXPECT_TRUE(std::all_of(a, a + 64, [](uint8_t v) { return v == 0; }));
    EXPECT_FALSE(stream_read_all(null));  // endless: refused, not read for ever
    stream_close(null);

    EXPECT_EQ(stream_open_file(t.get(), "dev://random", {Stream_Flag::READ, Stream_Flag::WRITE}), nullptr);
    EXPECT_EQ(stream_open_file(t.get(), "dev://zero", {Stream_Flag::READ}), nullptr);
    EXPECT_EQ(query(t.get(), "dev://null"), Ent_Kind::FILE);
    EXPECT_FALSE(query(t.get(), "dev://zero"));
    EXPECT_FALSE(list(t.get(), "dev://"));
}

// The mem mount's instance is its Mem_FS.
Mem_FS* mem_fs(Test_Context& t) { return static_cast<Mem_FS*>(t->mem_mount->instance); }

TEST(MemMount, LinkIdsAreReused) {
    Test_Context t;
    const std::vector<uint8_t> bytes{1, 2, 3};
    std::vector<std::string> paths;
    // Each link takes the lowest free id as its name under /tmp.
    for (int i = 0; i < 3; ++i) paths.push_back(*mem_link(t.get(), bytes, false));
    EXPECT_EQ(paths, (std::vector<std::string>{"mem:///tmp/0", "mem:///tmp/1", "mem:///tmp/2"}));

    // A TEMPORARY stream removes its file on close and frees the id, which is why "/tmp/1" is gone
    // and id 1 is handed out next.
    Stream s = stream_open_file(t.get(), paths[1], {Stream_Flag::READ, Stream_Flag::TEMPORARY});
    ASSERT_NE(s, nullptr);
    // A second open of a file that is already open is refused.
    EXPECT_EQ(stream_open_file(t.get(), paths[1], {Stream_Flag::READ, Stream_Flag::WRITE}), nullptr);
    EXPECT_EQ(stream_read_all(s), bytes);
    EXPECT_TRUE(stream_close(s));
    EXPECT_FALSE(mem_fs(t)->files.contains("/tmp/1"));
    EXPECT_EQ(names_of(list(t.get(), "mem:///tmp")), (Names{"0", "2"}));
    EXPECT_EQ(*mem_link(t.get(), bytes, true), "mem:///tmp/1");

    // 64 ids fill a word; the next one starts another.
    for (int i = 3; i < 65; ++i) paths.push_back(*mem_link(t.get(), {}, true));
    EXPECT_EQ(paths.back(), "mem:///tmp/64");
    EXPECT_EQ(mem_fs(t)->link_ids.size(), 2u);

    // A Context with no mem mount cannot make links.
    Context empty;
    EXPECT_FALSE(mem_link(&empty, bytes, true));
}

TEST(MemMount, FilesAndFolders) {
    Test_Context t;
    Context* ctx = t.get();
    const Stream_Flags create{Stream_Flag::WRITE, Stream_Flag::CREATE};

    // Creating a file needs its folder to exist first.
    EXPECT_EQ(stream_open_file(ctx, "mem://docs/a.txt", create), nullptr);  // no folder yet
    mkdir_all(ctx, "mem://docs");
    Stream s = stream_open_file(ctx, "mem://docs/a.txt", create);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(stream_open_file(ctx, "mem://docs/a.txt", {Stream_Flag::READ}), nullptr);  // open once

    Mem_File* f = static_cast<Mem_File*>(s->file);
    EXPECT_EQ(stream_write_at(s, "x", 1, 0), 1u);
    // Capacity is 1 after one byte and grows to 16 when 11 bytes must fit.
    EXPECT_EQ(f->capacity, 1u);
    EXPECT_EQ(stream_write_at(s, "hello world", 11, 0), 11u);
    EXPECT_EQ(f->capacity, 16u);
    EXPECT_TRUE(stream_truncate(s, 5));
    // Truncating to 5 and growing to 8 makes bytes 5 to 7 read as zeros.
    EXPECT_TRUE(stream_truncate(s, 8));  // grows within capacity: zeros, not the old bytes
    // The offset plus 16 would pass UINT64_MAX, so nothing is written.
    EXPECT_EQ(stream_write_at(s, "0123456789abcdef", 16, UINT64_MAX - 8), 0u);  // no wrap-around
    EXPECT_TRUE(stream_close(s));
    EXPECT_EQ(read_entire_file(ctx, "mem://docs/a.txt"), (std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o', 0, 0, 0}));

    std::optional<std::vector<Ent>> entries = list(ctx, "mem://docs/");
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 1u);
    EXPECT_EQ((*entries)[0].name, "a.txt");
    EXPECT_EQ((*entries)[0].kind, Ent_Kind::FILE);
    // Mem files carry nonzero modification and access times.
    EXPECT_GT((*entries)[0].mtime, 0);
    EXPECT_GT((*entries)[0].atime, 0);
    EXPECT_EQ(names_of(list(ctx, "mem:///")), Names{"docs/"});
    EXPECT_EQ(names_of(list(ctx, "mem://")), Names{"docs/"});

    // CREATE over a closed file starts it empty.
    s = stream_open_file(ctx, "mem://docs/a.txt", {Stream_Flag::READ, Stream_Flag::WRITE, Stream_Flag::CREATE});
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(stream_size(s), 0u);

    // Folders: no removal while something is inside, no folder over a file.
    EXPECT_FALSE(rename_on(ctx, "mem://docs/a.txt", "mem://docs/b.txt"));  // open
    stream_close(s);
    Mount mem = t->mem_mount;
    // rmdir is refused on a folder that is not empty. mkdir is refused over a file or below one,
    // and succeeds on an existing folder.
    EXPECT_FALSE(mem->operations->rmdir(mem, "docs"));
    EXPECT_FALSE(mem->operations->mkdir(mem, "docs/a.txt"));
    EXPECT_FALSE(mem->operations->mkdir(mem, "docs/a.txt/sub"));
    EXPECT_TRUE(mem->operations->mkdir(mem, "docs"));
    EXPECT_EQ(stream_open_file(ctx, "mem://docs", create), nullptr);  // a folder is there

    ASSERT_TRUE(write_entire_file(ctx, "mem://docs/c.txt", std::vector<uint8_t>{'c'}));
    // Unlike a rename on the sys mount, a rename onto an existing file is refused here.
    EXPECT_FALSE(rename_on(ctx, "mem://docs/a.txt", "mem://docs/c.txt"));
    mkdir_all(ctx, "mem://archive");
    EXPECT_TRUE(rename_on(ctx, "mem://docs/a.txt", "mem://archive/a.txt"));
    EXPECT_EQ(names_of(list(ctx, "mem://archive")), Names{"a.txt"});
    EXPECT_EQ(names_of(list(ctx, "mem://docs")), Names{"c.txt"});
    EXPECT_EQ(read_entire_file(ctx, "mem://archive/a.txt")->size(), 0u);

    // "." in a path is resolved.
    EXPECT_TRUE(remove(ctx, "mem://docs/./c.txt"));
    EXPECT_TRUE(mem->operations->rmdir(mem, "docs"));
    EXPECT_FALSE(query(ctx, "mem://docs"));
    EXPECT_EQ(query(ctx, "mem://archive"), Ent_Kind::DIRECTORY);
    // For an existing entry, the path comes back as given. A missing entry gives nothing.
    EXPECT_EQ(mount_abspath(mem, "archive/a.txt"), "archive/a.txt");
    EXPECT_FALSE(mount_abspath(mem, "missing"));
}

}  // namespace
}  // namespace vfsys
