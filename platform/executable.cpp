// SPDX-License-Identifier: GPL-3.0-or-later
#include "executable.h"

#include <filesystem>
#include <system_error>

namespace platform {

// Reads the /proc/self/exe link on the first call and keeps the answer, empty on failure, for
// ExecutableDir to cut.
const std::string &ExecutableFileName() {
    static const std::string name = [] {
        std::error_code ec;
        auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
        return ec ? std::string() : path.string();
    }();
    return name;
}

std::string ExecutableDir() {
    const std::string &name = ExecutableFileName();
    const auto slash = name.rfind('/');
    // "/opt/app/run" gives "/opt/app/", ready to prefix a file name.
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

} // namespace platform
