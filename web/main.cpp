// The browser edition: the reader on the web host. The page passes its address's
// place as the one argument "--open=N[:LINE]"; anything else is ignored.
#include <string_view>

#include "app/command_line.h"
#include "app/flow.h"
#include "app/places.h"
#include "host/web/web_host.h"

int main(int argc, char* argv[]) {
    constexpr std::string_view OPEN = "--open=";
    const std::string_view argument = argc > 1 ? argv[1] : "";
    if (argument.starts_with(OPEN)) app::parseOpenPlace(argument.substr(OPEN.size()), app::OPENISSUE, app::OPENLINE);
    return host::web::run(app::QUILLORY);
}
