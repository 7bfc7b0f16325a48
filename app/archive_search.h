#pragma once
// Finding a word across every issue, from the issue menu: F3 asks for the word, the
// issue files present are read one after another, and the lines found are offered in
// a list; picking one opens that viewer at the line, marked. Esc in the
// viewer comes back to the list, Esc in the list back to the issue menu as it was.
#include <cstdint>

#include "app/archive_scan.h"

namespace app {

// While one of these lives, the pick list's key function runs the search when F3 is
// read, and hands the list the key as one it does not use. The issue menu keeps one
// for the time its list runs.
class ARCHIVESEARCHKEY {
public:
    ARCHIVESEARCHKEY();
    ~ARCHIVESEARCHKEY();
    ARCHIVESEARCHKEY(const ARCHIVESEARCHKEY&) = delete;
    ARCHIVESEARCHKEY& operator=(const ARCHIVESEARCHKEY&) = delete;
};

// The whole search, from the prompt to the last Esc; the screen and every setting of
// the list it was started from are given back.
void ARCHIVESEARCH();

void resetArchiveSearch();

}  // namespace app
