// An archive read as a folder: the same issue read from every format, names found
// where a person's archive has them, the entries that are not read (links, encrypted
// ones) and why, and the bounds: 64 MiB an entry, 1 GiB an archive. The archives are
// made here with libarchive's writer; LHA, which it cannot write, by hand.
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/archive.h"
#include "host/files.h"
#include "host/machine.h"

namespace {

using host::archive::openArchive;
using host::files::TextFile;

// Ends each of its three lines with CR LF, the last included, so ISSUE_LINES below has exactly
// three strings and no empty fourth.
const std::string ISSUE = "<>\r\n~First Article\r\nSome text.\r\n";

// One entry to be written. The defaults make a plain file, so most cases give just a path and
// data; link alone makes a symbolic link, and link with hard set makes a hard one.
struct Item {
    std::string path;
    std::string data;
    mode_t type = AE_IFREG;
    std::string link = "";  // a symbolic link's target
    bool hard = false;      // the link is a hard one
};

using Writer = int (*)(struct archive*);

// How makeArchive sets up the writer. Only format is required; each null member skips its step.
struct Format {
    Writer format;
    Writer filter = nullptr;
    const char* options = nullptr;
    const char* passphrase = nullptr;
};

// libarchive's write callback. The client pointer is the string handed to archive_write_open, and
// returning the full size tells the library that nothing is left to write again.
la_ssize_t append(struct archive*, void* out, const void* buffer, size_t size) {
    static_cast<std::string*>(out)->append(static_cast<const char*>(buffer), size);
    return static_cast<la_ssize_t>(size);
}

// Builds the archive wholly in memory. The writer is set up first, then opened on the string, and
// each entry's header goes before its data.
std::string makeArchive(const Format& kind, const std::vector<Item>& items) {
    std::string out;
    struct archive* writer = archive_write_new();
    kind.format(writer);
    if (kind.filter != nullptr) kind.filter(writer);
    // Options come after the format and filter, because a name such as "zip:compression" is
    // addressed to a module that must already be registered.
    if (kind.options != nullptr) {
        EXPECT_EQ(archive_write_set_options(writer, kind.options), ARCHIVE_OK);
    }
    if (kind.passphrase != nullptr) archive_write_set_passphrase(writer, kind.passphrase);
    // A last block of 1 byte means no padding; otherwise the output would be filled up to a whole
    // block.
    archive_write_set_bytes_in_last_block(writer, 1);
    archive_write_open(writer, &out, nullptr, append, nullptr);
    for (const Item& item : items) {
        struct archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, item.path.c_str());
        archive_entry_set_filetype(entry, item.type);
        archive_entry_set_perm(entry, 0644);
        // A hard link keeps the plain file type and only names its target, so the flag, not the
        // type, tells it from a symbolic link.
        if (item.hard) {
            archive_entry_set_hardlink(entry, item.link.c_str());
        } else if (!item.link.empty()) {
            archive_entry_set_symlink(entry, item.link.c_str());
        }
        // The size must be known before the header is written, as the data that follows is held to
        // it. Links and folders have no data of their own.
        if (item.type == AE_IFREG && !item.hard) archive_entry_set_size(entry, static_cast<la_int64_t>(item.data.size()));
        // A warning still counts as written; only the lower codes, for a failed or fatal header,
        // fail the expectation.
        EXPECT_GE(archive_write_header(writer, entry), ARCHIVE_WARN) << archive_error_string(writer);
        if (!item.data.empty()) archive_write_data(writer, item.data.data(), item.data.size());
        archive_entry_free(entry);
    }
    // Closing writes what a format keeps for its end, such as zip's central directory, so the
    // string is complete only from here on.
    archive_write_close(writer);
    archive_write_free(writer);
    return out;
}

std::string zip(const std::vector<Item>& items) { return makeArchive({archive_write_set_format_zip}, items); }

// The CRC that LHA headers carry: it starts at 0 and works from the low bit up with the reflected
// polynomial A001. The single byte 01 gives C0C1.
uint16_t crc16(const std::string& data) {
    uint16_t crc = 0;
    for (const unsigned char byte : data) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) != 0 ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
    }
    return crc;
}

// Appends the lowest byte first: 0x1234 in 4 bytes becomes 34 12 00 00.
void putLittle(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// An LHA archive of one stored (-lh0-) entry with a level-0 header.
std::string lha(const std::string& name, const std::string& data) {
    // Built without its first two bytes, the header's length and checksum, since both are computed
    // from the rest. The fixed fields take 22 bytes, so a 9-letter name gives a length of 31, and
    // a name over 233 bytes would not fit the one-byte length.
    std::string header = "-lh0-";
    // Packed size, then original size: equal because the entry is stored.
    putLittle(header, static_cast<uint32_t>(data.size()), 4);
    putLittle(header, static_cast<uint32_t>(data.size()), 4);
    putLittle(header, 0x5A210000, 4);  // a DOS time: 1 January 2025
    header += '\x20';                  // archive bit
    // Appended as a character; a string literal holding only a NUL would append nothing.
    header += '\0';                    // level 0
    header += static_cast<char>(name.size());
    header += name;
    putLittle(header, crc16(data), 2);
    unsigned sum = 0;
    for (const unsigned char byte : header) sum += byte;
    // The closing zero byte stands where the next header's length would be and ends the archive.
    return std::string(1, static_cast<char>(header.size())) + static_cast<char>(sum & 0xFF) + header + data + '\0';
}

// A ustar header for an entry of the size given, its data left out.
std::string tarHeader(const std::string& name, uint64_t size) {
    // Starting from zeros ends each shorter text field with a NUL. The field helper overwrites in
    // place, so the header stays 512 bytes as long as each text fits its field.
    std::string header(512, '\0');
    auto field = [&](size_t at, const std::string& text) { header.replace(at, text.size(), text); };
    field(0, name);
    field(100, "0000644");
    field(108, "0000000");
    field(116, "0000000");
    char octal[16];
    // Eleven octal digits and the NUL already there fill the 12-byte field. 1 GiB + 1 is written
    // as 10000000001.
    std::snprintf(octal, sizeof octal, "%011llo", static_cast<unsigned long long>(size));
    field(124, octal);
    field(136, "00000000000");
    // The checksum is taken with its own field counted as eight spaces, so they must be in place
    // before the sum and replaced after it.
    field(148, "        ");
    field(156, "0");
    // The literal is split so that the NUL and the zeros after it are not read as one octal
    // escape; the explicit length keeps the NUL in the string.
    field(257, std::string("ustar\0" "00", 8));
    unsigned sum = 0;
    for (const unsigned char byte : header) sum += byte;
    std::snprintf(octal, sizeof octal, "%06o", sum);
    // Six digits and a NUL replace seven of the spaces; the eighth stays.
    field(148, std::string(octal, 7));
    return header;
}

class ArchiveFolder : public ::testing::Test {
protected:
    // The folder is set for the whole process, so it is taken away lest a later test look for its
    // files in this archive.
    void TearDown() override { host::files::setFolder(nullptr); }

    // Opens the archive as the folder; false, and the reason kept, when it is refused.
    bool enter(const std::string& bytes) {
        // On a refusal the folder set before stays in place, so a test should not go on to read
        // entries after a false result.
        auto folder = openArchive(host::archive::memoryBytes(bytes), problem);
        if (folder == nullptr) return false;
        host::files::setFolder(std::move(folder));
        return true;
    }

    // The lines of the entry as the loader reads them; empty when it is not there.
    static std::vector<std::string> lines(const std::string& name) {
        std::vector<std::string> read;
        if (!host::files::entryExists(name)) return read;
        TextFile file;
        EXPECT_EQ(file.open(name), 0);
        std::string line;
        // Reads before asking for the end, so an empty entry gives one empty line. The count of
        // 100 stops a reader that never reports its end.
        do {
            if (file.readLine(line) != 0) break;
            read.push_back(line);
        } while (!file.atEnd() && read.size() < 100);
        EXPECT_EQ(file.close(), 0);
        return read;
    }

    std::string problem;
};

const std::vector<std::string> ISSUE_LINES = {"<>", "~First Article", "Some text."};

TEST_F(ArchiveFolder, ReadsTheIssueFromEveryKindOfArchive) {
    const std::vector<Item> items = {{"QEX-1.TXT", ISSUE}};
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"zip", zip(items)},
        {"zip, stored", makeArchive({archive_write_set_format_zip, nullptr, "zip:compression=store"}, items)},
        {"7z", makeArchive({archive_write_set_format_7zip}, items)},
        {"tar", makeArchive({archive_write_set_format_pax_restricted}, items)},
        {"tar.gz", makeArchive({archive_write_set_format_ustar, archive_write_add_filter_gzip}, items)},
        {"tar.bz2", makeArchive({archive_write_set_format_gnutar, archive_write_add_filter_bzip2}, items)},
        {"tar.xz", makeArchive({archive_write_set_format_ustar, archive_write_add_filter_xz}, items)},
        {"tar.zst", makeArchive({archive_write_set_format_ustar, archive_write_add_filter_zstd}, items)},
        {"cpio", makeArchive({archive_write_set_format_cpio_newc}, items)},
        {"lzh", lha("QEX-1.TXT", ISSUE)},
    };
    for (const Case& c : cases) {
        // A refused archive ends the whole test, so the formats after it are not tried.
        ASSERT_TRUE(enter(c.bytes)) << c.name << ": " << problem;
        EXPECT_EQ(lines("QEX-1.TXT"), ISSUE_LINES) << c.name;
        EXPECT_FALSE(host::files::entryExists("QEX-2.TXT")) << c.name;
        // The problem belongs to the latest look, here the one for QEX-2.TXT: a name that is
        // simply absent gives no reason.
        EXPECT_EQ(host::files::entryProblem(), "") << c.name;
    }
}

TEST_F(ArchiveFolder, FindsANameAtTheTopOrInTheOneTopFolder) {
    struct Case {
        const char* name;
        std::vector<Item> items;
        std::string found;  // the data read for QEX-1.TXT; "" when it is not found
    } cases[] = {
        {"at the top", {{"QEX-1.TXT", "top\r"}}, "top"},
        {"after ./", {{"./QEX-1.TXT", "dot\r"}}, "dot"},
        {"in lower case", {{"qex-1.txt", "lower\r"}}, "lower"},
        {"the exact name before one in another case", {{"qex-1.txt", "lower\r"}, {"QEX-1.TXT", "exact\r"}, {"Qex-1.txt", "mixed\r"}}, "exact"},
        {"else the first in byte order", {{"qex-1.TXT", "q\r"}, {"Qex-1.txt", "Q\r"}}, "Q"},
        {"the last of one name, as unpacking leaves it", {{"QEX-1.TXT", "first\r"}, {"QEX-1.TXT", "second\r"}}, "second"},
        {"in the one top folder", {{"Quillory/", "", AE_IFDIR}, {"Quillory/qex-1.txt", "folder\r"}}, "folder"},
        {"in the one folder, beside a file at the top", {{"FILE_ID.DIZ", "x"}, {"Q/QEX-1.TXT", "folder\r"}}, "folder"},
        {"in the one folder, macOS's forks aside", {{"Q/QEX-1.TXT", "folder\r"}, {"__MACOSX/Q/._QEX-1.TXT", "fork"}}, "folder"},
        {"with DOS's backslash", {{"Q\\QEX-1.TXT", "dos\r"}}, "dos"},
        {"the top before the folder", {{"Q/QEX-1.TXT", "folder\r"}, {"QEX-1.TXT", "top\r"}}, "top"},
        {"not in one of two folders", {{"A/QEX-1.TXT", "a\r"}, {"B/QEX-2.TXT", "b\r"}}, ""},
        {"not deeper down", {{"Q/R/QEX-1.TXT", "deep\r"}}, ""},
        {"not above the archive", {{"../QEX-1.TXT", "out\r"}}, ""},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(enter(zip(c.items))) << c.name << ": " << problem;
        // A missing entry and an empty first line would both compare as "", so each case that
        // expects a find has text in its data.
        const std::vector<std::string> read = lines("QEX-1.TXT");
        EXPECT_EQ(read.empty() ? "" : read[0], c.found) << c.name;
    }
}

TEST_F(ArchiveFolder, LinksAndEncryptedEntriesAreNotReadAndSaySo) {
    // QEX-9.TXT is a readable entry of the same archive, so the hard link is refused for being a
    // link and not for lack of a target.
    ASSERT_TRUE(enter(makeArchive({archive_write_set_format_pax_restricted},
                                  {{"QEX-9.TXT", ISSUE},
                                   {"QEX-1.TXT", "", AE_IFLNK, "/etc/passwd"},
                                   {"QEX-2.TXT", "", AE_IFREG, "QEX-9.TXT", true},
                                   {"QEX-3.TXT", "", AE_IFDIR}})));
    for (const char* name : {"QEX-1.TXT", "QEX-2.TXT"}) {
        EXPECT_FALSE(host::files::entryExists(name)) << name;
        EXPECT_EQ(host::files::entryProblem(), "it is a link in the archive") << name;
        TextFile file;
        EXPECT_EQ(file.open(name), host::ERROR_FILE_NOT_FOUND) << name;
    }
    // A folder of an issue's name is there but no file, as on a disk.
    EXPECT_TRUE(host::files::entryExists("QEX-3.TXT"));
    TextFile folder;
    EXPECT_EQ(folder.open("QEX-3.TXT"), host::ERROR_ACCESS_DENIED);

    // The passphrase goes to the writer alone. The archive still opens and its names can be looked
    // up; only the entry is refused.
    ASSERT_TRUE(enter(makeArchive({archive_write_set_format_zip, nullptr, "zip:encryption=traditional", "secret"},
                                  {{"QEX-1.TXT", ISSUE}})))
        << problem;
    EXPECT_FALSE(host::files::entryExists("QEX-1.TXT"));
    EXPECT_EQ(host::files::entryProblem(), "it is encrypted in the archive");
    EXPECT_FALSE(host::files::entryExists("QEX-2.TXT"));
    EXPECT_EQ(host::files::entryProblem(), "");
}

TEST_F(ArchiveFolder, AnEntryIsReadTo64MiBAsAFileIs) {
    // The CR is the first byte past the bound. Reading further would turn up a second line, so the
    // single cut line expected shows where reading stopped.
    const std::string endless = std::string(host::files::MAX_READ, 'x') + "\rpast the bound\r";
    ASSERT_TRUE(enter(zip({{"QEX-1.TXT", endless}})));
    EXPECT_EQ(lines("QEX-1.TXT"), std::vector<std::string>{std::string(host::files::MAX_LINE, 'x')});
}

TEST_F(ArchiveFolder, RefusesWhatIsNoArchiveOrCannotBeRead) {
    // Bytes that are no archive at all are refused with an empty problem; the cases further down
    // are recognised as archives and give a reason.
    EXPECT_FALSE(enter(ISSUE));
    EXPECT_EQ(problem, "");
    EXPECT_FALSE(enter(""));
    EXPECT_EQ(problem, "");

    const std::string whole = zip({{"QEX-1.TXT", ISSUE}});
    // 40 bytes hold the 30-byte local header and the 9-byte name, enough to be known as a zip, but
    // not the directory at its end.
    EXPECT_FALSE(enter(whole.substr(0, 40)));
    EXPECT_TRUE(problem.starts_with("the archive cannot be read: ")) << problem;

    // No data follows the header, so the refusal rests on the size it declares, one byte over the
    // limit.
    EXPECT_FALSE(enter(tarHeader("QEX-1.TXT", host::archive::MAX_INFLATED + 1)));
    EXPECT_EQ(problem, "its entries would inflate to more than 1 GiB; it is not read");
}

TEST_F(ArchiveFolder, DataSpoiltInTheArchiveIsAReadError) {
    std::string spoilt = makeArchive({archive_write_set_format_zip}, {{"QEX-1.TXT", std::string(20000, 'a') + "\r"}});
    // The local header is 30 bytes, the name and its extra fields; then the deflated data.
    const size_t data = 30 + 9 + static_cast<unsigned char>(spoilt[28]) + 256 * static_cast<unsigned char>(spoilt[29]);
    // Changes 16 bytes within the deflated data and leaves the headers whole, so the archive
    // opens, the entry is found, and the damage shows only on reading.
    for (size_t i = data + 4; i < data + 20; ++i) spoilt[i] = static_cast<char>(spoilt[i] ^ 0x5A);
    ASSERT_TRUE(enter(spoilt)) << problem;
    ASSERT_TRUE(host::files::entryExists("QEX-1.TXT"));
    TextFile file;
    ASSERT_EQ(file.open("QEX-1.TXT"), 0);
    std::string line;
    int status = 0;
    for (int i = 0; i < 10 && status == 0 && !file.atEnd(); ++i) status = file.readLine(line);
    // The error may come from a read or only from the close, so either one satisfies the check.
    EXPECT_NE(status | file.close(), 0);
}

}  // namespace
