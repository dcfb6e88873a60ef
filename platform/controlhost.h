// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "olecontrol.h"

#include <memory>

class QWidget;

namespace platform {

// Creates an instance of the control registered for classId, its window a hidden child of
// owner. Throws EOleSysError when the class is not registered, its module will not load or
// the module refuses to create it. Loaded modules stay loaded for the life of the process.
std::unique_ptr<OleControl> CreateOleControl(const char *classId, QWidget *owner);

// Starts loading the module registered for classId on a thread of its own, so that the first
// CreateOleControl finds it loaded. A module with many libraries behind it takes a good part
// of a second to load on a slow machine; this lets that overlap the program's start. With a
// movie URL, the module is told of it on the GUI thread as soon as it is loaded (and before
// the first CreateOleControl returns), for it to start on that movie ahead (ExpectMovieFn).
void PreloadOleControl(const char *classId, const QString &expectedMovieUrl = QString());

} // namespace platform
