#pragma once
// A vertical pick list in a framed window: items from an item function, a bar moved
// by commands, paging, the more indicator and a per-move hook.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "pick/commands.h"
#include "screen/windows.h"

namespace pick {

enum PICKCOLORTYPE : uint8_t {
    WINDOWATTR = 0, FRAMEATTR = 1, HEADERATTR = 2, SELECTATTR = 3,
    ALTNORMAL = 4, ALTHIGH = 5, UNPICKABLEATTR = 6,
};
using PICKCOLORARRAY = std::array<uint8_t, 7>;

enum PICKORIENTTYPE : uint8_t { PICKORIENTNONE = 0, PICKVERTICAL = 1 };
enum SRCHTYPE : uint8_t { NOPICKSRCH = 0, STRINGPICKSRCH = 1 };

using ITEMFUNC = std::string (*)(uint16_t item);
using USERPROC = void (*)(uint16_t item);
using SRCHFUNC = bool (*)(char ch, uint16_t& item);

// Settings, carried from list to list.
extern uint16_t PICKMINROWS;
extern uint16_t PICKMAXROWS;
extern uint8_t PICKMATRIX;
extern bool PICKSTICK;
extern bool PICKMORE;
extern bool PICKALTERPAGEROW;
extern SRCHTYPE PICKSRCH;
extern uint8_t SRCHSTART;
extern bool PICKSRCHSTAT;
extern bool HIDECURSOR;
extern bool PICKMOUSESCROLL;
extern bool PICKMOUSEPAGE;
extern bool PICKMOUSEENABLED;
extern uint8_t PREVSLID;

// Hooks and results.
extern KEYFUNC PICKKEYPTR;
extern USERPROC PICKUSERPTR;
extern SRCHFUNC PICKSRCHPTR;
extern uint8_t PICKCMDNUM;
extern char PICKCHAR;

void SETVERTICALPICK();
bool PICKWINDOW(ITEMFUNC items, uint16_t count, uint8_t left, uint8_t top, uint8_t right,
                uint8_t bottom, bool framed, PICKCOLORARRAY colors, std::string_view header,
                uint16_t& choice);
void PICKBAR(screen::WINDOWPTR window, ITEMFUNC items, uint16_t count, PICKCOLORARRAY colors,
             bool erase, uint16_t& choice, uint16_t& first);

// Where the running list shows: its entries' cells (1-based, inclusive) and the bar's
// row, for a hook that tells others what the list shows.
struct PICKSHOWN {
    uint8_t left, top, right, bottom, barRow;
};
PICKSHOWN PICKSHOWING();

void resetPickSettings();  // the settings alone back to their initial values
void resetPickWindow();    // initial settings, no layout, default hooks
void startPick();        // default key function and search routine

}  // namespace pick
