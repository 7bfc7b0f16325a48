#include "app/flow.h"
#include "host/terminal/terminal_host.h"

int main() { return host::terminal::run(app::QUILLORY); }
