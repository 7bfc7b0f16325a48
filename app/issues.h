#pragma once
// Loading an issue file into the line store, and the title tables of an indexed issue.
#include <cstdint>

namespace app {

// Loading goes on only while at least this many heap bytes are free before a line.
constexpr int32_t MEMORYFLOOR = 200;

// Set when Esc gave up the latest load (it had taken over 300 ms); the store is then
// empty and the file closed.
extern bool LOADGIVENUP;

// The load's clock starts now: from here Esc is looked for while FILEVAR reads, between
// lines and between its reads, once the load has taken 300 ms. LOADGIVENUP is cleared;
// once it is set, FILEVAR reads as if the file ended there.
void watchLoad();

// The issue named by FILETOREAD into the line store, and its title lines into the
// title tables (which must have been obtained from the heap). When FILEVAR is open
// already, its first line read into INPUT, the load goes on from there: the file is
// read once however it is examined first. Sets TOTALLINES, TOTALPICKS, LISTWIDTH and
// UPPERLEFT; on a stop for lack of memory NOTENOUGHMEMORY is set and the store is
// left empty.
void LOADTITLEARRAY();
// The same, lines only: the title tables and their counts are left alone.
void LOADMAGAZINE();
// Returns every stored line to the heap and empties its entry.
void DISPOSELINES();

}  // namespace app
