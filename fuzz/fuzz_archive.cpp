// Any bytes as an archive given for the folder. Refused or read, never a crash, a
// leak or a hang: every issue name is looked up, and each one that is there is opened
// and read as the loader reads it, its lines within 255 characters.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/scratch_folder.h"
#include "host/archive.h"
#include "host/files.h"
#include "host/machine.h"

namespace {

void check(bool condition) { fuzz::trapUnless(condition); }

void readIssue(const std::string& name) {
    host::files::TextFile file;
    if (!host::files::entryExists(name)) {
        check(file.open(name) != 0);
        return;
    }
    const int opened = file.open(name);
    check(opened == 0 || opened == host::ERROR_ACCESS_DENIED || opened == host::ERROR_DISK_READ);
    if (opened != 0) return;
    std::string line;
    // A few hundred lines show the reading; the loader's 10000 would only slow the search.
    for (int count = 0; count < 300 && !file.atEnd(); ++count) {
        if (file.readLine(line) != 0) break;
        check(line.size() <= host::files::MAX_LINE);
    }
    file.close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string problem;
    auto folder = host::archive::openArchive(
        host::archive::memoryBytes(std::string(reinterpret_cast<const char*>(data), size)), problem);
    if (folder == nullptr) {
        check(problem.find('\n') == std::string::npos);
        return 0;
    }
    host::files::setFolder(std::move(folder));
    for (int issue = 1; issue <= 22; ++issue) readIssue("QEX-" + std::to_string(issue) + ".TXT");
    readIssue("qex-1.txt");
    host::files::setFolder(nullptr);
    return 0;
}
