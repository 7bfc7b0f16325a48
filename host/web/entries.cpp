// The browser's file system: one flat folder of the issues the page has fetched, kept
// by the page (reader.js: `entries`, a name -> bytes map; a name that maps to null is a
// folder, as only a test makes one). The reader needs nothing more than open, stat,
// read, close and a listing of that folder, so those system calls are answered here,
// in place of emscripten's JavaScript file system and its many kilobytes before the
// first screen.
//
// Emscripten's C library names these calls differently from one version to the next
// (open became openat and fstatat64 newfstatat in later ones), so each is answered
// under every name a version we build with uses; a name a version never calls costs
// nothing, but a missing one falls through to emscripten's stubs, which abort.
//
// Invariants: a file's bytes are copied in when it is opened, so a file replaced
// meanwhile reads as it was then; descriptors below FIRST_DESCRIPTOR are never ours.
#include <dirent.h>
#include <emscripten.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <wasi/api.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// clang-format off
// -1 no such entry, -2 a folder, else a file of that many bytes.
EM_JS(int, quillory_entry_size, (const char* name), {
    var entries = Module["quillory"]["entries"], key = UTF8ToString(name);
    if (!entries.has(key)) return -1;
    var bytes = entries.get(key);
    return bytes ? bytes.length : -2;
});
EM_JS(void, quillory_entry_copy, (const char* name, uint8_t* to), {
    HEAPU8.set(Module["quillory"]["entries"].get(UTF8ToString(name)), to);
});
// The folder's names, each ended by a 0 byte, into `to` when they fit in `room`; the
// bytes they take either way.
EM_JS(int, quillory_entry_names, (char* to, int room), {
    var bytes = [];
    Module["quillory"]["entries"].forEach(function(value, key) {
        for (var i = 0; i < key.length; i++) bytes.push(key.charCodeAt(i) & 255);
        bytes.push(0);
    });
    if (bytes.length <= room) HEAPU8.set(bytes, to);
    return bytes.length;
});
// clang-format on

namespace {

constexpr int ENTRY_ABSENT = -1, ENTRY_FOLDER = -2;

struct Open {
    bool used = false;
    bool folder = false;
    std::vector<uint8_t> bytes;      // a file's, or the folder's listing as dirent records
    size_t at = 0;
};

// The reader has at most an issue and the folder's listing open at once.
constexpr int FIRST_DESCRIPTOR = 3;
std::array<Open, 4> opened;

Open* openFile(long fd) {
    const long slot = fd - FIRST_DESCRIPTOR;
    if (slot < 0 || slot >= long(opened.size()) || !opened[size_t(slot)].used) return nullptr;
    return &opened[size_t(slot)];
}

// The folder's own names for itself, and a name in it with any "./" or "/" before it.
bool isFolderItself(const std::string& path) { return path.empty() || path == "." || path == "/" || path == "./"; }

std::string inFolder(const char* path) {
    std::string name(path);
    while (name.starts_with("./")) name.erase(0, 2);
    while (name.starts_with("/")) name.erase(0, 1);
    return name;
}

// What the name is: ENTRY_ABSENT, ENTRY_FOLDER, or a file's size.
int entrySize(const std::string& name) {
    if (isFolderItself(name)) return ENTRY_FOLDER;
    if (name.find('/') != std::string::npos) return ENTRY_ABSENT;
    return quillory_entry_size(name.c_str());
}

std::vector<uint8_t> listing() {
    std::string names(size_t(quillory_entry_names(nullptr, 0)), '\0');
    quillory_entry_names(names.data(), int(names.size()));
    std::vector<uint8_t> records;
    for (size_t start = 0; start < names.size();) {
        const size_t end = names.find('\0', start);
        dirent record{};
        record.d_reclen = sizeof record;
        record.d_type = DT_REG;
        std::strncpy(record.d_name, names.c_str() + start, sizeof record.d_name - 1);
        const auto* raw = reinterpret_cast<const uint8_t*>(&record);
        records.insert(records.end(), raw, raw + sizeof record);
        start = end + 1;
    }
    return records;
}

long describe(int size, struct stat* info) {
    *info = {};
    info->st_mode = size == ENTRY_FOLDER ? (S_IFDIR | 0555) : (S_IFREG | 0444);
    info->st_nlink = 1;
    info->st_size = size < 0 ? 0 : size;
    return 0;
}

long statPath(const char* path, long buffer) {
    const int size = entrySize(inFolder(path));
    if (size == ENTRY_ABSENT) return -ENOENT;
    return describe(size, reinterpret_cast<struct stat*>(buffer));
}

long openPath(const char* path, long flags) {
    const std::string name = inFolder(path);
    const int size = entrySize(name);
    if (size == ENTRY_ABSENT) return -ENOENT;
    if ((flags & O_ACCMODE) != O_RDONLY) return -EROFS;
    if ((flags & O_DIRECTORY) && size != ENTRY_FOLDER) return -ENOTDIR;
    size_t slot = 0;
    while (slot < opened.size() && opened[slot].used) ++slot;
    if (slot == opened.size()) return -EMFILE;
    Open& file = opened[slot];
    file.used = true;
    file.folder = size == ENTRY_FOLDER;
    file.at = 0;
    file.bytes.clear();
    if (file.folder && isFolderItself(name)) {
        file.bytes = listing();
    } else if (!file.folder) {
        file.bytes.resize(size_t(size));
        if (size > 0) quillory_entry_copy(name.c_str(), file.bytes.data());
    }
    return FIRST_DESCRIPTOR + long(slot);
}

}  // namespace

extern "C" {

long __syscall_open(long path, long flags, ...) { return openPath(reinterpret_cast<const char*>(path), flags); }

// There is one folder, so a name given from a descriptor (the C library gives the
// working directory's) is looked up in it all the same.
long __syscall_openat(long, long path, long flags, ...) { return openPath(reinterpret_cast<const char*>(path), flags); }

long __syscall_stat64(long path, long buffer) { return statPath(reinterpret_cast<const char*>(path), buffer); }
long __syscall_lstat64(long path, long buffer) { return statPath(reinterpret_cast<const char*>(path), buffer); }

long __syscall_fstat64(long fd, long buffer) {
    const Open* open = openFile(fd);
    if (open == nullptr) return -EBADF;
    return describe(open->folder ? ENTRY_FOLDER : int(open->bytes.size()), reinterpret_cast<struct stat*>(buffer));
}

long __syscall_fstatat64(long dirfd, long path, long buffer, long flags) {
    const char* name = reinterpret_cast<const char*>(path);
    if ((flags & AT_EMPTY_PATH) && *name == '\0') return __syscall_fstat64(dirfd, buffer);
    return statPath(name, buffer);
}

long __syscall_newfstatat(long dirfd, long path, long buffer, long flags) {
    return __syscall_fstatat64(dirfd, path, buffer, flags);
}

// Whole records only, as many as fit.
long __syscall_getdents64(long fd, long to, long room) {
    Open* open = openFile(fd);
    if (open == nullptr) return -EBADF;
    if (!open->folder) return -ENOTDIR;
    const size_t count = std::min(size_t(room) / sizeof(dirent) * sizeof(dirent), open->bytes.size() - open->at);
    std::memcpy(reinterpret_cast<void*>(to), open->bytes.data() + open->at, count);
    open->at += count;
    return long(count);
}

__wasi_errno_t __wasi_fd_read(__wasi_fd_t fd, const __wasi_iovec_t* pieces, size_t count, __wasi_size_t* read) {
    *read = 0;
    Open* open = openFile(long(fd));
    if (open == nullptr) return fd < FIRST_DESCRIPTOR ? __WASI_ERRNO_SUCCESS : __WASI_ERRNO_BADF;
    if (open->folder) return __WASI_ERRNO_ISDIR;
    for (size_t i = 0; i < count; ++i) {
        const size_t n = std::min(pieces[i].buf_len, open->bytes.size() - open->at);
        std::memcpy(pieces[i].buf, open->bytes.data() + open->at, n);
        open->at += n;
        *read += n;
    }
    return __WASI_ERRNO_SUCCESS;
}

__wasi_errno_t __wasi_fd_close(__wasi_fd_t fd) {
    if (fd < FIRST_DESCRIPTOR) return __WASI_ERRNO_SUCCESS;
    Open* open = openFile(long(fd));
    if (open == nullptr) return __WASI_ERRNO_BADF;
    *open = {};
    return __WASI_ERRNO_SUCCESS;
}

}  // extern "C"
