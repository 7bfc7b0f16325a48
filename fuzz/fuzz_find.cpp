// Any bytes as a word and as issue files. The matcher must agree with the plain
// definition on every line, the scan across the issues must find exactly the lines
// that hold the word (the first 200 of them, and say when there are more), each entry
// must fit the list and keep its match, and the viewer's search must find the first
// such line of the store.
//
// Input layout: byte 0 is the word's length, the word follows; the rest is the body
// of QEX-1.TXT, and QEX-2.TXT holds it twice over.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/scratch_folder.h"
#include "app/archive_scan.h"
#include "app/find.h"
#include "app/find_viewer.h"
#include "app/issues.h"
#include "app/state.h"
#include "host/files.h"
#include "host/heap.h"
#include "host/scripted/scripted_host.h"
#include "util/heap_strings.h"
#include "util/strings.h"

namespace {

void check(bool condition) { fuzz::trapUnless(condition); }

void startOnce() {
    static bool started = false;
    if (started) return;
    started = true;
    static host::scripted::ScriptedHost machine;
    host::setBackend(&machine);
    fuzz::enterScratchFolder("fuzz-find");
}

size_t naive(std::string_view word, std::string_view text) {
    if (word.empty() || word.size() > text.size()) return app::NOTFOUND;
    for (size_t at = 0; at + word.size() <= text.size(); ++at) {
        size_t i = 0;
        while (i < word.size() && util::UPCASE(text[at + i]) == util::UPCASE(word[i])) ++i;
        if (i == word.size()) return at;
    }
    return app::NOTFOUND;
}

// The lines of a file as the reader reads them (at most 10000).
std::vector<std::string> readLines(const char* name) {
    std::vector<std::string> lines;
    host::files::TextFile file;
    check(file.open(name) == 0);
    std::string line;
    do {
        check(file.readLine(line) == 0);
        lines.push_back(line);
    } while (!file.atEnd() && lines.size() < app::MAXLINES);
    check(file.close() == 0);
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    startOnce();
    const size_t length = std::min<size_t>(data[0], size - 1);
    const std::string word(reinterpret_cast<const char*>(data + 1), length);
    const std::string body(reinterpret_cast<const char*>(data + 1 + length), size - 1 - length);
    std::ofstream("QEX-1.TXT", std::ios::binary | std::ios::trunc) << body;
    std::ofstream("QEX-2.TXT", std::ios::binary | std::ios::trunc) << body << body;
    const app::FINDPATTERN pattern = app::MAKEFINDPATTERN(word);

    // What the scan must find: issue, line and column of every line holding the word.
    struct Place {
        uint8_t issue;
        uint16_t line;
        size_t column;
    };
    std::vector<Place> expected;
    std::vector<std::string> first;
    for (uint8_t issue = 1; issue <= 2; ++issue) {
        const std::vector<std::string> lines = readLines(issue == 1 ? "QEX-1.TXT" : "QEX-2.TXT");
        if (issue == 1) first = lines;
        for (size_t n = 0; n < lines.size(); ++n) {
            const std::string_view stored = std::string_view(lines[n]).substr(0, app::STOREDTEXT);
            const size_t at = app::FINDIN(pattern, stored);
            check(at == naive(word, stored));
            if (at != app::NOTFOUND) expected.push_back({issue, uint16_t(n + 1), at});
        }
    }

    auto found = std::make_unique<app::FOUNDTYPE>();
    const app::SCANRESULT result = app::SCANISSUES(pattern, *found, nullptr);
    check(result.count == std::min<size_t>(expected.size(), app::MAXFOUND));
    check(result.more == (expected.size() > app::MAXFOUND));
    for (uint16_t k = 1; k <= result.count; ++k) {
        const app::FOUNDREC& entry = (*found)[k];
        const Place& place = expected[k - 1];
        check(entry.issue == place.issue && entry.line == place.line && entry.column == place.column);
        check(entry.column + pattern.length <= app::STOREDTEXT);
        check(entry.entry.length <= app::FOUNDWIDTH);
    }

    // The viewer over the store of issue 1, searching from before its first line.
    host::heap::reset();
    app::resetState();
    for (const std::string& line : first) app::S[++app::TOTALLINES] = util::STRINGTOHEAP(("  " + line).substr(0, 255));
    bool wrapped = false;
    size_t column = 0;
    const uint16_t line = app::FINDLINE(pattern, 0, app::TOTALLINES, true, wrapped, column);
    const bool inFirst = !expected.empty() && expected[0].issue == 1;
    check(line == (inFirst ? expected[0].line : 0));
    check(!wrapped);
    if (inFirst) check(column == expected[0].column);
    app::DISPOSELINES();
    return 0;
}
