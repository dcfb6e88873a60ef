// SPDX-License-Identifier: GPL-3.0-or-later
// The module's exported entry points: the control's creation, and the movie the host expects
// to load first. This file alone knows the version the module reports: each module built from
// the runtime compiles it with its own major version.

#include "movieahead.h"
#include "playercontrol.h"

#ifndef KESTROW_RUNTIME_VERSION_MAJOR
#error "KESTROW_RUNTIME_VERSION_MAJOR must be defined by the build"
#endif

namespace {

constexpr runtime::RuntimeVersion kVersion{KESTROW_RUNTIME_VERSION_MAJOR, 0};

} // namespace

KESTROW_CONTROL_EXPORT platform::OleControl *kestrow_create_control(const char *classId,
                                                                    QWidget *owner) {
    // Nothing may unwind into the host through a C entry point.
    try {
        return runtime::CreatePlayerControl(classId, owner, kVersion);
    } catch (...) {
        return nullptr;
    }
}

KESTROW_CONTROL_EXPORT void kestrow_expect_movie(const char *classId, const QString *playerUrl) {
    try {
        if (classId && playerUrl && runtime::SameClass(classId))
            runtime::StartMovieAhead(*playerUrl);
    } catch (...) {
        // A start ahead that fails is no start ahead: the control starts its engine itself.
    }
}
