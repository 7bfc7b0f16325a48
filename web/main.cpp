// The browser edition: the reader on the web host. The page passes its address's
// place as --open; anything else the page never sends is ignored.
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/flow.h"
#include "app/places.h"
#include "host/web/web_host.h"

int main(int argc, char* argv[]) {
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const app::CommandLine line = app::parseCommandLine(arguments);
    if (line.action == app::CommandAction::Run) {
        app::OPENISSUE = line.openIssue;
        app::OPENLINE = line.openLine;
    }
    return host::web::run(app::QUILLORY);
}
