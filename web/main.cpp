// The browser edition: the reader on the web host.
#include "app/flow.h"
#include "host/web/web_host.h"

int main() { return host::web::run(app::QUILLORY); }
