/*
 * Answers whether a name exists by handing it straight to the host's directory search.
 */
#include "util/files.h"

#include "host/files.h"

namespace util {

bool EXIST(std::string_view name) { return host::files::entryExists(name); }

}  // namespace util
