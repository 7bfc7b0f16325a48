/*
 * Lets files be read by name from inside an archive without unpacking it to disk, with libarchive
 * doing the decoding. openArchive loads the library, then makes one pass over all the headers to
 * build a list of entries; names are looked up in that list alone. Opening an entry starts a fresh
 * pass from the first byte and walks the headers up to it, so the archive's bytes are kept in a
 * shared, offset-addressed form that several passes can use at once. The library's function
 * pointers sit in one shared table, and nothing may call through it until loadLibrary has returned
 * true.
 */
#include "host/archive.h"

#include <archive.h>
#include <archive_entry.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <string_view>
#include <vector>

#include "host/machine.h"

namespace host::archive {

namespace {

// libarchive is loaded when an archive is given, not at every start: linked in, it
// brought libxml2, ICU and the shared C++ runtime into each reader (about 3 MB more
// resident, twice the start-up time, and no start at all in a few MB of memory).
#define QUILLORY_ARCHIVE_CALLS(X)                                                                           \
    X(archive_read_new) X(archive_read_free) X(archive_read_open1) X(archive_read_next_header)               \
    X(archive_read_data) X(archive_read_set_callback_data) X(archive_read_set_read_callback)                 \
    X(archive_read_set_seek_callback) X(archive_read_set_skip_callback) X(archive_error_string)               \
    X(archive_errno) X(archive_set_error) X(archive_format) X(archive_entry_pathname)                         \
    X(archive_entry_hardlink) X(archive_entry_filetype) X(archive_entry_size) X(archive_entry_size_is_set)    \
    X(archive_entry_is_encrypted) X(archive_read_support_format_zip) X(archive_read_support_format_7zip)      \
    X(archive_read_support_format_lha) X(archive_read_support_format_tar) X(archive_read_support_format_cpio) \
    X(archive_read_support_format_rar) X(archive_read_support_format_rar5) X(archive_read_support_format_cab) \
    X(archive_read_support_format_iso9660) X(archive_read_support_filter_gzip)                                \
    X(archive_read_support_filter_bzip2) X(archive_read_support_filter_compress)                              \
    X(archive_read_support_filter_xz) X(archive_read_support_filter_lzma) X(archive_read_support_filter_lzip) \
    X(archive_read_support_filter_zstd) X(archive_read_support_filter_lz4)

// The pointers take their types from the declarations in archive.h through decltype, which names a
// function without using it, so the signatures are checked while the program needs no link to the
// library.
struct Calls {
#define QUILLORY_ARCHIVE_FIELD(name) decltype(&::name) name = nullptr;
    QUILLORY_ARCHIVE_CALLS(QUILLORY_ARCHIVE_FIELD)
#undef QUILLORY_ARCHIVE_FIELD
};

Calls lib;

// False when the library, or one of its calls, is not there.
bool loadLibrary() {
    // The static runs the load once, and a failure is remembered too: a library installed later is
    // not noticed by a running process. The handle is never closed, because the pointers in lib
    // stay in use until the process ends.
    static const bool loaded = [] {
        // RTLD_NOW resolves the library's own dependencies here, so a broken installation fails at
        // this point and not in the middle of a read.
        void* library = ::dlopen(QUILLORY_LIBARCHIVE, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) return false;
        bool all = true;
#define QUILLORY_ARCHIVE_LOAD(name)                                                  \
    lib.name = reinterpret_cast<decltype(&::name)>(::dlsym(library, #name));        \
    all = all && lib.name != nullptr;
        QUILLORY_ARCHIVE_CALLS(QUILLORY_ARCHIVE_LOAD)
#undef QUILLORY_ARCHIVE_LOAD
        return all;
    }();
    return loaded;
}

using Support = int (*Calls::*)(struct archive*);

// Formats whose entries are inside the archive: not mtree, whose entries are files on
// the disk it names, nor raw, which would take any compressed file for an archive.
constexpr Support FORMATS[] = {
    &Calls::archive_read_support_format_zip,  &Calls::archive_read_support_format_7zip, &Calls::archive_read_support_format_lha,
    &Calls::archive_read_support_format_tar,  &Calls::archive_read_support_format_cpio, &Calls::archive_read_support_format_rar,
    &Calls::archive_read_support_format_rar5, &Calls::archive_read_support_format_cab,  &Calls::archive_read_support_format_iso9660,
};

// Compressions around an archive (tar.gz and the like).
constexpr Support FILTERS[] = {
    &Calls::archive_read_support_filter_gzip, &Calls::archive_read_support_filter_bzip2, &Calls::archive_read_support_filter_compress,
    &Calls::archive_read_support_filter_xz,   &Calls::archive_read_support_filter_lzma,  &Calls::archive_read_support_filter_lzip,
    &Calls::archive_read_support_filter_zstd, &Calls::archive_read_support_filter_lz4,
};

// A compression the library was built without it would read by starting an outside
// program; the reader starts none, so those are found once, on a scratch archive,
// and left out.
bool builtIn(Support filter) {
    struct archive* probe = lib.archive_read_new();
    if (probe == nullptr) return false;
    // libarchive answers ARCHIVE_WARN, not ARCHIVE_OK, when it would fall back on an outside
    // program, so only an exact ARCHIVE_OK counts.
    const bool own = (lib.*filter)(probe) == ARCHIVE_OK;
    lib.archive_read_free(probe);
    return own;
}

const std::vector<Support>& ownFilters() {
    static const std::vector<Support> own = [] {
        std::vector<Support> found;
        for (const Support filter : FILTERS) {
            if (builtIn(filter)) found.push_back(filter);
        }
        return found;
    }();
    return own;
}

// Makes library text fit for a message: a null text becomes "damaged", and control bytes become
// "?", so "a", newline, "b" shows as "a?b". Bytes from 0x80 up pass unchanged, which keeps UTF-8
// intact; the cast to unsigned char matters, as a signed char would make them negative and so less
// than 0x20.
std::string printable(const char* text) {
    std::string shown = text != nullptr ? text : "damaged";
    for (char& c : shown) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) c = '?';
    }
    return shown;
}

// One pass through the archive with an offset of its own, so that passes never
// disturb each other.
class Pass {
public:
    explicit Pass(std::shared_ptr<Bytes> bytes) : bytes_(std::move(bytes)), archive_(lib.archive_read_new()) {}
    ~Pass() {
        if (archive_ != nullptr) lib.archive_read_free(archive_);
    }
    // The library holds this object's address as its callback data and may hold a pointer into
    // buffer_, so a Pass must stay where it was made. Whoever needs to hand one on holds it by
    // unique_ptr.
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

    bool open() {
        if (archive_ == nullptr) return false;
        for (const Support format : FORMATS) (lib.*format)(archive_);
        for (const Support filter : ownFilters()) (lib.*filter)(archive_);
        lib.archive_read_set_callback_data(archive_, this);
        lib.archive_read_set_read_callback(archive_, read);
        lib.archive_read_set_seek_callback(archive_, seek);
        lib.archive_read_set_skip_callback(archive_, skip);
        // This must come last: opening already calls the callbacks to recognise the format, so
        // they and their data have to be in place.
        return lib.archive_read_open1(archive_) == ARCHIVE_OK;
    }

    struct archive* get() const { return archive_; }
    std::string error() const { return printable(archive_ != nullptr ? lib.archive_error_string(archive_) : "not enough memory"); }

private:
    // The library is given a pointer into buffer_, not a copy, and it stays good until the next
    // read of this pass. Returning 0 tells it the archive has ended.
    static la_ssize_t read(struct archive* archive, void* data, const void** buffer) {
        Pass& pass = *static_cast<Pass*>(data);
        const long got = pass.bytes_->readAt(pass.offset_, pass.buffer_, sizeof pass.buffer_);
        if (got < 0) {
            lib.archive_set_error(archive, EIO, "the archive could not be read");
            return -1;
        }
        pass.offset_ += static_cast<uint64_t>(got);
        *buffer = pass.buffer_;
        return got;
    }

    // Moves only within the archive, its end included. With 100 bytes and offset_ at 40, SEEK_CUR
    // accepts -40 to 60. Comparing offset with -base and size - base, rather than testing the sum,
    // avoids overflow on a huge offset from a damaged archive.
    static la_int64_t seek(struct archive*, void* data, la_int64_t offset, int whence) {
        Pass& pass = *static_cast<Pass*>(data);
        const auto size = static_cast<la_int64_t>(pass.bytes_->size());
        const la_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<la_int64_t>(pass.offset_) : size;
        if (offset < -base || offset > size - base) return ARCHIVE_FATAL;
        pass.offset_ = static_cast<uint64_t>(base + offset);
        return static_cast<la_int64_t>(pass.offset_);
    }

    // May skip less than was asked, down to 0; the library then reads through the rest. The inner
    // min keeps the unsigned subtraction from wrapping.
    static la_int64_t skip(struct archive*, void* data, la_int64_t request) {
        Pass& pass = *static_cast<Pass*>(data);
        const auto left = static_cast<la_int64_t>(pass.bytes_->size() - std::min(pass.offset_, pass.bytes_->size()));
        const la_int64_t skipped = std::clamp<la_int64_t>(request, 0, left);
        pass.offset_ += static_cast<uint64_t>(skipped);
        return skipped;
    }

    // Shared, so an entry still being read keeps the bytes alive after its folder is gone.
    std::shared_ptr<Bytes> bytes_;
    struct archive* archive_;
    uint64_t offset_ = 0;
    unsigned char buffer_[65536];
};

// An entry's data, inflated as it is read.
class EntryStream final : public files::EntryBytes {
public:
    explicit EntryStream(std::unique_ptr<Pass> pass) : pass_(std::move(pass)) {}

    // Returns the count of bytes read, 0 at the entry's end, and -1 for any negative library
    // status.
    long read(unsigned char* buffer, size_t size) override {
        const la_ssize_t got = lib.archive_read_data(pass_->get(), buffer, size);
        return got < 0 ? -1 : static_cast<long>(got);
    }

    // Frees the decoder at once. read must not follow, since pass_ is null from here on.
    bool close() override {
        pass_.reset();
        return true;
    }

private:
    std::unique_ptr<Pass> pass_;
};

enum class Kind { File, Directory, Link, Other };

struct Entry {
    std::string folder;  // "" at the archive's top
    std::string name;
    size_t index;        // its place in the archive, from 0
    Kind kind;
    bool encrypted;
};

char foldCase(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; }

// The four-iterator form of equal also compares lengths, so a name never matches a longer one that
// begins with it. Only a to z are folded; other bytes must be identical.
bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return foldCase(x) == foldCase(y); });
}

// A path's parts, without empty and "." parts; DOS tools wrote "\" between them.
// Empty for a path that climbs out ("..") or has no name.
std::vector<std::string> pathParts(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string part = path.substr(start, end - start);
        if (part == "..") return {};
        if (!part.empty() && part != ".") parts.push_back(part);
        start = end + 1;
    }
    return parts;
}

Kind kindOf(struct archive_entry* entry) {
    // Asked before the file type, because a hard link can carry the type of a regular file while
    // its data belongs to another entry.
    if (lib.archive_entry_hardlink(entry) != nullptr) return Kind::Link;
    switch (lib.archive_entry_filetype(entry)) {
        case AE_IFREG: return Kind::File;
        case AE_IFDIR: return Kind::Directory;
        case AE_IFLNK: return Kind::Link;
        default: return Kind::Other;
    }
}

class ArchiveFolder final : public files::Folder {
public:
    explicit ArchiveFolder(std::shared_ptr<Bytes> bytes) : bytes_(std::move(bytes)) {}

    // Reads the listing: "" when it was read, else why not.
    std::string list(bool& isArchive) {
        isArchive = true;
        Pass pass(bytes_);
        const bool opened = pass.open();
        std::set<std::string> topFolders;
        uint64_t inflated = 0;
        size_t index = 0;
        if (!opened) {
            // Only bytes that no format takes are no archive (libarchive's number for
            // that is EILSEQ where there is no EFTYPE); bytes that could not be read
            // are an archive that cannot be read.
            isArchive = pass.get() == nullptr || lib.archive_errno(pass.get()) != EILSEQ;
            return "the archive cannot be read: " + pass.error();
        }
        // index advances for every header, including those note leaves out, because open finds an
        // entry by counting headers in the same way.
        for (struct archive_entry* entry = nullptr;; ++index) {
            const int status = lib.archive_read_next_header(pass.get(), &entry);
            if (status == ARCHIVE_EOF) break;
            // Warnings are let through, as the header is still usable; only the more serious
            // statuses end the listing.
            if (status < ARCHIVE_WARN) {
                // A failure at the very first header, with no format recognised, means these bytes
                // are not an archive. After one good header, or once a format is known, it is a
                // damaged archive.
                isArchive = index > 0 || lib.archive_format(pass.get()) != 0;
                return "the archive cannot be read: " + pass.error();
            }
            if (!addInflated(pass, entry, inflated)) return "its entries would inflate to more than 1 GiB; it is not read";
            note(entry, index, topFolders);
        }
        // macOS adds this folder of metadata beside the real one. Without the erase, an archive
        // holding "game/" and "__MACOSX/" would count two top folders, and the files in "game"
        // could not be found by bare name.
        topFolders.erase("__MACOSX");
        if (topFolders.size() == 1) oneFolder_ = *topFolders.begin();
        return "";
    }

    // Gives the archive's own spelling: asked for "readme.txt" where "README.TXT" is stored, it
    // answers "README.TXT". An unknown name comes back as it was given.
    std::string entryName(std::string_view name) override {
        const Entry* entry = find(name);
        return entry != nullptr ? entry->name : std::string(name);
    }

    // An absent name returns false and leaves problem untouched; a link or an encrypted entry
    // returns false with the reason. A directory does count as existing, though open refuses it
    // with ERROR_ACCESS_DENIED.
    bool entryExists(std::string_view name, std::string& problem) override {
        const Entry* entry = find(name);
        if (entry == nullptr) return false;
        if (entry->kind == Kind::Link) {
            problem = "it is a link in the archive";
            return false;
        }
        if (entry->encrypted) {
            problem = "it is encrypted in the archive";
            return false;
        }
        return true;
    }

    int open(std::string_view name, std::unique_ptr<files::EntryBytes>& bytes) override {
        const Entry* entry = find(name);
        if (entry == nullptr || entry->kind == Kind::Link || entry->encrypted) return ERROR_FILE_NOT_FOUND;
        if (entry->kind != Kind::File) return ERROR_ACCESS_DENIED;
        auto pass = std::make_unique<Pass>(bytes_);
        if (!pass->open()) return ERROR_DISK_READ;
        struct archive_entry* header = nullptr;
        // Reads index + 1 headers: for the entry at place 2 it reads 0, 1 and 2, and the pass is
        // left at the start of that entry's data. The cost grows with the entry's place, more so
        // where everything before it must be inflated.
        for (size_t index = 0; index <= entry->index; ++index) {
            if (lib.archive_read_next_header(pass->get(), &header) < ARCHIVE_WARN) return ERROR_DISK_READ;
        }
        bytes = std::make_unique<EntryStream>(std::move(pass));
        return 0;
    }

private:
    // Counts what the entry inflates to: its stated size, or, where the archive states
    // none, what reading it through gives.
    static bool addInflated(Pass& pass, struct archive_entry* entry, uint64_t& inflated) {
        if (lib.archive_entry_size_is_set(entry)) {
            // A negative stated size counts as 0, so it cannot lower the total.
            inflated += static_cast<uint64_t>(std::max<la_int64_t>(lib.archive_entry_size(entry), 0));
            return inflated <= MAX_INFLATED;
        }
        // Encrypted data cannot be read through, and open refuses such entries, so they add
        // nothing.
        if (lib.archive_entry_is_encrypted(entry)) return true;
        unsigned char scratch[16384];
        for (;;) {
            const la_ssize_t got = lib.archive_read_data(pass.get(), scratch, sizeof scratch);
            // The end of the data and a read error both end the count without failing the listing;
            // an error in one entry should not hide the others.
            if (got <= 0) return true;
            inflated += static_cast<uint64_t>(got);
            if (inflated > MAX_INFLATED) return false;
        }
    }

    void note(struct archive_entry* header, size_t index, std::set<std::string>& topFolders) {
        const char* path = lib.archive_entry_pathname(header);
        if (path == nullptr) return;
        const std::vector<std::string> parts = pathParts(path);
        const Kind kind = kindOf(header);
        // A folder counts from any path beneath it, however deep, since many archives have no
        // entry for the folder itself. A plain file at the top does not count.
        if (parts.size() > 1 || (parts.size() == 1 && kind == Kind::Directory)) topFolders.insert(parts[0]);
        // Only the top level and one level below are kept, because find looks no deeper.
        // "game/a.txt" is stored as folder "game", name "a.txt"; "game/sub/a.txt" contributes only
        // its top folder.
        if (parts.empty() || parts.size() > 2) return;
        entries_.push_back({parts.size() == 2 ? parts[0] : "", parts.back(), index, kind,
                            lib.archive_entry_is_encrypted(header) != 0});
    }

    // The exact name, the last of that name as unpacking would leave it; else the
    // first in byte order that differs only in case.
    const Entry* findIn(const std::string& folder, std::string_view name) const {
        const Entry* exact = nullptr;
        const Entry* folded = nullptr;
        for (const Entry& entry : entries_) {
            if (entry.folder != folder) continue;
            if (entry.name == name) exact = &entry;
            // Capitals sort before small letters in byte order: asked for "data.txt" with
            // "Data.txt" and "DATA.TXT" stored, this picks "DATA.TXT" wherever each stands in the
            // archive.
            if (sameIgnoringCase(entry.name, name) && (folded == nullptr || entry.name < folded->name)) folded = &entry;
        }
        return exact != nullptr ? exact : folded;
    }

    // The archive's top is searched before its single folder, so a case-insensitive match at the
    // top wins over an exact match inside the folder. The pointer returned points into entries_,
    // which does not change once list has finished.
    const Entry* find(std::string_view name) const {
        while (name.starts_with("./")) name.remove_prefix(2);
        if (name.empty() || name.find('/') != std::string_view::npos) return nullptr;
        if (const Entry* entry = findIn("", name)) return entry;
        return oneFolder_.empty() ? nullptr : findIn(oneFolder_, name);
    }

    std::shared_ptr<Bytes> bytes_;
    std::vector<Entry> entries_;
    std::string oneFolder_;
};

// Owns the descriptor and closes it when the last user of the bytes lets go.
class FileBytes final : public Bytes {
public:
    FileBytes(int fd, uint64_t size) : fd_(fd), size_(size) {}
    ~FileBytes() override { ::close(fd_); }

    long readAt(uint64_t offset, void* buffer, size_t size) override {
        for (;;) {
            // pread leaves the descriptor's own position alone, so passes sharing it cannot move
            // each other. A signal that interrupts the read only causes another try.
            const ssize_t got = ::pread(fd_, buffer, size, static_cast<off_t>(offset));
            if (got >= 0) return static_cast<long>(got);
            if (errno != EINTR) return -1;
        }
    }
    uint64_t size() const override { return size_; }

private:
    int fd_;
    uint64_t size_;
};

class MemoryBytes final : public Bytes {
public:
    explicit MemoryBytes(std::string bytes) : bytes_(std::move(bytes)) {}
    long readAt(uint64_t offset, void* buffer, size_t size) override {
        // Past the end, the subtraction below would wrap to a huge count. Within it the read is
        // cut short: 10 bytes held, offset 8 and size 4 give 2.
        if (offset >= bytes_.size()) return 0;
        const size_t n = std::min<uint64_t>(size, bytes_.size() - offset);
        std::memcpy(buffer, bytes_.data() + offset, n);
        return static_cast<long>(n);
    }
    uint64_t size() const override { return bytes_.size(); }

private:
    std::string bytes_;
};

}  // namespace

std::shared_ptr<Bytes> memoryBytes(std::string bytes) { return std::make_shared<MemoryBytes>(std::move(bytes)); }

// Three outcomes: a folder with an empty problem; null with a problem, when the library is missing
// or the archive cannot be used; null with an empty problem, when the bytes are no archive, so the
// caller can try something else.
std::unique_ptr<files::Folder> openArchive(std::shared_ptr<Bytes> bytes, std::string& problem) {
    if (!loadLibrary()) {
        problem = "archives are read through " QUILLORY_LIBARCHIVE ", which is not installed";
        return nullptr;
    }
    auto folder = std::make_unique<ArchiveFolder>(std::move(bytes));
    bool isArchive = false;
    problem = folder->list(isArchive);
    if (!isArchive) problem.clear();
    if (!problem.empty() || !isArchive) return nullptr;
    return folder;
}

std::unique_ptr<files::Folder> openArchiveFile(const std::string& path, std::string& problem) {
    // O_NONBLOCK keeps the open from waiting on a named pipe with no writer, and O_NOCTTY keeps a
    // terminal from becoming the controlling one; the S_ISREG test then turns both away.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        problem = fd < 0 ? std::strerror(errno) : std::strerror(ENOTDIR);
        if (fd >= 0) ::close(fd);
        return nullptr;
    }
    // From here FileBytes owns fd, so no later path closes it by hand, not even when openArchive
    // fails.
    auto folder = openArchive(std::make_shared<FileBytes>(fd, static_cast<uint64_t>(info.st_size)), problem);
    if (folder == nullptr && problem.empty()) problem = "neither a folder nor an archive the reader knows";
    return folder;
}

}  // namespace host::archive
