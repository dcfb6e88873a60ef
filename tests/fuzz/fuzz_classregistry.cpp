// SPDX-License-Identifier: GPL-3.0-or-later
// The class registry reader over any text, and the round trip of a module's name: whatever
// bytes a module path holds (short of a line break, a '#' or blanks at its ends), the entry
// written for it gives it back.

#include "classregistry.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr char kClassId[] = "{D27CDB6E-AE6D-11CF-96B8-444553540000}";
const std::string kDir = "/opt/k\xbc/";

bool Blank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string module = input.ConsumeRandomLengthString(256);
    const std::string registry = input.ConsumeRemainingBytesAsString();

    // Any text: a module found is a path, absolute where the folder is.
    if (const auto found = platform::FindRegisteredModule(registry, kClassId, kDir))
        if (found->empty() || found->front() != '/')
            std::abort();

    // The entry for a module name that a registry line can hold, after any other text.
    if (module.empty() || module.find_first_of("\n#") != std::string::npos ||
        Blank(module.front()) || Blank(module.back()))
        return 0;
    const std::string other = registry.substr(0, registry.find(kClassId));
    const std::string written = other + "\n" + kClassId + " = " + module + "\n";
    const auto read = platform::FindRegisteredModule(written, kClassId, kDir);
    const bool anotherEntry = platform::FindRegisteredModule(other, kClassId, kDir).has_value();
    const std::string expected = module.front() == '/' ? module : kDir + module;
    if (!anotherEntry && read != expected)
        std::abort();
    return 0;
}
