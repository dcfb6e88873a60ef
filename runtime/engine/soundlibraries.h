// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace runtime {

// Keeps the sound libraries the engine opens from writing to the program's standard error.
// Without a sound device they explain at length, on every start, why each output failed
// (ALSA's configuration, PipeWire's client file); the engine's own account of it is what the
// player shows. ALSA's messages go to the runtime's log instead; PipeWire is told to stay
// quiet unless the user asked it for its log. Call on the GUI thread before the first engine
// starts; later calls do nothing.
void QuietSoundLibraries();

} // namespace runtime
