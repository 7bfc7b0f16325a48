// Preloaded into the reader by end-to-end tests (LD_PRELOAD): a file source that
// answers only when the test lets it. Every open of a file whose name matches one of
// QUILLORY_HOLD_MATCH's patterns (colon-separated, fnmatch on the last part of the
// path) waits until the test says go:
//
//   1. the name is written to $QUILLORY_HOLD/held (the test waits for that file),
//   2. the open waits on the FIFO $QUILLORY_HOLD/gate until the test writes a line
//      there (after removing held), and then opens the file as asked.
//
// So a test sees the program at a known point (about to read that file) for as long
// as it needs, however fast or loaded the machine is, and with no hook in the program.
#include <dlfcn.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool held(const char* path) {
    const char* folder = std::getenv("QUILLORY_HOLD");
    const char* patterns = std::getenv("QUILLORY_HOLD_MATCH");
    if (folder == nullptr || patterns == nullptr || path == nullptr) return false;
    const char* slash = std::strrchr(path, '/');
    const std::string name = slash != nullptr ? slash + 1 : path;
    std::string list = patterns;
    for (size_t start = 0; start <= list.size();) {
        size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        if (fnmatch(list.substr(start, end - start).c_str(), name.c_str(), 0) == 0) return true;
        start = end + 1;
    }
    return false;
}

using OpenFunction = int (*)(const char*, int, ...);
using OpenAtFunction = int (*)(int, const char*, int, ...);

template <typename Function>
Function next(const char* name) { return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name)); }

// The C library's own open, for the hold's own files.
int libcOpen(const char* path, int flags, mode_t mode) {
    static const OpenFunction open = next<OpenFunction>("open");
    return open(path, flags, mode);
}

void waitForGo(const char* path) {
    const std::string folder = std::getenv("QUILLORY_HOLD");
    const std::string part = folder + "/held.part";
    const int note = libcOpen(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (note >= 0) {
        const ssize_t written = ::write(note, path, std::strlen(path));
        (void)written;
        ::close(note);
        std::rename(part.c_str(), (folder + "/held").c_str());
    }
    // Opening a FIFO for reading waits for its writer: the test's go.
    const int gate = libcOpen((folder + "/gate").c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (gate < 0) return;
    char go[64];
    while (::read(gate, go, sizeof go) < 0 && errno == EINTR) {
    }
    ::close(gate);
}

int openThrough(const char* name, const char* path, int flags, mode_t mode) {
    if (held(path)) waitForGo(path);
    return next<OpenFunction>(name)(path, flags, mode);
}

int openAtThrough(const char* name, int dir, const char* path, int flags, mode_t mode) {
    if (held(path)) waitForGo(path);
    return next<OpenAtFunction>(name)(dir, path, flags, mode);
}

mode_t modeOf(int flags, va_list args) {
    return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    return openThrough("open", path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    return openThrough("open64", path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    return openAtThrough("openat", dir, path, flags, mode);
}

int openat64(int dir, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    return openAtThrough("openat64", dir, path, flags, mode);
}

}  // extern "C"
