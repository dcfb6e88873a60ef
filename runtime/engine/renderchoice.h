// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace runtime {

// How the engines of this process draw their frames: on the processor into the frame the
// control paints (the default), or with OpenGL on a context of their own, read back into
// that same kind of frame.
enum class RenderPath { Software, OpenGL };

// The path, chosen once per process before the first engine starts and logged with its
// reason. KESTROW_RENDERER, or else the renderer setting, forces one ("software" or
// "opengl"); otherwise OpenGL is taken only on X11 or Wayland, only where the machine has a
// graphics device, and only where a context can be made current on an offscreen surface and
// its renderer is hardware. Forced OpenGL still needs the context. A value that names neither
// path leaves the choice to the program, and is warned of once with the path taken.
RenderPath ChosenRenderPath();

// The "renderer" of the user's settings, handed down by whoever read them, before the first
// engine starts; without it, only KESTROW_RENDERER forces a path. Once the path is chosen, it
// stays.
void UseRendererSetting(const QString &value);

// OpenGL failed after it was chosen: every engine renders in software from now on.
void AbandonOpenGL(const QString &why);

// Whether an OpenGL renderer's name is one of the rasterisers that run on the processor.
bool IsSoftwareRenderer(const QString &renderer);

} // namespace runtime
