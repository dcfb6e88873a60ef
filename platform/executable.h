// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace platform {

// The real path of the running executable (symbolic links resolved), as the bytes the file
// system knows it by (not always UTF-8).
const std::string &ExecutableFileName();

// The executable's directory: its real path up to and including the last "/".
std::string ExecutableDir();

} // namespace platform
