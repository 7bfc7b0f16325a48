#include "app/places.h"

#include <charconv>

#include "app/state.h"
#include "app/viewer.h"
#include "host/keyboard.h"
#include "host/page.h"
#include "input/keyboard.h"
#include "util/strings.h"

namespace app {

uint16_t OPENISSUE = 0;
uint16_t OPENLINE = 0;

namespace {

bool articleMenuOpen = false;  // the viewer was reached from an article menu
uint16_t walkingTo = 0;        // the line the walk still has to reach, 0 for none

// The article a user would open to read `line`: the one starting nearest before it,
// or the first when every article starts after it.
uint16_t articleHolding(uint16_t line) {
    uint16_t best = 0;
    for (uint16_t item = 1; item <= TOTALPICKS; ++item) {
        const uint16_t start = (*TITLEARRAYINDEX)[item];
        if (start <= line && (best == 0 || start > (*TITLEARRAYINDEX)[best])) best = item;
    }
    return best != 0 ? best : 1;
}

uint16_t issueShown() {
    uint16_t issue = 0;
    std::from_chars(FILETOREAD.data(), FILETOREAD.data() + FILETOREAD.size(), issue);
    return issue;
}

}  // namespace

void tellIssueMenu() {
    articleMenuOpen = false;
    host::page::tellPlace({});
}

void tellArticleMenu() {
    articleMenuOpen = true;
    host::page::tellPlace({issueShown(), 0, {}});
}

void tellViewer(uint16_t first) {
    host::page::Place place{issueShown(), first, {}};
    if (articleMenuOpen && CHOICE >= 1 && CHOICE <= TOTALPICKS) place.title = util::TRIM((*TITLEARRAY)[CHOICE].str());
    host::page::tellPlace(place);
}

void openIssue() {
    walkingTo = 0;
    if (OPENISSUE >= 1 && OPENISSUE <= ISSUES) {
        CHOICE = OPENISSUE;
        // The key that ended the opening screen is still waiting: it only went on.
        host::keyboard::clear();
        host::keyboard::push(input::KEY_ENTER);
        // An article menu comes next, or the viewer: either way the line is walked to.
        walkingTo = OPENLINE;
    }
    OPENISSUE = OPENLINE = 0;
}

void tellFoundList() {
    articleMenuOpen = false;
    host::page::tellPlace({0, 0, {}, true});
}

void openArticle() {
    const host::page::Place coming = host::page::takeComingPlace();
    if (walkingTo == 0 && coming.issue == issueShown() && coming.line != 0 && TOTALPICKS != 0) {
        CHOICE = articleHolding(coming.line);
        return;
    }
    if (walkingTo == 0 || TOTALPICKS == 0) return;
    CHOICE = articleHolding(walkingTo);
    host::keyboard::push(input::KEY_ENTER);
}

uint16_t openLine(uint16_t first) {
    if (walkingTo == 0 || first == 0) return first;
    const uint16_t line = walkedFirstLine(first, walkingTo);
    walkingTo = 0;
    return line;
}

void resetPlaces() {
    OPENISSUE = OPENLINE = 0;
    articleMenuOpen = false;
    walkingTo = 0;
    host::page::setComingPlace({});
}

}  // namespace app
