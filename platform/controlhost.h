#pragma once

#include "olecontrol.h"

#include <memory>

class QWidget;

namespace platform {

// Name of the class registry, a text file in the executable's directory. Each line maps a
// class id to the control module that serves it:
//     {D27CDB6E-AE6D-11CF-96B8-444553540000} = libkestrowplayer.so
// A relative module path is taken from the registry's own directory; '#' starts a comment.
inline constexpr char kClassRegistryFile[] = "kestrow-classes.conf";

// Creates an instance of the control registered for classId, its window a hidden child of
// owner. Throws EOleSysError when the class is not registered, its module will not load or
// the module refuses to create it. Loaded modules stay loaded for the life of the process.
std::unique_ptr<OleControl> CreateOleControl(const char *classId, QWidget *owner);

// Starts loading the module registered for classId on a thread of its own, so that the first
// CreateOleControl finds it loaded. A module with many libraries behind it takes a good part
// of a second to load on a slow machine; this lets that overlap the program's start.
void PreloadOleControl(const char *classId);

} // namespace platform
