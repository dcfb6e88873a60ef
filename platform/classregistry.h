// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Name of the class registry, a text file in the executable's directory. Each line maps a
// class id to the control module that serves it:
//     {D27CDB6E-AE6D-11CF-96B8-444553540000} = libkestrowplayer.so
// A relative module path is taken from the registry's own directory; '#' starts a comment.
inline constexpr char kClassRegistryFile[] = "kestrow-classes.conf";

// A registry is a few lines; one far larger than that is not read at all.
inline constexpr long long kMaxClassRegistrySize = 64 * 1024;

// The module that registry (the file's text) names for classId (matched without regard to
// case), the first entry that names one, as bytes: relative paths are taken from dir, which
// ends with '/'. Nothing when the class is not registered.
std::optional<std::string> FindRegisteredModule(std::string_view registry, std::string_view classId,
                                                const std::string &dir);

// The module registered for classId in the registry in dir (the executable's directory, as
// the file system knows it, ending with '/'). A registry that is missing, unreadable, not a
// regular file or too large registers nothing; reading it never waits.
std::optional<std::string> RegisteredModule(std::string_view classId, const std::string &dir);

} // namespace platform
