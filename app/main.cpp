#include "host/terminal/terminal_host.h"

namespace {
int reader() { return 0; }
}  // namespace

int main() { return host::terminal::run(reader); }
