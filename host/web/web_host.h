#pragma once
// The machine in a web browser: the page draws the cells on a canvas and queues the
// keyboard and mouse events; the program waits by yielding to the browser.
namespace host::web {

// Installs the browser backend (a colour VGA with a mouse) and runs `program`. The
// page has put the issue files into the working directory before this is called.
int run(int (*program)());

}  // namespace host::web
