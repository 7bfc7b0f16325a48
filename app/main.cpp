#include <cerrno>
#include <cstdio>
#include <new>

#include "app/command_line.h"
#include "app/flow.h"
#include "host/machine.h"
#include "host/terminal/terminal_host.h"

int main(int argc, char* argv[]) {
    // Messages name the program as the manual does, whatever name or link started it;
    // the terminal host's come through glibc's name of the program.
    static char name[] = "quillory";
    program_invocation_name = program_invocation_short_name = name;
    // A shortage from here on is error 203, never an abort: throwing itself needs memory.
    host::guardMemory();
    try {
        // The command line is settled, and DIR entered, before the terminal is touched.
        if (const auto status = app::actOnCommandLine(argc, argv, stdout, stderr)) return *status;
        return host::terminal::run(app::QUILLORY);
    } catch (const std::bad_alloc&) {
        // Before the terminal was taken, or after it was given back.
        std::fputs("quillory: not enough memory\n", stderr);
        return host::ERROR_HEAP_OVERFLOW;
    }
}
