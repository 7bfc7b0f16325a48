#pragma once
// The issue files a fuzz target writes live in a folder of their own, entered once for
// the whole run and removed when it ends, so that a run leaves nothing behind.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fuzz {

inline void trapUnless(bool condition) {
    if (!condition) __builtin_trap();
}

// Makes /tmp/quillory-NAME-XXXXXX and changes into it.
inline void enterScratchFolder(const char* name) {
    static std::string folder;
    folder = std::string("/tmp/quillory-") + name + "-XXXXXX";
    trapUnless(mkdtemp(folder.data()) != nullptr);
    trapUnless(chdir(folder.c_str()) == 0);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
}

}  // namespace fuzz
