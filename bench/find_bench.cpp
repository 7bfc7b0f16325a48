// Finding a word: every issue at its largest (22 files of 10000 lines of 255
// characters, 57 MB) searched by the reader's scan, against `grep -c -i` over the same
// files in the same run (goal: within twice grep's time, and under 150 ms); and the
// viewer's search of one such issue from the line store (goal: under 5 ms).
//
// The word is in every 2000th line of each issue, in mixed case (110 lines in all, so
// the scan reads every file to its end); a second word is nowhere, the longest search.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/archive_scan.h"
#include "app/find_viewer.h"
#include "app/state.h"
#include "bench/scratch_folder.h"
#include "host/files.h"
#include "host/heap.h"
#include "util/heap_strings.h"

extern char** environ;

namespace {

constexpr int ISSUES = 22;
constexpr int LINES = 10000;
constexpr int LINELENGTH = 255;
constexpr int EVERY = 2000;
constexpr int FOUNDLINES = ISSUES * (LINES / EVERY);
const char* const PRESENT = "quokka";
const char* const ABSENT = "zyzzyva";

// Plain English-looking text: words of a small vocabulary in a fixed pseudo-random order.
std::string issueText(int issue) {
    static const char* const words[] = {
        "the", "modem", "message", "base", "sysop", "of", "and", "a", "reader", "file", "upload", "night",
        "board", "caller", "door", "game", "review", "book", "letter", "Quillory", "issue", "line", "to", "in",
    };
    uint32_t state = 2463534242u + uint32_t(issue);
    std::string bytes;
    bytes.reserve(size_t(LINES) * (LINELENGTH + 2));
    for (int n = 1; n <= LINES; ++n) {
        std::string line = n == 1 ? "<> Issue " + std::to_string(issue) : (n % 50 == 0 ? "~ Title " : "  ");
        if (n % EVERY == 1000) line += "a QuOkKa in line " + std::to_string(n) + " ";
        while (line.size() < LINELENGTH) {
            state ^= state << 13, state ^= state >> 17, state ^= state << 5;
            line += words[state % (sizeof words / sizeof *words)];
            line += ' ';
        }
        line.resize(LINELENGTH);
        bytes += line + "\r\n";
    }
    return bytes;
}

class IssueFolder {
public:
    IssueFolder() {
        for (int issue = 1; issue <= ISSUES; ++issue) {
            std::ofstream(scratch_.path() / ("QEX-" + std::to_string(issue) + ".TXT"), std::ios::binary)
                << issueText(issue);
        }
    }

private:
    ScratchFolder scratch_{"find-bench"};
};

IssueFolder& folder() {
    static IssueFolder made;
    return made;
}

int64_t archiveBytes() { return int64_t(ISSUES) * LINES * (LINELENGTH + 2); }

// As the reader's own progress function is asked: a look at the clock each time, and
// every 30 ms a glance at the input, which never sleeps.
bool goesOn(uint16_t) {
    static auto nextLook = std::chrono::steady_clock::time_point{};
    const auto now = std::chrono::steady_clock::now();
    if (now < nextLook) return true;
    nextLook = now + std::chrono::milliseconds(30);
    return true;
}

void scan(benchmark::State& state, const char* word, uint16_t expected) {
    folder();
    auto found = std::make_unique<app::FOUNDTYPE>();
    const app::FINDPATTERN pattern = app::MAKEFINDPATTERN(word);
    for (auto _ : state) {
        const app::SCANRESULT result = app::SCANISSUES(pattern, *found, goesOn);
        if (result.count != expected || result.more) state.SkipWithError("the scan found another count");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * archiveBytes());
}

void BM_ArchiveScan(benchmark::State& state) { scan(state, PRESENT, FOUNDLINES); }
void BM_ArchiveScanAbsent(benchmark::State& state) { scan(state, ABSENT, 0); }

// grep -c -i WORD QEX-1.TXT ... QEX-22.TXT in the C locale (its fastest: one byte a
// character, as the reader's code page), its output read back to check the count.
int grepCount(const char* word) {
    std::vector<std::string> arguments = {"grep", "-c", "-i", word};
    for (int issue = 1; issue <= ISSUES; ++issue) arguments.push_back("QEX-" + std::to_string(issue) + ".TXT");
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = {"LC_ALL=C", "PATH=/usr/bin:/bin"};
    std::vector<char*> envp;
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);

    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "grep", &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    std::string output;
    char buffer[4096];
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) output.append(buffer, size_t(got));
    close(pipeEnds[0]);
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    // "QEX-n.TXT:count" a line
    int total = 0;
    for (size_t at = 0; (at = output.find(':', at)) != std::string::npos; ++at) total += std::atoi(output.c_str() + at + 1);
    return total;
}

void grep(benchmark::State& state, const char* word, int expected) {
    folder();
    for (auto _ : state) {
        if (grepCount(word) != expected) state.SkipWithError("grep found another count");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * archiveBytes());
}

void BM_GrepCountI(benchmark::State& state) { grep(state, PRESENT, FOUNDLINES); }
void BM_GrepCountIAbsent(benchmark::State& state) { grep(state, ABSENT, 0); }

// The line store as the loader leaves it for one largest issue.
void storeIssue() {
    host::heap::reset();
    app::resetState();
    host::files::TextFile file;
    if (file.open("QEX-1.TXT") != 0) std::abort();
    std::string line;
    while (app::TOTALLINES < app::MAXLINES && !file.atEnd()) {
        if (file.readLine(line) != 0) std::abort();
        app::S[++app::TOTALLINES] = util::STRINGTOHEAP(("  " + line).substr(0, 255));
    }
}

void viewerSearch(benchmark::State& state, const char* word, bool expectFound) {
    folder();
    storeIssue();
    const app::FINDPATTERN pattern = app::MAKEFINDPATTERN(word);
    for (auto _ : state) {
        // From the last match round the end to the first: 2000 lines; the absent word reads all.
        bool wrapped = false;
        size_t column = 0;
        uint16_t line = app::FINDLINE(pattern, 9000, app::TOTALLINES, true, wrapped, column);
        if ((line != 0) != expectFound) state.SkipWithError("the viewer's search went wrong");
        benchmark::DoNotOptimize(line);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * LINES * (LINELENGTH + 2));
}

void BM_ViewerSearchNext(benchmark::State& state) { viewerSearch(state, PRESENT, true); }
void BM_ViewerSearchAbsent(benchmark::State& state) { viewerSearch(state, ABSENT, false); }

}  // namespace

BENCHMARK(BM_ArchiveScan)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GrepCountI)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ArchiveScanAbsent)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GrepCountIAbsent)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ViewerSearchNext)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewerSearchAbsent)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
