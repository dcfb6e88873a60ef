#pragma once

#include <string>

class QWidget;

namespace platform {

inline constexpr int SW_SHOWNORMAL = 1;

// Opens a file the desktop's way with the verb "open": an executable file is started as a
// detached process, any other file goes to the desktop's opener. The path is passed as one
// argument, never through a shell. Returns whether the request could be made.
bool ShellExecute(QWidget *owner, const char *verb, const std::string &file,
                  const std::string &parameters, const std::string &directory, int showCommand);

} // namespace platform
