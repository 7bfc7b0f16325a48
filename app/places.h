#pragma once
// The places a reader would name: the issue menu, an issue's article menu, and a line
// of an issue at the top of the viewer's page. The screens say where they are, for the
// page's address and title. A start place (--open, or the page's address) is walked
// to through the screens themselves: each menu opens with its bar on the way there and
// an Enter waiting, so the bars and the page are those a user would have reached.
#include <cstdint>

namespace app {

// The start place, taken when the issue menu first opens: OPENISSUE 0 is none (as is
// an issue the menu does not offer), OPENLINE 0 is the article menu (or, for an issue
// without one, its first page).
extern uint16_t OPENISSUE;
extern uint16_t OPENLINE;

void tellIssueMenu();
void tellArticleMenu();
void tellViewer(uint16_t first);
void tellFoundList();

// The walk, one step before each screen: the issue menu, the article menu, the viewer
// (given the first line the screen before chose; returns the one to show). Without a
// walk, an article menu the page's Forward opens has its bar where the user left it.
void openIssue();
void openArticle();
uint16_t openLine(uint16_t first);

void resetPlaces();

}  // namespace app
