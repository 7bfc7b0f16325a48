// The browser edition has no archives of its own: the page reads a ZIP itself and
// hands the reader its issues as files.
#include <cerrno>
#include <cstring>

#include "host/archive.h"

namespace host::archive {

std::unique_ptr<files::Folder> openArchive(std::shared_ptr<Bytes>, std::string& problem) {
    problem.clear();
    return nullptr;
}

std::unique_ptr<files::Folder> openArchiveFile(const std::string&, std::string& problem) {
    problem = std::strerror(ENOTDIR);
    return nullptr;
}

}  // namespace host::archive
