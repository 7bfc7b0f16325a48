/*
 * Declares the calls that make, show, erase and dispose of windows, and the records that describe
 * one. Callers hold a window as an untyped WINDOWPTR, which MAKEWINDOW hands back through its
 * reference parameter and the later calls take or return. SAVEWINDOW and RESTOREWINDOW need no
 * window, just a rectangle and a buffer. CURRENTWINDOW and the settings beside it are globals, so
 * a change to one reaches all callers.
 */
#pragma once
// Framed windows: a frame around a cleared interior that becomes the current text
// window while displayed; displayed windows form a stack.
#include <cstdint>
#include <string_view>

namespace screen {

// The values run from 0 to 5, exactly the valid indexes of a FRAMEARRAY, so a seventh needs a
// longer array.
enum FRAMECHARTYPE : uint8_t { ULEFT = 0, LLEFT = 1, URIGHT = 2, LRIGHT = 3, HORIZ = 4, VERT = 5 };
using FRAMEARRAY = char[6];
using BUFP = uint8_t*;

extern FRAMEARRAY FRAMECHARS;

struct SAVEREC {
    uint16_t WMIN, WMAX;
    uint8_t CS, CE, CX, CY;
    uint8_t ATTR;
};

struct WINDRAWREC {
    bool FRAMED, EXPLODING, SHADOWED, NOISY;
    uint16_t EXPLODELAY;
    uint8_t SHADOWM, SATTR;
    BUFP SHADOWS;
    uint16_t SHADOWSIZE;
    uint8_t XL1, YL1, XH1, YH1;
    uint8_t FATTR, WATTR, HATTR;
    BUFP COVERS;
    uint16_t BUFSIZE;
};

struct WINDOWREC {
    WINDRAWREC DRAW;
    uint8_t XL, YL, XH, YH;
    char* HEADERP;
    FRAMEARRAY FRAME;
    SAVEREC CURRENT, PREVIOUS;
    BUFP HOLDS;
    bool CLEAR, SAVE, ACTIVE, DISPLAYEDONCE;
    FRAMEARRAY UFRAME;
    uint8_t UFATTR, UHATTR;
    bool FRAMEDIFF;
};

using WINDOWP = WINDOWREC*;
using WINDOWPTR = void*;

extern WINDOWPTR CURRENTWINDOW;
extern bool EXPLODE, SHADOW, MAPCOLORS;
extern bool SOUNDFLAGW;
extern uint16_t EXPLODEDELAY;

bool MAKEWINDOW(WINDOWPTR& window, uint8_t left, uint8_t top, uint8_t right, uint8_t bottom,
                bool framed, bool clear, bool save, uint8_t windowAttr, uint8_t frameAttr,
                uint8_t headerAttr, std::string_view header);
bool DISPLAYWINDOW(WINDOWPTR window);
WINDOWPTR ERASETOPWINDOW();
void DISPOSEWINDOW(WINDOWPTR window);
void FRAMEWINDOW(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t frameAttr,
                 uint8_t headerAttr, std::string_view header);
// The buffer pointer goes by reference, so the call can change the caller's own pointer.
bool SAVEWINDOW(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, bool allocate, BUFP& buffer);
void RESTOREWINDOW(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, bool deallocate, BUFP& buffer);
void MOVESCREEN(const uint8_t* source, uint8_t* destination, uint16_t count);
uint8_t MAPCOLOR(uint8_t attr);

void resetWindows();  // empty stack; the blocks are the heap's, reset with it

}  // namespace screen
