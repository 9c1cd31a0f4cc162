// The registry with fake formats: probing, statuses, writes, sharing, futures, disposal
// and the leak report.

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <vector>

#include <fmt/format.h>

#include "assetry/registry_internal.h"
#include "assetry/stream_io.h"
#include "registry_fixture.h"
#include "runtime/duration.h"

namespace assetry {
namespace {

// A fake record: the bytes it was read from and the format that made it.
struct Fake {
    // The format name given as the template argument, so a test can tell which reader decoded a
    // file.
    std::string maker;
    // Everything the stream held, padding included.
    std::string text;
};

// Counts every call of a fake reader, failed ones too; Registry::SetUp resets it because it
// outlives each test.
std::atomic<int> reads{0};
// Counts only frees of non-null records, so it equals the number of records actually released.
std::atomic<int> frees{0};

// Holds readers of the "GATE" format until opened.
struct Gate {
    std::mutex mutex;
    std::condition_variable cv;
    bool open = false;
    // Counts readers that reached the gate; being atomic, tests poll it without taking the mutex.
    std::atomic<int> waiting{0};
} gate;

// Reads four bytes at the current position and accepts only the literal FAKE; a short read
// refuses.
bool magic_test(Context*, vfsys::Stream stream) {
    char magic[4];
    return stream_read_here(stream, magic, 4) && std::memcmp(magic, "FAKE", 4) == 0;
}

// Maker must have static storage to be a template argument, so each format name gets its own
// instantiation. Any text containing "bad" fails after the probe has passed, which a request
// reports as MALFORMED.
template <const char* Maker>
bool fake_read(Context*, vfsys::Stream stream, uint64_t, void** data) {
    *data = nullptr;
    reads += 1;
    auto bytes = vfsys::stream_read_all(stream);
    if (!bytes) return false;
    std::string text(bytes->begin(), bytes->end());
    if (text.find("bad") != std::string::npos) return false;
    *data = new Fake{Maker, text};
    return true;
}

void fake_free(Context*, void* data) {
    // Null is not counted, so a failed read's empty record never shows up as a release.
    if (data != nullptr) frees += 1;
    delete static_cast<Fake*>(data);
}
// A separate function with the same effect, so OTHER is registered with a free function different
// from NAMED's.
void other_free(Context* ctx, void* data) { fake_free(ctx, data); }

bool gated_read(Context* ctx, vfsys::Stream stream, uint64_t flags, void** data) {
    // Counted before the lock so a test sees the arrival even while another reader holds the
    // mutex.
    gate.waiting += 1;
    std::unique_lock lock(gate.mutex);
    gate.cv.wait(lock, [] { return gate.open; });
    // Unlocked before decoding so the gate mutex is not held during the read.
    lock.unlock();
    // A static local array, needed for it to be a template argument.
    static constexpr char maker[] = "GATE";
    return fake_read<maker>(ctx, stream, flags, data);
}

// A deep copy, so the registry's record no longer follows the caller's; the write test changes the
// original right after the request.
void* fake_clone(Context*, void* data, uint64_t) { return new Fake(*static_cast<Fake*>(data)); }
// Returning null makes every NOCLONE write end UNSUPPORTED without touching the target file.
void* no_clone(Context*, void*, uint64_t) { return nullptr; }

bool fake_write(Context*, vfsys::Stream stream, void* data, uint64_t) {
    const std::string& text = static_cast<Fake*>(data)->text;
    return stream_write_here(stream, text.data(), text.size());
}
// Writes half of the text, then gives up without a failed transfer.
bool failing_write(Context*, vfsys::Stream stream, void* data, uint64_t) {
    const std::string& text = static_cast<Fake*>(data)->text;
    // The short write's result is ignored; what matters is that some bytes reach the target before
    // the failure.
    stream_write_here(stream, text.data(), text.size() / 2);
    return false;
}

// A mount whose files become ready 150 ms after they are opened, like downloads.
constexpr int64_t SLOW_DELAY_NS = 150'000'000;
std::atomic<int> ready_calls{0};
struct Slow_File {
    std::string bytes;
    // An absolute tick in nanoseconds, fixed when the file is opened.
    int64_t ready_at;
};
vfsys::Mount_Operations make_slow_operations() {
    vfsys::Mount_Operations o{};
    o.name = "slow";
    o.init = [](vfsys::Context*, const vfsys::Mount_Request&) -> std::optional<void*> { return nullptr; };
    o.fini = [](vfsys::Context*, void*) {};
    o.open = [](vfsys::Mount, std::string_view, vfsys::File_Flags) -> std::optional<vfsys::File> {
        // Every path opens the same FAKE content, padded like the fixture's files, so the probe
        // picks FAKA.
        return new Slow_File{"FAKE downloaded" + std::string(32, '.'), runtime::tick_ns() + SLOW_DELAY_NS};
    };
    o.close = [](vfsys::Mount, vfsys::File file) {
        delete static_cast<Slow_File*>(file);
        return true;
    };
    o.read_at = [](vfsys::Mount, vfsys::File file, void* data, uint64_t size, uint64_t offset) -> uint64_t {
        const std::string& bytes = static_cast<Slow_File*>(file)->bytes;
        // A read at or past the end returns 0 bytes instead of failing.
        if (offset >= bytes.size()) return 0;
        uint64_t n = std::min<uint64_t>(size, bytes.size() - offset);
        std::memcpy(data, bytes.data() + offset, n);
        return n;
    };
    // The size is known at once, before the file reports ready.
    o.stat = [](vfsys::Mount, vfsys::File file) -> std::optional<uint64_t> {
        return static_cast<Slow_File*>(file)->bytes.size();
    };
    o.ready = [](vfsys::Mount, vfsys::File file) {
        ready_calls += 1;
        return runtime::tick_ns() >= static_cast<Slow_File*>(file)->ready_at;
    };
    return o;
}
// A namespace-scope object, so its address stays valid for every test that mounts it.
const vfsys::Mount_Operations slow_operations = make_slow_operations();

// Arrays with static storage, usable as template arguments for fake_read and as the expected maker
// names.
constexpr char FAKA[] = "FAKA";
constexpr char FAKB[] = "FAKB";
constexpr char NAMED[] = "NAMED";
constexpr char OTHER[] = "OTHER";

class Registry : public Registry_Test {
protected:
    void SetUp() override {
        Registry_Test::SetUp();
        reads = 0;
        frees = 0;
        gate.open = false;
        gate.waiting = 0;
        // Both probes accept "FAKE" files; NAMED and OTHER are read only by name.
        ASSERT_TRUE(register_reader(&assets, {"FAKA", magic_test, fake_read<FAKA>, fake_free}));
        ASSERT_TRUE(register_reader(&assets, {"FAKB", magic_test, fake_read<FAKB>, fake_free}));
        ASSERT_TRUE(register_reader(&assets, {"NAMED", nullptr, fake_read<NAMED>, fake_free}));
        ASSERT_TRUE(register_reader(&assets, {"OTHER", nullptr, fake_read<OTHER>, other_free}));
        ASSERT_TRUE(register_reader(&assets, {"GATE", nullptr, gated_read, fake_free}));
        // A second reader under an existing name is refused, even with null functions.
        ASSERT_FALSE(register_reader(&assets, {"FAKA", nullptr, nullptr, nullptr}));
        ASSERT_TRUE(register_writer(&assets, {"FAKE", fake_write, fake_clone, fake_free}));
        ASSERT_TRUE(register_writer(&assets, {"NOCLONE", fake_write, no_clone, fake_free}));
        ASSERT_TRUE(register_writer(&assets, {"FAILING", failing_write, fake_clone, fake_free}));
    }
    void TearDown() override {
        // Opened first so a reader still blocked at the gate can return before the registry and
        // pool are shut down.
        open_gate();
        Registry_Test::TearDown();
    }
    void open_gate() {
        std::lock_guard lock(gate.mutex);
        gate.open = true;
        gate.cv.notify_all();
    }
    // Padded past the 32 bytes that the built-in probes read.
    std::string file(const std::string& name, const std::string& bytes) {
        std::string path = dir.file(name);
        // Written to the real file system; the returned path is read through the sys mount.
        EXPECT_TRUE(testsupport::write_file(path, bytes + std::string(32, '.')));
        return path;
    }
    static const Fake* fake(void* data) { return static_cast<const Fake*>(data); }
};

TEST_F(Registry, ProbeOrderComesBeforeTheNamedFormat) {
    std::string fake_file = file("a.bin", "FAKE one");
    std::string plain_file = file("b.bin", "ZZZZ two");
    // Shorter than what the built-in probes read: running past its end must not keep
    // the named reader from it.
    std::string short_file = dir.file("c.bin");
    ASSERT_TRUE(testsupport::write_file(short_file, "ZZZZ"));
    struct Case {
        // References to the locals above, which outlive the loop.
        const std::string& path;
        std::string_view handler;
        const char* maker;  // nullptr: UNSUPPORTED
    } cases[] = {
        {fake_file, "", "FAKA"},
        {fake_file, "FAKB", "FAKA"},  // an earlier probe accepts the bytes
        {plain_file, "FAKB", "FAKB"},
        {plain_file, "NAMED", "NAMED"},
        {plain_file, "", nullptr},  // no probe accepts, nothing named
        {plain_file, "NONE", nullptr},
        {short_file, "NAMED", "NAMED"},
    };
    for (const Case& c : cases) {
        Resource* r = read(c.path, 0, c.handler);
        // wait returns the record, or null when the request did not complete.
        void* data = wait(r);
        if (c.maker == nullptr) {
            EXPECT_EQ(poll(r), Status::UNSUPPORTED) << c.handler;
            EXPECT_EQ(data, nullptr);
        } else {
            EXPECT_EQ(poll(r), Status::COMPLETED) << c.handler;
            ASSERT_NE(data, nullptr);
            EXPECT_EQ(fake(data)->maker, c.maker) << c.path << " as " << c.handler;
        }
        dispose(r);
        // Release runs as a job; until it has, the next case would share this record.
        ASSERT_TRUE(eventually([&] {
            taskpool::Lock_Guard guard(assets.asset_mutex);
            return assets.assets.empty();
        }));
    }
}

TEST_F(Registry, FailuresAreStatuses) {
    std::string bad = file("bad.bin", "FAKE bad bytes");
    struct Case {
        std::string path;
        Status status;
    } cases[] = {
        {dir.file("missing.bin"), Status::UNSUPPORTED},  // never NOT_FOUND
        {"nowhere://file", Status::UNSUPPORTED},
        {bad, Status::MALFORMED},
    };
    for (const Case& c : cases) {
        Resource* r = read(c.path);
        EXPECT_EQ(wait(r), nullptr);
        EXPECT_EQ(poll(r), c.status) << c.path;
        dispose(r);
    }
    // A request whose source is the empty alternative has nothing to open, so it ends UNSUPPORTED.
    EXPECT_EQ(finish_and_dispose(read_request(&assets, std::monostate{}, 0, "", TEST_CACHE_POLICY)),
              Status::UNSUPPORTED);
}

TEST_F(Registry, WritesReplaceFilesOnlyOnSuccess) {
    Fake record{"", "new content"};
    std::string existing = dir.file("existing.bin");
    ASSERT_TRUE(testsupport::write_file(existing, "old content"));

    Resource* done = write(dir.file("out.bin"), "FAKE", &record);
    record.text = "changed after the request";  // the registry works on its clone
    EXPECT_EQ(finish(done), Status::COMPLETED);
    // A write leaves no record to return.
    EXPECT_EQ(wait(done), nullptr);
    dispose(done);
    EXPECT_EQ(testsupport::read_file(dir.file("out.bin")), "new content");

    record.text = "new content";
    struct Case {
        std::string_view handler;
        Status status;
    } refused[] = {{"UNKNOWN", Status::UNSUPPORTED}, {"NOCLONE", Status::UNSUPPORTED}, {"FAILING", Status::MALFORMED}};
    for (const Case& c : refused) {
        Resource* r = write(existing, c.handler, &record);
        EXPECT_EQ(finish(r), c.status) << c.handler;
        dispose(r);
        // A refused or failed write leaves the existing file as it was.
        EXPECT_EQ(testsupport::read_file(existing), "old content") << c.handler;
        Resource* fresh = write(dir.file("never.bin"), c.handler, &record);
        EXPECT_EQ(finish(fresh), c.status);
        dispose(fresh);
        // Nor does it create a file that did not exist.
        EXPECT_FALSE(std::filesystem::exists(dir.file("never.bin"))) << c.handler;
    }
    Resource* replace = write(existing, "FAKE", &record);
    EXPECT_EQ(finish(replace), Status::COMPLETED);
    dispose(replace);
    EXPECT_EQ(testsupport::read_file(existing), "new content");
    // No staging files are left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST_F(Registry, WritesToMountsWithoutReplacingRenamesGoInPlace) {
    ASSERT_NE(vfsys::mount(&fs, "mem", {vfsys::Mount_Flag::READ, vfsys::Mount_Flag::WRITE}, &vfsys::mem_operations, {}),
              nullptr);
    Fake record{"", "first"};
    for (const char* text : {"first", "second"}) {
        record.text = text;
        // The mem mount is written in place, so each write must fully replace the previous
        // content.
        Resource* r = write("mem:///file", "FAKE", &record);
        EXPECT_EQ(finish(r), Status::COMPLETED);
        dispose(r);
        auto bytes = vfsys::read_entire_file(&fs, "mem:///file");
        ASSERT_TRUE(bytes);
        EXPECT_EQ(std::string(bytes->begin(), bytes->end()), text);
    }
    Resource* failed = write("mem:///file", "FAILING", &record);
    EXPECT_EQ(finish(failed), Status::MALFORMED);
    dispose(failed);
    EXPECT_FALSE(vfsys::query(&fs, "mem:///file"));  // a failed write removes the file
}

TEST_F(Registry, ReadsOfTheSameContentShareOneAsset) {
    std::string a = file("a.fake", "FAKE shared");
    std::string b = file("b.fake", "FAKE shared");
    // Reads that run at the same moment may both decode; sharing starts once one has.
    Resource* first = read(a);
    void* record = wait(first);
    ASSERT_NE(record, nullptr);
    Resource* second = read(a);
    Resource* copy = read(b);
    // Different flags give a different content key, so this read decodes on its own.
    Resource* other_flags = read(a, 2);
    EXPECT_EQ(wait(second), record);
    EXPECT_EQ(wait(copy), record);
    EXPECT_NE(wait(other_flags), record);
    // One decode for a (shared by second and the identical bytes of b) and one for other_flags.
    EXPECT_EQ(reads.load(), 2);
    {
        taskpool::Lock_Guard guard(assets.asset_mutex);
        ASSERT_EQ(assets.assets.size(), 2u);
        for (auto& [key, asset] : assets.assets) {
            if (asset->data != record) continue;
            // Three holders: first, second and copy.
            EXPECT_EQ(asset->references.load(), 3);
            EXPECT_EQ(asset->path, a);  // the first read's
        }
    }
    dispose(first);
    dispose(copy);
    dispose(other_flags);
    // Only other_flags' record is freed; the shared one is still held by second.
    ASSERT_TRUE(eventually([] { return frees.load() == 1; }));
    EXPECT_EQ(fake(wait(second))->text.substr(0, 11), "FAKE shared");  // still held by `second`
    dispose(second);
    ASSERT_TRUE(eventually([] { return frees.load() == 2; }));
    taskpool::Lock_Guard guard(assets.asset_mutex);
    EXPECT_TRUE(assets.assets.empty());
}

TEST_F(Registry, SameBytesUnderAnotherKindOfRecordAreNotShared) {
    std::string path = file("plain.bin", "ZZZZ");
    Resource* named = read(path, 0, "NAMED");
    Resource* other = read(path, 0, "OTHER");
    EXPECT_EQ(fake(wait(named))->maker, "NAMED");
    EXPECT_EQ(fake(wait(other))->maker, "OTHER");
    dispose(named);
    dispose(other);
}

TEST_F(Registry, WaitAndPoll) {
    std::string path = file("gate.bin", "gated");
    Resource* r = read(path, 0, "GATE");
    // Waits until the reader is blocked at the gate so PENDING cannot race with completion.
    ASSERT_TRUE(eventually([] { return gate.waiting.load() == 1; }));
    EXPECT_EQ(poll(r), Status::PENDING);
    open_gate();
    void* record = wait(r);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(poll(r), Status::COMPLETED);
    EXPECT_EQ(wait(r), record);  // at once when finished
    dispose(r);
    // Null handles are accepted: wait gives null, poll UNSUPPORTED, and dispose does nothing.
    EXPECT_EQ(wait(nullptr), nullptr);
    EXPECT_EQ(poll(nullptr), Status::UNSUPPORTED);
    dispose(nullptr);
}

TEST_F(Registry, DisposingARequestInWorkReleasesItWhenItFinishes) {
    std::string path = file("gate.bin", "gated");
    Resource* r = read(path, 0, "GATE");
    ASSERT_TRUE(eventually([] { return gate.waiting.load() == 1; }));
    dispose(r);
    // Gives a wrongly early release time to run; frees staying 0 shows the record is kept while
    // the reader is blocked.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(frees.load(), 0);
    open_gate();
    EXPECT_TRUE(eventually([] { return frees.load() == 1; }));
}

TEST_F(Registry, MoreRequestsThanOnePoolHoldsUseASecondPool) {
    std::string path = file("gate.bin", "gated");
    // Distinct flags give distinct content keys, so every handled request decodes. Each
    // stream's cache is one page: the file fits in it, and thousands of the usual size
    // would make the test mostly the zeroing of cache memory.
    constexpr vfsys::Cache_Policy one_page{4096, 1};
    std::vector<Resource*> resources;
    // Runs FUTURES_PER_POOL + 1 times, one request more than a single pool holds.
    for (uint64_t i = 0; i <= uint64_t(FUTURES_PER_POOL); ++i) {
        resources.push_back(read_file(&assets, path, i, "GATE", one_page));
        ASSERT_NE(resources.back(), nullptr);
    }
    EXPECT_EQ(pool_count(), 2u);
    EXPECT_EQ(assets.request_count.load(), uint64_t(FUTURES_PER_POOL) + 1);
    // The last one is still queued: disposing it drops it and frees the second pool.
    dispose(resources.back());
    resources.pop_back();
    EXPECT_EQ(assets.request_count.load(), uint64_t(FUTURES_PER_POOL));
    open_gate();
    for (Resource* r : resources) EXPECT_NE(wait(r), nullptr);
    EXPECT_TRUE(eventually([this] { return pool_count() == 1; }));
    // Only the requests that stayed are counted, each with its own flags and so its own decode.
    EXPECT_EQ(reads.load(), FUTURES_PER_POOL);  // the disposed request was never handled
    for (Resource* r : resources) dispose(r);
    EXPECT_TRUE(eventually([this] { return pool_count() == 0; }));
    EXPECT_EQ(frees.load(), FUTURES_PER_POOL);
}

TEST_F(Registry, AStreamThatIsNotReadyIsPolledWithPauses) {
    ASSERT_NE(vfsys::mount(&fs, "slow", {vfsys::Mount_Flag::READ}, &slow_operations, {}), nullptr);
    ready_calls = 0;
    Resource* r = read("slow://file");
    // The slow file is not ready for 150 ms, so the request cannot have finished yet.
    EXPECT_EQ(poll(r), Status::PENDING);
    ASSERT_NE(wait(r), nullptr);
    EXPECT_EQ(fake(wait(r))->maker, "FAKA");
    // Re-queued without a pause the request would check thousands of times.
    EXPECT_LT(ready_calls.load(), 40);
    // More than two calls shows the request kept rechecking readiness until the file was ready.
    EXPECT_GT(ready_calls.load(), 2);
    dispose(r);
}

TEST_F(Registry, ShutdownReportsLeakedAssets) {
    std::string path = file("leak.fake", "FAKE leaked");
    Resource* r = read(path);
    ASSERT_NE(wait(r), nullptr);
    U128 key;
    {
        taskpool::Lock_Guard guard(assets.asset_mutex);
        // The only asset, since a single read was made.
        key = assets.assets.begin()->first;
    }
    testing::internal::CaptureStdout();
    fini(&assets);
    finished = true;
    std::string out = testing::internal::GetCapturedStdout();
    // The key is printed as 32 hex digits, high half first, followed by its reference count and
    // the first read's path.
    EXPECT_EQ(out, fmt::format("Leaked 1 assets\n  {:016x}{:016x} (has 1 references) {}\n", key.high, key.low, path));
    EXPECT_EQ(frees.load(), 0);  // reported, not freed

    // The test still holds what fini forgot; it releases it so that the leak checker sees only real leaks.
    Resource_Private* leaked = private_of(r);
    auto* asset = static_cast<Asset*>(leaked->data);
    asset->free(&assets, asset->data);
    delete asset;
    delete leaked;
}

}  // namespace
}  // namespace assetry
