#include <cstdio>

#include "app/command_line.h"
#include "app/flow.h"
#include "host/terminal/terminal_host.h"

int main(int argc, char* argv[]) {
    // The command line is settled, and DIR entered, before the terminal is touched.
    if (const auto status = app::actOnCommandLine(argc, argv, stdout, stderr)) return *status;
    return host::terminal::run(app::QUILLORY);
}
