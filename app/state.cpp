/*
 * Defines the variables the screens and loaders share, and puts them back to start values together
 * with the state that the find, archive search, places and speech code keep for themselves.
 */
#include "app/state.h"

#include "app/archive_search.h"
#include "app/find_viewer.h"
#include "app/issues.h"
#include "app/issue_format.h"
#include "app/places.h"
#include "app/speech.h"

namespace app {

QEXTYPE* QEXARRAY = nullptr;
TITLETYPE* TITLEARRAY = nullptr;
TITLEINDEXTYPE* TITLEARRAYINDEX = nullptr;
TITLEPROMPTTYPE* TITLEARRAYPROMPT = nullptr;
uint16_t LISTWIDTH = 0;
uint16_t TOTALPICKS = 0;
uint16_t STARTLINE = 0;
uint8_t UPPERLEFT = 0;
host::files::TextFile FILEVAR;
uint16_t TOTALLINES = 0;
uint16_t K = 0;
uint16_t CHOICE = 0;
util::Array1<util::HEAPSTRING, MAXLINES> S{};
std::string INPUT;
std::string FILETOREAD;
bool NOTENOUGHMEMORY = false;

std::string issueFileName() { return ISSUEFILENAME(FILETOREAD); }

void resetState() {
    resetViewerFind();
    resetArchiveSearch();
    resetPlaces();
    resetSpeech();
    QEXARRAY = nullptr;
    TITLEARRAY = nullptr;
    TITLEARRAYINDEX = nullptr;
    TITLEARRAYPROMPT = nullptr;
    LISTWIDTH = TOTALPICKS = STARTLINE = 0;
    UPPERLEFT = 0;
    FILEVAR.close();
    TOTALLINES = K = CHOICE = 0;
    // Clears the whole array because TOTALLINES is already 0 here, which would also make
    // DISPOSELINES do nothing; to return the lines to the heap, call that before resetState.
    for (auto& line : S.items) line = nullptr;
    INPUT.clear();
    FILETOREAD.clear();
    NOTENOUGHMEMORY = false;
    LOADGIVENUP = false;
}

}  // namespace app
