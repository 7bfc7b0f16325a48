// The scan. The loader's rules decide what a line is and which lines are titles: a
// first line beginning "<>" makes an issue indexed, a line beginning "~" or "^" is a
// title there (the first 200 of them, as the article menu holds), at most 10000 lines
// are read, and a line is searched as far as the line store keeps it.
#include "app/archive_scan.h"

#include <utility>

#include "app/state.h"
#include "host/files.h"
#include "util/files.h"
#include "util/strings.h"

namespace app {
namespace {

constexpr size_t TITLEROOM = 24;  // of a long title the entry keeps the start
constexpr size_t CONTEXT = 10;    // characters shown before a match that needs a cut
const char* const SEPARATOR = " \xC4 ";
const char* const CUTMARK = "...";

std::string excerpt(std::string_view line, size_t column, size_t length, size_t room) {
    size_t start = 0;
    while (start < line.size() && static_cast<uint8_t>(line[start]) <= ' ') ++start;
    start = std::min(start, column);
    if (column + length <= start + room) return std::string(line.substr(start, room));
    // The match would fall past the entry's end: the entry starts shortly before it.
    room -= std::string_view(CUTMARK).size();
    start = column > CONTEXT ? column - CONTEXT : 0;
    if (column + length > start + room) start = std::min(column, column + length - room);
    return CUTMARK + std::string(line.substr(start, room));
}

struct IssueScan {
    uint16_t issue = 0;
    bool indexed = false;
    uint16_t titles = 0;
    std::string title;
};

// False when the table is full and one more line was found.
bool scanLine(const FINDPATTERN& pattern, IssueScan& scan, uint16_t number, std::string_view line,
              FOUNDTYPE& found, SCANRESULT& result) {
    if (number == 1) scan.indexed = ISINDEXLINE(line);
    if (scan.indexed && ISTITLELINE(line) && scan.titles < MAXTITLES) {
        ++scan.titles;
        scan.title = TITLETEXT(line);
    }
    line = line.substr(0, STOREDTEXT);
    const size_t at = FINDIN(pattern, line);
    if (at == NOTFOUND) return true;
    if (result.count >= MAXFOUND) {
        result.more = true;
        return false;
    }
    FOUNDREC& entry = found[++result.count];
    entry.issue = static_cast<uint8_t>(scan.issue);
    entry.line = number;
    entry.column = static_cast<uint8_t>(at);
    entry.entry = FOUNDENTRY(scan.issue, scan.title, line, at, pattern.length);
    return true;
}

// False when the scan is to stop.
bool scanIssue(const FINDPATTERN& pattern, uint16_t issue, FOUNDTYPE& found, SCANRESULT& result,
               SCANPROGRESS progress) {
    const std::string name = ISSUEFILENAME(util::LONG2STR(issue));
    if (!util::EXIST(name)) {
        // Esc while the browser fetched it stops the search as Esc between lines does.
        if (host::files::entryGivenUp()) {
            result.stopped = true;
            return false;
        }
        if (!host::files::entryProblem().empty()) result.unread |= ISSUEBIT(issue);
        return true;
    }
    host::files::TextFile file;
    if (file.open(name) != 0) {
        result.unread |= ISSUEBIT(issue);
        return true;
    }
    IssueScan scan;
    scan.issue = issue;
    std::string line;
    uint16_t number = 0;
    do {
        ++number;
        if (file.readLine(line) != 0) {
            result.unread |= ISSUEBIT(issue);
            break;
        }
        if (!scanLine(pattern, scan, number, line, found, result)) return false;
        if (progress != nullptr && number % SCANLOOKLINES == 0 && !progress(issue)) {
            result.stopped = true;
            return false;
        }
    } while (!file.atEnd() && number < MAXLINES);
    return true;
}

}  // namespace

std::string FOUNDENTRY(uint16_t issue, std::string_view title, std::string_view line, size_t column,
                       size_t length) {
    std::string entry = " Quillory #" + util::LONG2STR(issue) + SEPARATOR;
    if (!title.empty()) entry += std::string(title.substr(0, TITLEROOM)) + SEPARATOR;
    entry += excerpt(line, column, length, FOUNDWIDTH - entry.size());
    return entry;
}

std::string UNREADLINE(uint32_t unread, size_t room) {
    // Single issues and runs of three or more, each after the separator it needs.
    std::string list, last;
    uint16_t count = 0;
    auto add = [&](std::string part) {
        if (!last.empty()) list.append(list.empty() ? "" : ", ").append(last);
        last = std::move(part);
    };
    for (uint16_t first = 1; first <= ISSUES; ++first) {
        if ((unread & ISSUEBIT(first)) == 0) continue;
        uint16_t end = first;
        while (end < ISSUES && (unread & ISSUEBIT(end + 1)) != 0) ++end;
        count = static_cast<uint16_t>(count + end - first + 1);
        if (end - first >= 2) {
            add(util::LONG2STR(first) + "-" + util::LONG2STR(end));
        } else {
            for (uint16_t issue = first; issue <= end; ++issue) add(util::LONG2STR(issue));
        }
        first = end;
    }
    if (count == 0) return {};
    if (!list.empty()) list.append(" and ");
    std::string line = (count == 1 ? "Issue " : "Issues ") + list + last + " could not be read";
    if (line.size() <= room) return line;
    return util::LONG2STR(count) + " issues could not be read";
}

SCANRESULT SCANISSUES(const FINDPATTERN& pattern, FOUNDTYPE& found, SCANPROGRESS progress) {
    SCANRESULT result;
    if (pattern.length == 0) return result;
    for (uint16_t issue = 1; issue <= ISSUES; ++issue) {
        if (progress != nullptr && !progress(issue)) {
            result.stopped = true;
            break;
        }
        if (!scanIssue(pattern, issue, found, result, progress)) break;
    }
    return result;
}

}  // namespace app
