#pragma once
// Whether a terminal type reports the mouse the way we ask (xterm's modes 1000, 1003
// and the SGR form 1006). The console, plain VT terminals and dumb ones do not.
namespace host::terminal {

bool terminalHasMouse(const char* terminalType);

}  // namespace host::terminal
