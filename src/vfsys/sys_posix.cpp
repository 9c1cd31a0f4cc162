// The "sys" kind on POSIX: the system's files and folders. Rest paths are system paths
// with slashes. Every transfer is positional (pread/pwrite), so streams on one file
// need no shared offset and no lock.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "vfsys/mount_kinds.h"
#include "vfsys/path.h"
#include "vfsys/sys_files.h"

namespace vfsys {

namespace {

// The handle behind every File of this kind. sys_open and sys_temp create it with new and always
// pass a real descriptor, so the -1 default never reaches a caller. sys_close deletes it.
struct Sys_File {
    int fd = -1;
};

// The cast is unchecked. The File must come from sys_open or sys_temp of this kind.
int fd_of(File file) { return static_cast<Sys_File*>(file)->fd; }

// Nanoseconds since the epoch. For example, tv_sec 2 and tv_nsec 5 give 2,000,000,005.
int64_t to_ns(const timespec& t) { return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

// The system calls need a NUL-terminated string, and a string_view need not end in one, so each
// path is copied first.
std::string cstr(std::string_view s) { return std::string(s); }

// Maps the flags to an open(2) access mode. READ alone gives O_RDONLY, WRITE gives O_WRONLY, and
// READ with WRITE gives O_RDWR. CREATE with WRITE adds O_CREAT|O_TRUNC, so an existing file is
// emptied. No flags, or CREATE without WRITE, give nothing.
std::optional<int> open_mode(File_Flags flags) {
    const bool r = flags.has(File_Flag::READ), w = flags.has(File_Flag::WRITE), c = flags.has(File_Flag::CREATE);
    if (!w) return r && !c ? std::optional<int>(O_RDONLY) : std::nullopt;
    int mode = r ? O_RDWR : O_WRONLY;
    if (c) mode |= O_CREAT | O_TRUNC;
    return mode;
}

// The kind keeps no state per mount. The instance is null, and sys_fini has nothing to free.
std::optional<void*> sys_init(Context*, const Mount_Request&) { return nullptr; }

void sys_fini(Context*, void*) {}

std::optional<File> sys_open(Mount, std::string_view path, File_Flags flags) {
    std::optional<int> mode = open_mode(flags);
    if (!mode || path.empty()) return std::nullopt;
    int fd;
    // A call interrupted by a signal is retried. O_CLOEXEC keeps the descriptor out of programs
    // the process executes. A created file gets 0666 less the umask.
    do fd = ::open(cstr(path).c_str(), *mode | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return std::nullopt;
    // Folders open on POSIX; they are not files of a stream.
    struct stat st;
    // The descriptor is closed on both failures, so nothing leaks when fstat fails.
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    // The caller owns the handle from here until sys_close.
    return new Sys_File{fd};
}

// Uses TMPDIR when it is set and not empty, else /tmp, with trailing slashes trimmed. For example,
// "/scratch//" becomes "/scratch", while "/" stays as it is.
std::string temp_folder() {
    const char* dir = std::getenv("TMPDIR");
    std::string folder = dir != nullptr && *dir != '\0' ? dir : "/tmp";
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

std::optional<Temp_File> sys_temp(Mount) {
    std::string name = temp_folder() + "/vfsys_XXXXXX";
    // mkostemp overwrites the six X's in place in name's buffer. That is why name.data() is
    // passed, and why name then holds the real path returned with the file.
    int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    return Temp_File{new Sys_File{fd}, std::move(name)};
}

bool sys_close(Mount, File file) {
    auto* f = static_cast<Sys_File*>(file);
    // The Sys_File is freed even when close fails, so the handle is gone after this call whatever
    // it returns.
    bool ok = ::close(f->fd) == 0;
    delete f;
    return ok;
}

uint64_t sys_read_at(Mount, File file, void* data, uint64_t size, uint64_t offset) {
    ssize_t n;
    do n = pread(fd_of(file), data, size, off_t(offset));
    while (n < 0 && errno == EINTR);
    // A failure yields 0 bytes, the same as a read at or past the end of the file. A short read
    // near the end returns the count actually read.
    return n > 0 ? uint64_t(n) : 0;
}

uint64_t sys_write_at(Mount, File file, const void* data, uint64_t size, uint64_t offset) {
    ssize_t n;
    do n = pwrite(fd_of(file), data, size, off_t(offset));
    while (n < 0 && errno == EINTR);
    // Positional, like reads: the descriptor's own offset is never used, so concurrent streams on
    // one file do not disturb each other.
    return n > 0 ? uint64_t(n) : 0;
}

std::optional<uint64_t> sys_stat(Mount, File file) {
    struct stat st;
    if (fstat(fd_of(file), &st) != 0) return std::nullopt;
    // Only the size is reported. Times come from sys_list.
    return uint64_t(st.st_size);
}

bool sys_truncate(Mount, File file, uint64_t size) {
    int r;
    do r = ftruncate(fd_of(file), off_t(size));
    while (r != 0 && errno == EINTR);
    return r == 0;
}

// Writes go straight to pwrite with no buffer of their own, so a flush only needs fsync to push
// them to the device.
bool sys_flush(Mount, File file) { return fsync(fd_of(file)) == 0; }

// Transfers block until done, so a stream is always ready and sys_reset has nothing pending to
// drop.
bool sys_ready(Mount, File) { return true; }

void sys_reset(Mount, File) {}

// unlink removes files only. A folder fails here and is removed with sys_rmdir.
bool sys_remove(Mount, std::string_view path) { return unlink(cstr(path).c_str()) == 0; }

bool sys_rename(Mount, std::string_view old_path, std::string_view new_path) {
    return ::rename(cstr(old_path).c_str(), cstr(new_path).c_str()) == 0;
}

// Entries come back in readdir's order, without "." and "..". A path that is empty or not a folder
// gives nothing.
std::optional<std::vector<Ent>> sys_list(Mount, std::string_view path) {
    if (path.empty()) return std::nullopt;
    DIR* dir = opendir(cstr(path).c_str());
    if (dir == nullptr) return std::nullopt;
    std::vector<Ent> entries;
    while (dirent* d = readdir(dir)) {
        std::string_view name = d->d_name;
        if (name == "." || name == "..") continue;
        struct stat st;
        // Links count as what they point to; a dangling one as itself.
        if (fstatat(dirfd(dir), d->d_name, &st, 0) != 0 && fstatat(dirfd(dir), d->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        // A link to a folder lists as a folder. Folders carry times of 0, and files carry their
        // modification and access times in nanoseconds.
        if (S_ISDIR(st.st_mode))
            entries.push_back({std::string(name), Ent_Kind::DIRECTORY, 0, 0});
        else
            entries.push_back({std::string(name), Ent_Kind::FILE, to_ns(st.st_mtim), to_ns(st.st_atim)});
    }
    // Reached only after readdir returns null, so the DIR is closed on every path that opened it.
    closedir(dir);
    return entries;
}

// Only a folder that already exists counts as made; a file of that name does not.
bool sys_mkdir(Mount, std::string_view path) {
    std::string p = cstr(path);
    if (::mkdir(p.c_str(), 0777) == 0) return true;
    struct stat st;
    // errno is tested before stat runs in this && chain, because stat could overwrite it. The
    // result is true when mkdir failed only because a folder is already there.
    return errno == EEXIST && stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// rmdir fails on a folder that still has entries.
bool sys_rmdir(Mount, std::string_view path) { return ::rmdir(cstr(path).c_str()) == 0; }

// Symbolic links are refused like any other redirection of a path.
std::optional<Ent_Kind> sys_query(Mount, std::string_view path) {
    struct stat st;
    // lstat does not follow links, so a link yields nothing even when it names a real file. An
    // empty path also yields nothing.
    if (path.empty() || lstat(cstr(path).c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return std::nullopt;
    return S_ISDIR(st.st_mode) ? Ent_Kind::DIRECTORY : Ent_Kind::FILE;
}

// Lexical, like the system's own full-path call: relative to the current folder, with
// "." and ".." resolved and links left alone.
std::optional<std::string> sys_abspath(Mount, std::string_view path) {
    // An empty path, and a failing getcwd, give an empty string rather than nothing.
    if (path.empty()) return std::string();
    if (path.front() == '/') return path_clean(path);
    // getcwd with a null buffer allocates one, which is released with free. For example, cwd
    // "/home/u" and path "a/../b" are joined as "/home/u/a/../b" before path_clean.
    char* cwd = getcwd(nullptr, 0);
    if (cwd == nullptr) return std::string();
    std::string full = std::string(cwd) + "/" + std::string(path);
    std::free(cwd);
    return path_clean(full);
}

}  // namespace

// Each hop uses lstat, and a path that is not a link or does not exist is returned as the result.
// A link to a missing file therefore yields the missing path. A failed read of a link, or 40 hops
// without reaching a non-link, returns the path as given.
std::string sys_link_target(std::string_view path) {
    // As many links as the system itself follows before it gives up (ELOOP).
    constexpr int max_links = 40;
    std::string current(path);
    for (int i = 0; i < max_links; ++i) {
        struct stat st;
        if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        // st_size is the length of the link's text. When it reads as 0, a 4096-byte buffer is
        // offered instead.
        std::string target(size_t(st.st_size > 0 ? st.st_size : 4096), '\0');
        const ssize_t n = readlink(current.c_str(), target.data(), target.size());
        if (n <= 0 || size_t(n) > target.size()) return std::string(path);
        target.resize(size_t(n));
        // front() is defined here because n > 0. A relative target is joined to the link's folder,
        // so link "/d/l" with text "x/y" becomes "/d/x/y". With no slash in the link's path, the
        // target stays relative.
        if (target.front() != '/') {
            const size_t slash = current.rfind('/');
            target = (slash == std::string::npos ? std::string() : current.substr(0, slash + 1)) + target;
        }
        current = path_clean(target);
    }
    return std::string(path);
}

std::optional<uint32_t> sys_file_mode(std::string_view path) {
    struct stat st;
    // stat follows links, so this is the mode of the file a link names. Only regular files count;
    // a folder gives nothing. Masking with 07777 keeps the permission, setuid, setgid and sticky
    // bits and drops the file type.
    if (stat(cstr(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return uint32_t(st.st_mode & 07777);
}

// chmod also follows links.
bool sys_set_file_mode(std::string_view path, uint32_t mode) { return chmod(cstr(path).c_str(), mode_t(mode)) == 0; }

bool sys_file_is_read_only(std::string_view path) {
    const std::optional<uint32_t> mode = sys_file_mode(path);
    if (!mode) return false;
    // The bit test catches a file with no write bit at all, which access would pass for the
    // superuser. access checks the real user and group ids.
    return (*mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(cstr(path).c_str(), W_OK) != 0;
}

// The sys kind's slot table. Designated initializers must follow the members' declared order in
// C++.
const Mount_Operations sys_operations = {
    .name = "sys",
    .init = sys_init,
    .fini = sys_fini,
    .open = sys_open,
    .temp = sys_temp,
    .close = sys_close,
    .read_at = sys_read_at,
    .write_at = sys_write_at,
    .stat = sys_stat,
    .truncate = sys_truncate,
    .flush = sys_flush,
    .ready = sys_ready,
    .reset = sys_reset,
    .remove = sys_remove,
    .rename = sys_rename,
    .list = sys_list,
    .mkdir = sys_mkdir,
    .rmdir = sys_rmdir,
    .query = sys_query,
    .abspath = sys_abspath,
};

}  // namespace vfsys
