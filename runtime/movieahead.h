// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace runtime {

// Starts an engine on the video of a player URL that the host expects to load into its first
// control, while the host goes on building its window: the engine opens the file paused, with
// no picture shown and no sound heard, and waits in the session's engine shelf for the control
// that loads that URL. Nothing else changes: a file that cannot be opened starts nothing, and
// the control that loads it fails as it would have; an engine no control takes plays nothing.
// GUI thread only.
void StartMovieAhead(const QString &playerUrl);

} // namespace runtime
