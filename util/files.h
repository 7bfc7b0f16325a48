#pragma once
#include <string_view>

namespace util {

// True when the directory search finds an entry of that name, whatever its kind
// (file, directory, hidden file, device). Nothing is opened.
bool EXIST(std::string_view name);

}  // namespace util
