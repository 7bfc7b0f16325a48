#pragma once
// Reading every issue file present for a word: one file at a time through the host's
// line reader, with the loader's line rules, and nothing kept of a file but the lines
// found. Each line found becomes a list entry "Quillory #n ─ title ─ line".
#include <cstdint>
#include <string>
#include <string_view>

#include "app/find.h"
#include "app/issue_format.h"
#include "util/array1.h"
#include "util/short_string.h"

namespace app {

constexpr uint16_t MAXFOUND = 200;
constexpr uint8_t FOUNDWIDTH = 76;  // an entry's width in the list
struct FOUNDREC {
    uint8_t issue = 0;
    uint16_t line = 0;
    uint8_t column = 0;  // the match's offset in the issue's line
    util::ShortString<FOUNDWIDTH> entry;
};
using FOUNDTYPE = util::Array1<FOUNDREC, MAXFOUND>;

constexpr uint32_t ISSUEBIT(uint16_t issue) { return uint32_t{1} << issue; }

struct SCANRESULT {
    uint16_t count = 0;
    bool more = false;     // a match was found past the table's last entry
    bool stopped = false;  // the progress function asked to stop
    uint32_t unread = 0;   // ISSUEBIT of each issue there but not read whole (or not fetched)
};

// What the search says of the issues it could not read, in at most `room` characters:
// "Issue 7 could not be read", "Issues 2, 7 and 9-12 could not be read", or, where
// the list would not fit, "5 issues could not be read"; "" when it read them all.
std::string UNREADLINE(uint32_t unread, size_t room);

// Called with each issue number, 1 to 22, before that issue is looked for, and again
// every SCANLOOKLINES lines while it is read; false stops the scan there.
using SCANPROGRESS = bool (*)(uint16_t issue);
constexpr uint16_t SCANLOOKLINES = 64;

// Every issue file present, in issue order; a file that cannot be read as a plain
// file (or fetched) is passed over, and a read error ends that file: either way the
// issue is in `unread`.
SCANRESULT SCANISSUES(const FINDPATTERN& pattern, FOUNDTYPE& found, SCANPROGRESS progress);

// The entry of a line found: the issue, the title the line falls under (empty when
// none), and as much of the line as fits, from its first non-blank character, or
// from a little before the match when the match would not fit otherwise.
std::string FOUNDENTRY(uint16_t issue, std::string_view title, std::string_view line, size_t column,
                       size_t length);

}  // namespace app
