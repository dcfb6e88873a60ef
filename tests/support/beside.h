// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Lays out the files a program finds beside its executable, so that a test can give it no
// player runtime, an old one or the real one by files alone.

#include "facts.h"

#include <QString>

namespace beside {

// The class id under which the player control is registered.
inline constexpr auto &kPlayerClassId = facts::kPlayerClassId;

// The real player runtime in the build's runnable tree, and one that says it is version 9.
QString RealRuntime();
QString Version9Runtime();
// A runtime module the tests build, by the name of its folder (e.g. "v9").
QString TestModule(const char *name);

// Writes dir's class registry so that the player control's class is served by module;
// an empty module leaves dir with no registry at all.
void RegisterRuntime(const QString &dir, const QString &module);

// Copies the player movie into dir.
void PlacePlayerMovie(const QString &dir);

// Makes dir a copy of the runnable tree (the executable, the player movie and the
// translations) with its own registry pointing at module (none when empty). Returns the
// executable's path.
QString MakeProgramTree(const QString &dir, const QString &module);

// The runnable tree's folder of translations.
QString Translations();

// A fixture clip by name.
QString Fixture(const char *name);

// The folder of the running test program, where it lays out what its program finds beside
// the executable.
QString TestDir();

} // namespace beside
