#pragma once
// What an issue file is, as the loader, the viewer and the search all read it: one
// home, because a search hit becomes the viewer's start line and any difference
// between two readings would open the wrong line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "util/short_string.h"
#include "util/strings.h"

namespace app {

// "QEX-" number ".TXT": the number as written, "1" to "22".
inline std::string ISSUEFILENAME(std::string_view number) { return "QEX-" + std::string(number) + ".TXT"; }

// A first line beginning "<>" makes an issue indexed: it has a menu of titles.
inline bool ISINDEXLINE(std::string_view firstLine) {
    return firstLine.size() >= 2 && firstLine[0] == '<' && firstLine[1] == '>';
}

// In an indexed issue a line beginning "~" (an article or list) or "^" (a review) is
// a title; the title's text is what follows, trimmed.
inline bool ISTITLELINE(std::string_view line) { return !line.empty() && (line[0] == '~' || line[0] == '^'); }
inline std::string TITLETEXT(std::string_view titleLine) { return util::TRIM(titleLine.substr(1)); }

// The line store keeps every line behind two blanks, in a string of at most 255
// characters: of the issue's own text, the first 253.
constexpr size_t LEADINGBLANKS = 2;
constexpr size_t STOREDTEXT = util::MAX_STRING - LEADINGBLANKS;

}  // namespace app
