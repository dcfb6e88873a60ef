// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace runtime {

// The version a runtime module reports. The major number is chosen when a module is built;
// everything else in the runtime is the same for every version.
struct RuntimeVersion {
    int major = 0;
    int minor = 0;

    // The major version in the high 16 bits, the minor version in the low 16 bits.
    int packed() const { return (major << 16) | (minor & 0xFFFF); }
    QString text() const { return QStringLiteral("%1.%2").arg(major).arg(minor); }
};

} // namespace runtime
