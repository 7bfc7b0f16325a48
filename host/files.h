#pragma once
// The file services of the machine: a directory search in which every kind of entry
// counts, and a text file that reads lines the way issue files are written.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace host::files {

// The entry a name stands for. A PC's directory search ignores case, and issue files
// copied from its disks often come in lower case: the name itself when its directory
// holds it, else the first entry, in byte order, whose name equals it without regard
// to the case of A to Z; else the name unchanged. Only the name's last part is
// looked up so, within the directory its path gives.
std::string entryName(std::string_view name);

// True when the directory holds an entry of that name (found as entryName finds it),
// whatever it is: a file, a directory, a hidden file, a device, a link (even one that
// leads nowhere).
bool entryExists(std::string_view name);

// Where entries arrive only when first looked for (the browser fetches an issue from
// its server), the host installs their source: entryExists calls it first and it may
// wait. It answers why the entry could not be had when that is more than its absence
// (a server's error, a timeout), and whether the person gave the wait up (Esc while it
// lasted, spent on that): the entry then counts as absent, and nothing is to be said.
struct EntryAnswer {
    std::string problem;
    bool givenUp = false;
};
using EntrySource = EntryAnswer (*)(const std::string& name);
void setEntrySource(EntrySource source);
// What the source said at the last entryExists: "" when the entry is there or simply absent.
const std::string& entryProblem();
// The last entryExists was given up by the person waiting for it.
bool entryGivenUp();

// An open entry's bytes, wherever they come from.
class EntryBytes {
public:
    virtual ~EntryBytes() = default;
    // Fills `buffer` with up to `size` bytes: the count, 0 at the end, -1 after an error.
    virtual long read(unsigned char* buffer, size_t size) = 0;
    // Lets the entry go; false when it had failed.
    virtual bool close() = 0;
};

// A folder the names are looked up in instead of the current directory (an archive
// read as one). Names are of the folder's own entries, never of a path below it.
class Folder {
public:
    virtual ~Folder() = default;
    // As entryName below: the exact name first, else the first case-blind match.
    virtual std::string entryName(std::string_view name) = 0;
    // As entryExists below; `problem` says why an entry that is there cannot be read.
    virtual bool entryExists(std::string_view name, std::string& problem) = 0;
    // Opens the entry: 0 and its bytes, or a run-time error number.
    virtual int open(std::string_view name, std::unique_ptr<EntryBytes>& bytes) = 0;
};

// Where the issue files are: a directory becomes the current directory; a plain file
// is read as an archive when it is one, and becomes the folder every name is looked
// up in. Returns the reason, one line, when it can be neither.
std::optional<std::string> enterFolder(const std::string& path);
// The folder names are looked up in; null for the current directory.
void setFolder(std::unique_ptr<Folder> folder);

constexpr size_t MAX_LINE = 255;
constexpr uint8_t CTRL_Z = 0x1A;

// Splits a byte stream into lines: CR ends a line and one LF right after it is
// skipped; LF alone is an ordinary character; Ctrl-Z or the end of the data ends the
// text; of a longer line the first 255 bytes are kept and the rest up to its end is
// skipped. The last line counts without a line end; an empty stream is one empty line.
class LineReader {
public:
    // Fills `buffer` with up to `size` bytes; returns the count, 0 at the end of the
    // data, or -1 after a read error.
    using Source = std::function<long(unsigned char* buffer, size_t size)>;

    explicit LineReader(Source source);
    // Reads the next line. Returns false after a read error (the line is then what was
    // read before it).
    bool readLine(std::string& line);
    // The text is at its end: nothing left, or the next byte is Ctrl-Z.
    bool atEnd();
    bool failed() const { return error_; }

private:
    bool fill();  // true when at least one byte is buffered
    Source source_;
    unsigned char buffer_[65536];
    size_t pos_ = 0, len_ = 0;
    bool eof_ = false, error_ = false;
};

// A text file opened for reading. Every operation returns 0 or a run-time error number.
// Reading stops after MAX_READ bytes, as if the file ended there: far more than any
// issue holds, so a huge or endless file costs a bounded time.
constexpr uint64_t MAX_READ = 64ull * 1024 * 1024;

// A look its reader takes while a file is read, at least every WATCH_BYTES and every
// WATCH_MS (a single long line included): true ends the reading there, as if the file
// ended. For a slow disk, where one line can take seconds.
using ReadWatch = bool (*)();
constexpr uint64_t WATCH_BYTES = 1024 * 1024;
constexpr uint64_t WATCH_MS = 100;

class TextFile {
public:
    TextFile();
    ~TextFile();
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    int open(const std::string& name);  // the entry entryName finds
    int readLine(std::string& line);
    bool atEnd();
    int close();
    bool isOpen() const { return fd_ >= 0 || bytes_ != nullptr; }
    void watch(ReadWatch watch) { watch_ = watch; }  // kept from one file to the next

private:
    bool watchEnds();

    int fd_ = -1;                   // a file of the current directory
    EntryBytes* bytes_ = nullptr;   // or an entry of the folder set
    LineReader* reader_ = nullptr;
    ReadWatch watch_ = nullptr;
    uint64_t unwatchedBytes_ = 0;
    uint64_t watchedAtMs_ = 0;
    bool watchEnded_ = false;
};

}  // namespace host::files
