#pragma once
// The machine in a web browser: the page draws the cells on a canvas and queues the
// keyboard and mouse events; the program waits by yielding to the browser.
namespace host::web {

// Installs the browser backend (a colour VGA with a mouse) and runs `program`. The
// page fetches each issue file into the working directory when the program first
// looks for it.
int run(int (*program)());

}  // namespace host::web
