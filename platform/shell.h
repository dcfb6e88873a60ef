// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

class QWidget;

namespace platform {

inline constexpr int SW_SHOWNORMAL = 1;

// Opens a file the desktop's way with the verb "open": an executable file is started as a
// detached process with the parameters as its arguments, any other file or a URL goes to the
// desktop's opener (xdg-open). A relative path is taken from directory, or from the current
// one when directory is empty; directory is also the started program's working directory.
// Nothing passes through a shell's word splitting. Returns whether the request could be
// made: false for another verb or a local file that does not exist. Owner and the show
// command are accepted for the caller's sake; windows decide their own placement here.
bool ShellExecute(QWidget *owner, const char *verb, const std::string &file,
                  const std::string &parameters, const std::string &directory, int showCommand);

} // namespace platform
