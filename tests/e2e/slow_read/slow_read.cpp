// A slow disk, for the loader's end-to-end tests: preloaded into the reader
// (LD_PRELOAD), it makes every read of a plain file wait SLOW_READ_MS milliseconds
// (20 when unset) before it reads. Terminals, pipes and sockets are read as ever.
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using ReadCall = ssize_t (*)(int, void*, size_t);

ReadCall realRead() {
    static ReadCall call = reinterpret_cast<ReadCall>(dlsym(RTLD_NEXT, "read"));
    return call;
}

long delayMs() {
    const char* text = std::getenv("SLOW_READ_MS");
    return text != nullptr ? std::atol(text) : 20;
}

}  // namespace

extern "C" ssize_t read(int fd, void* buffer, size_t count) {
    struct stat info;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        const long ms = delayMs();
        timespec wait{ms / 1000, (ms % 1000) * 1000000L};
        while (nanosleep(&wait, &wait) != 0) {
        }
    }
    return realRead()(fd, buffer, count);
}
