#pragma once
// An archive read as a folder of issue files: ZIP, 7z, LHA/LZH, tar with its
// compressions, cpio, RAR, CAB and ISO 9660, through libarchive. Nothing is unpacked
// to disk: the listing is read once, and an entry is read from the archive again,
// as a stream, each time it is opened.
//
// The folder is the archive's top; a name that is not there is looked for in the
// archive's one top folder, when it has just one (a __MACOSX folder of resource forks
// aside). Links are not followed, encrypted entries are not read, and an archive whose
// entries together would inflate past MAX_INFLATED is refused, so that reaching an
// entry (a solid or compressed archive is unpacked up to it) costs a bounded time.
#include <cstdint>
#include <memory>
#include <string>

#include "host/files.h"

namespace host::archive {

constexpr uint64_t MAX_INFLATED = 1ull << 30;

// The archive's bytes, read at any offset, as pread does: the count, 0 at the end,
// -1 after an error.
class Bytes {
public:
    virtual ~Bytes() = default;
    virtual long readAt(uint64_t offset, void* buffer, size_t size) = 0;
    virtual uint64_t size() const = 0;
};

// Bytes held in memory.
std::shared_ptr<Bytes> memoryBytes(std::string bytes);

// Reads the listing. Returns the folder, or null and the reason as one line for a
// message: "" when the bytes are no archive of a kind read here.
std::unique_ptr<files::Folder> openArchive(std::shared_ptr<Bytes> bytes, std::string& problem);

// The same for a file, kept open for the rest of the run: never "" as the reason.
std::unique_ptr<files::Folder> openArchiveFile(const std::string& path, std::string& problem);

}  // namespace host::archive
