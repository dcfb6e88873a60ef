// SPDX-License-Identifier: GPL-3.0-or-later
#include "classregistry.h"

#include "filereading.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

// Finds the module for a class id in a text registry. RegisteredModule loads the file whole,
// within its size limit, and FindRegisteredModule walks the text line by line, narrowing views of
// it without copying. Only the path it returns is a string of its own.
std::string_view Trimmed(std::string_view text) {
    const auto blank = [](char c) {
        return std::isspace(static_cast<unsigned char>(c)) != 0;
    };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool SameId(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

std::optional<std::string> FindRegisteredModule(std::string_view registry, std::string_view classId,
                                                const std::string &dir) {
    while (!registry.empty()) {
        // With no newline left, find gives npos and the minimum makes the rest of the text the
        // last line.
        const std::size_t end = std::min(registry.find('\n'), registry.size());
        std::string_view line = registry.substr(0, end);
        // Removing more than the view holds is undefined, and end + 1 is one too many when the
        // last line has no newline.
        registry.remove_prefix(std::min(end + 1, registry.size()));

        line = line.substr(0, line.find('#'));
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos || !SameId(Trimmed(line.substr(0, eq)), classId))
            continue;
        const std::string_view module = Trimmed(line.substr(eq + 1));
        // An entry without a module does not end the search: a later line for the same id can
        // still match.
        if (module.empty())
            continue;
        return module.front() == '/' ? std::string(module) : dir + std::string(module);
    }
    return std::nullopt;
}

std::optional<std::string> RegisteredModule(std::string_view classId, const std::string &dir) {
    const auto text = ReadRegularFile((dir + kClassRegistryFile).c_str(), kMaxClassRegistrySize);
    if (!text)
        return std::nullopt;
    return FindRegisteredModule(std::string_view(text->constData(), text->size()), classId, dir);
}

} // namespace platform
