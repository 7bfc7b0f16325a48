#include "host/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "host/archive.h"
#include "host/machine.h"

namespace host::files {

namespace {

// lstat looks at a link itself, so one that leads nowhere still counts as an entry.
bool isEntry(const std::string& path) {
    struct stat info;
    return !path.empty() && ::lstat(path.c_str(), &info) == 0;
}

// Folds only ASCII letters, whatever the locale; other bytes must match exactly.
char foldCase(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; }

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (foldCase(a[i]) != foldCase(b[i])) return false;
    }
    return true;
}

// Owned. The browser's page puts the issues it has in the working directory and never
// sets a folder, so its build leaves the folder's paths out (they cost its first bytes).
Folder* folder = nullptr;
#ifdef __EMSCRIPTEN__
constexpr bool FOLDERS = false;
#else
constexpr bool FOLDERS = true;
#endif

std::string folderEntryName(std::string_view name) {
    const std::string path(name);
    if (path.empty() || isEntry(path)) return path;
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string_view wanted = slash == std::string::npos ? name : name.substr(slash + 1);
    if (wanted.empty()) return path;
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr) return path;
    std::string found;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view candidate(entry->d_name);
        if (sameIgnoringCase(candidate, wanted) && (found.empty() || candidate < found)) found = candidate;
    }
    ::closedir(listing);
    if (found.empty()) return path;
    return slash == std::string::npos ? found : folder + found;
}

EntrySource entrySource = nullptr;
EntryAnswer lastAnswer;

}  // namespace

std::string entryName(std::string_view name) {
    return FOLDERS && folder != nullptr ? folder->entryName(name) : folderEntryName(name);
}

void setEntrySource(EntrySource source) { entrySource = source; }

const std::string& entryProblem() { return lastAnswer.problem; }

bool entryGivenUp() { return lastAnswer.givenUp; }

bool entryExists(std::string_view name) {
    lastAnswer = entrySource != nullptr ? entrySource(std::string(name)) : EntryAnswer{};
    if (lastAnswer.givenUp) return false;
    if (FOLDERS && folder != nullptr) return folder->entryExists(name, lastAnswer.problem);
    return isEntry(entryName(name));
}

void setFolder(std::unique_ptr<Folder> next) {
    delete folder;
    folder = next.release();
}

std::optional<std::string> enterFolder(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::strerror(errno);
    if (S_ISREG(info.st_mode)) {
        std::string problem;
        auto archive = archive::openArchiveFile(path, problem);
        if (archive == nullptr) return problem;
        setFolder(std::move(archive));
        return std::nullopt;
    }
    if (!S_ISDIR(info.st_mode)) return std::strerror(ENOTDIR);
    // As the current directory does: a folder that can be searched but not listed
    // still opens its issues by their exact names.
    if (::chdir(path.c_str()) != 0) return std::strerror(errno);
    setFolder(nullptr);
    return std::nullopt;
}

LineReader::LineReader(Source source) : source_(std::move(source)) {}

// Asks the source for more only once the buffer is used up. The end and error flags stay set, so
// the source is not called again after either.
bool LineReader::fill() {
    if (pos_ < len_) return true;
    if (eof_ || error_) return false;
    const long got = source_(buffer_, sizeof buffer_);
    pos_ = 0;
    len_ = 0;
    if (got < 0) {
        error_ = true;
        return false;
    }
    if (got == 0) {
        eof_ = true;
        return false;
    }
    len_ = static_cast<size_t>(got);
    return true;
}

// May read ahead to decide. A read error also counts as the end; failed() tells the two apart.
bool LineReader::atEnd() { return !fill() || buffer_[pos_] == CTRL_Z; }

bool LineReader::readLine(std::string& line) {
    line.clear();
    while (fill()) {
        const unsigned char* start = buffer_ + pos_;
        const size_t avail = len_ - pos_;
        // The line ends at the first CR or Ctrl-Z; two memchr scans beat a byte loop.
        const void* cr = std::memchr(start, '\r', avail);
        size_t n = cr ? static_cast<size_t>(static_cast<const unsigned char*>(cr) - start) : avail;
        // Searching just the bytes before the CR lets whichever mark comes first win: in "AB",
        // Ctrl-Z, "CD", CR, n drops from 5 to 2.
        if (const void* z = std::memchr(start, CTRL_Z, n)) n = static_cast<size_t>(static_cast<const unsigned char*>(z) - start);
        // With 250 bytes held and 20 more found, 5 are appended, yet all 20 are consumed below.
        if (line.size() < MAX_LINE) {
            line.append(reinterpret_cast<const char*>(start), std::min(n, MAX_LINE - line.size()));
        }
        pos_ += n;
        if (n == avail) continue;
        if (start[n] == CTRL_Z) return true;  // left in place: it ends the text
        ++pos_;                               // the CR
        // The CR may be the last buffered byte, so fill runs again before looking for its LF.
        if (fill() && buffer_[pos_] == '\n') ++pos_;
        return !error_;
    }
    return !error_;
}

TextFile::TextFile() = default;

TextFile::~TextFile() { close(); }

int TextFile::open(const std::string& name) {
    close();
    if (FOLDERS && folder != nullptr) {
        std::unique_ptr<EntryBytes> bytes;
        if (const int opened = folder->open(name, bytes)) return opened;
        bytes_ = bytes.release();
    } else {
        // Opened without blocking, so that a FIFO or device without a writer cannot
        // hang the reader; then only plain files are read.
        const int fd = ::open(entryName(name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) {
            switch (errno) {
                case ENOENT: return ERROR_FILE_NOT_FOUND;
                case ENOTDIR: case ELOOP: case ENAMETOOLONG: return ERROR_PATH_NOT_FOUND;
                case EMFILE: case ENFILE: return ERROR_TOO_MANY_FILES;
                default: return ERROR_ACCESS_DENIED;
            }
        }
        struct stat info;
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(fd);
            return ERROR_ACCESS_DENIED;
        }
        fd_ = fd;
    }
    unwatchedBytes_ = 0;
    watchedAtMs_ = watch_ != nullptr ? now() : 0;
    watchEnded_ = false;
    reader_ = new LineReader([this, fd = fd_, bytes = bytes_, left = MAX_READ](unsigned char* buffer, size_t size) mutable -> long {
        size = static_cast<size_t>(std::min<uint64_t>(size, left));
        if (size == 0 || watchEnds()) return 0;
        for (;;) {
            const long got = FOLDERS && bytes != nullptr ? bytes->read(buffer, size) : ::read(fd, buffer, size);
            if (got >= 0) {
                left -= static_cast<uint64_t>(got);
                unwatchedBytes_ += static_cast<uint64_t>(got);
                return got;
            }
            if (bytes != nullptr || errno != EINTR) return -1;
        }
    });
    return 0;
}

// Before each read: the time since the last look counts that of the reads between.
bool TextFile::watchEnds() {
    if (watch_ == nullptr || watchEnded_) return watchEnded_;
    const uint64_t at = now();
    if (unwatchedBytes_ < WATCH_BYTES && at - watchedAtMs_ < WATCH_MS) return false;
    watchEnded_ = watch_();
    unwatchedBytes_ = 0;
    watchedAtMs_ = now();
    return watchEnded_;
}

int TextFile::readLine(std::string& line) {
    line.clear();
    if (reader_ == nullptr) return ERROR_FILE_NOT_OPEN;
    return reader_->readLine(line) ? 0 : ERROR_DISK_READ;
}

bool TextFile::atEnd() { return reader_ == nullptr || reader_->atEnd(); }

int TextFile::close() {
    // A read error met while looking ahead for the end of the text is not lost: it
    // is reported here if no read reported it.
    const bool failed = reader_ != nullptr && reader_->failed();
    delete reader_;
    reader_ = nullptr;
    bool closed = true;
    if (FOLDERS && bytes_ != nullptr) {
        closed = bytes_->close();
        delete bytes_;
        bytes_ = nullptr;
    } else if (fd_ >= 0) {
        closed = ::close(fd_) == 0;
        fd_ = -1;
    } else {
        return 0;
    }
    return closed && !failed ? 0 : ERROR_DISK_READ;
}

}  // namespace host::files
