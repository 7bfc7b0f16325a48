#pragma once
// Whole-screen pictures for tests that put a screen back: a busy pattern to draw over,
// and every row's text and attributes as one string, so a failure shows the rows that
// differ the way a person reads them.
#include <string>

#include "host/scripted/scripted_host.h"
#include "host/video.h"

// Every cell different from its neighbours in character and attribute.
inline void paintPattern() {
    for (int i = 0; i < host::SCREEN_CELLS; ++i)
        host::video::cells[i] = host::Cell{uint8_t('!' + i % 90), uint8_t(0x01 + i % 0xFE)};
}

inline std::string screenPicture() {
    std::string picture;
    for (int row = 1; row <= host::SCREEN_ROWS; ++row)
        picture += host::scripted::rowText(row) + " | " + host::scripted::rowAttrs(row) + "\n";
    return picture;
}
