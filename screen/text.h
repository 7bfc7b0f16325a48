#pragma once
// The 80 by 25 text screen: direct cell writes, rectangles and boxes, centred text,
// the current text window with console output, the cursor, blink and border, and
// the display facts found at start. Columns and rows are 1-based, column first.
#include <cstdint>
#include <string>
#include <string_view>

namespace screen {

enum : uint8_t {
    BLACK = 0, BLUE = 1, GREEN = 2, CYAN = 3, RED = 4, MAGENTA = 5, BROWN = 6, LIGHTGRAY = 7,
    DARKGRAY = 8, LIGHTBLUE = 9, LIGHTGREEN = 10, LIGHTCYAN = 11, LIGHTRED = 12,
    LIGHTMAGENTA = 13, YELLOW = 14, WHITE = 15, BLINK = 128,
};

enum : uint8_t { BW40 = 0, CO40 = 1, BW80 = 2, CO80 = 3, MONO = 7 };

enum DISPLAYTYPE : uint8_t { MONOHERC = 0, CGA = 1, MCGA = 2, EGA = 3, VGA = 4, PGC = 5 };
enum HERCCARDTYPE : uint8_t { HERCNONE = 0, HERCPLAIN = 1, HERCPLUS = 2, HERCINCOLOR = 3 };

constexpr uint8_t MAXSCREENSTR = 80;

extern uint8_t CURRENTMODE;
extern uint16_t SCREENWIDTH;
extern uint16_t SCREENHEIGHT;
extern uint8_t CURRENTPAGE;
extern DISPLAYTYPE CURRENTDISPLAY;
extern HERCCARDTYPE WHICHHERC;
extern uint16_t BASEOFSCREEN;
extern uint8_t TEXTATTR;
extern uint8_t NORMALATTR;
extern uint16_t WINDMIN;
extern uint16_t WINDMAX;
extern char TEXTCHAR;
extern int32_t SPEED;

uint8_t ATTR(uint8_t foreground, uint8_t background);
void FASTWRITE(uint8_t column, uint8_t row, uint8_t attr, std::string_view text);
void FASTWRITE(std::string_view text, uint8_t row, uint8_t column, uint8_t attr);
void PLAINWRITE(uint8_t column, uint8_t row, std::string_view text);
void WRITEAT(uint8_t column, uint8_t row, uint8_t foreground, uint8_t background, std::string_view text);
void WRITECENTER(uint8_t row, uint8_t foreground, uint8_t background, std::string_view text);
void ATTRIB(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t foreground, uint8_t background);
std::string REPLICATE(uint8_t count, char ch);
void CLEARTEXT(int x1, int y1, int x2, int y2, uint8_t foreground, uint8_t background);
void FILLSCREEN(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t foreground, uint8_t background, char ch);
void BOX(int x1, int y1, int x2, int y2, uint8_t foreground, uint8_t background, int style);
void FBOX(int x1, int y1, int x2, int y2, uint8_t foreground, uint8_t background, int style);
void WINDOW(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2);
void CLRSCR();
void GOTOXYABS(uint8_t column, uint8_t row);
uint8_t WHEREXABS();
uint8_t WHEREYABS();
uint16_t WHEREXY();
void SETCURSORSIZE(uint8_t startLine, uint8_t endLine);
uint8_t CURSORSTARTLINE();
uint8_t CURSORENDLINE();
uint16_t CURSORTYPESL();
void HIDDENCURSOR();
void GETCURSORSTATE(uint16_t& position, uint16_t& shape);
void RESTORECURSORSTATE(uint16_t position, uint16_t shape);
void FINDCURSOR(uint8_t& column, uint8_t& row, uint8_t& top, uint8_t& bottom);
void POSCURSOR(uint8_t column, uint8_t row);
void SIZECURSOR(uint8_t top, uint8_t bottom);
void ONCURSOR();
void SETBLINK(bool on);
void SETCRTBORDER(uint8_t attr);

// Console output: the standard output file drawn at the cursor in TEXTATTR, inside
// the current text window. A pending break is acted on after each write.
void WRITE(std::string_view text);
void WRITELN(std::string_view text);

void resetTextScreen();  // initial values
void startTextScreen();  // detection at start, from the host's display facts

}  // namespace screen
