// The reader on a pseudo-terminal whose terminal is libvterm: libvterm takes every
// byte the reader writes and keeps the screen, and its answers (the status request
// after each frame, the cursor report of the start's REP probe) go back to the reader,
// as a terminal's would. libvterm repeats a glyph by REP, so this is the reader
// under xterm-256color on a terminal that honours it.
//
// Usage: vterm_run READER DIR STEP...
//   STEP is KEYS=TEXT: send KEYS (C escapes: \e, \r), then wait until TEXT is on the
//   screen and nothing more comes for 300 ms. Prints "bytes N" for each step (what the
//   reader wrote from the keys on), then the screen's 25 rows.
// Exits 1 when a TEXT never shows (10 s).
#include <pty.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int ROWS = 25, COLUMNS = 80;

int master = -1;

void answer(const char* bytes, size_t length, void*) {
    while (length > 0) {
        const ssize_t wrote = write(master, bytes, length);
        if (wrote <= 0) return;
        bytes += wrote;
        length -= static_cast<size_t>(wrote);
    }
}

std::string unescape(const std::string& text) {
    std::string out;
    for (size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '\\' || at + 1 == text.size()) {
            out += text[at];
            continue;
        }
        const char next = text[++at];
        out += next == 'e' ? '\033' : next == 'r' ? '\r' : next;
    }
    return out;
}

std::string rowText(VTermScreen* screen, int row) {
    std::string text;
    for (int column = 0; column < COLUMNS; ++column) {
        VTermScreenCell cell;
        vterm_screen_get_cell(screen, VTermPos{row, column}, &cell);
        const uint32_t ch = cell.chars[0] == 0 ? ' ' : cell.chars[0];
        if (ch < 0x80) {
            text += static_cast<char>(ch);
        } else if (ch < 0x800) {
            text += static_cast<char>(0xC0 | ch >> 6), text += static_cast<char>(0x80 | (ch & 0x3F));
        } else {
            text += static_cast<char>(0xE0 | ch >> 12), text += static_cast<char>(0x80 | (ch >> 6 & 0x3F));
            text += static_cast<char>(0x80 | (ch & 0x3F));
        }
    }
    return text;
}

bool screenHas(VTermScreen* screen, const std::string& text) {
    for (int row = 0; row < ROWS; ++row) {
        if (rowText(screen, row).find(text) != std::string::npos) return true;
    }
    return false;
}

// Feeds what comes to libvterm until `text` shows and 300 ms pass quietly; the bytes.
long settle(VTerm* vt, VTermScreen* screen, const std::string& text) {
    using Clock = std::chrono::steady_clock;
    long bytes = 0;
    const auto limit = Clock::now() + std::chrono::seconds(10);
    for (;;) {
        pollfd ready{master, POLLIN, 0};
        if (poll(&ready, 1, 300) > 0) {
            char buffer[65536];
            const ssize_t got = read(master, buffer, sizeof buffer);
            if (got <= 0) return -1;
            bytes += got;
            vterm_input_write(vt, buffer, static_cast<size_t>(got));
        } else if (screenHas(screen, text)) {
            return bytes;
        }
        if (Clock::now() > limit) return -1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: vterm_run READER DIR STEP...\n");
        return 2;
    }
    winsize size{};
    size.ws_row = ROWS;
    size.ws_col = COLUMNS;
    const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid == 0) {
        if (chdir(argv[2]) != 0) _exit(127);
        setenv("TERM", "xterm-256color", 1);
        setenv("LC_ALL", "C.UTF-8", 1);
        execl(argv[1], argv[1], static_cast<char*>(nullptr));
        _exit(127);
    }
    VTerm* vt = vterm_new(ROWS, COLUMNS);
    vterm_set_utf8(vt, 1);
    vterm_output_set_callback(vt, answer, nullptr);
    VTermScreen* screen = vterm_obtain_screen(vt);
    vterm_screen_reset(screen, 1);
    int status = 0;
    for (int step = 3; step < argc; ++step) {
        const std::string keysAndText = argv[step];  // KEYS=TEXT: the keys, and the text they bring
        const size_t split = keysAndText.find('=');
        const std::string keys = unescape(keysAndText.substr(0, split)), text = keysAndText.substr(split + 1);
        answer(keys.data(), keys.size(), nullptr);
        const long bytes = settle(vt, screen, text);
        if (bytes < 0) {
            std::fprintf(stderr, "vterm_run: \"%s\" never showed\n", text.c_str());
            status = 1;
            break;
        }
        std::printf("bytes %ld\n", bytes);
    }
    for (int row = 0; row < ROWS; ++row) std::printf("%s\n", rowText(screen, row).c_str());
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    vterm_free(vt);
    return status;
}
