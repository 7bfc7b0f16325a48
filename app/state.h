#pragma once
// The reader's shared state: the tables and values through which the issue loop, the
// loaders, the menus and the viewer hand results to each other. It lives for the
// whole run; the title tables and the issue menu's entries are kept on the heap.
#include <cstdint>
#include <string>

#include "host/files.h"
#include "util/array1.h"
#include "util/heap_strings.h"
#include "util/short_string.h"

namespace app {

constexpr uint16_t MAXLINES = 10000;
constexpr uint16_t MAXTITLES = 200;
constexpr uint16_t ISSUES = 22;

using QEXTYPE = util::Array1<util::ShortString<30>, 50>;
using TITLETYPE = util::Array1<util::ShortString<58>, MAXTITLES>;
using TITLEINDEXTYPE = util::Array1<uint16_t, MAXTITLES>;
using TITLEPROMPTTYPE = util::Array1<char, MAXTITLES>;

static_assert(sizeof(QEXTYPE) == 1550 && sizeof(TITLETYPE) == 11800);
static_assert(sizeof(TITLEINDEXTYPE) == 400 && sizeof(TITLEPROMPTTYPE) == 200);

extern QEXTYPE* QEXARRAY;
extern TITLETYPE* TITLEARRAY;
extern TITLEINDEXTYPE* TITLEARRAYINDEX;
extern TITLEPROMPTTYPE* TITLEARRAYPROMPT;
extern uint16_t LISTWIDTH;
extern uint16_t TOTALPICKS;
extern uint16_t STARTLINE;
extern uint8_t UPPERLEFT;
extern host::files::TextFile FILEVAR;
extern uint16_t TOTALLINES;
extern uint16_t K;
extern uint16_t CHOICE;
extern util::Array1<util::HEAPSTRING, MAXLINES> S;
extern std::string INPUT;       // at most 255 characters
extern std::string FILETOREAD;  // "1" to "22"
extern bool NOTENOUGHMEMORY;

// "QEX-" + FILETOREAD + ".TXT"
std::string issueFileName();

// Start values; the line store is emptied (its blocks belong to the heap, which tests
// reset themselves) and the heap tables are forgotten.
void resetState();

}  // namespace app
