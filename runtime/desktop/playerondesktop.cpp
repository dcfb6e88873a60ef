// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/playerondesktop.h"

#include "desktop/mprisservice.h"
#include "player/movieplayer.h"

namespace runtime {

// Registers one player with the media controls and holds the screen awake while it plays. Reading
// the state once after connecting catches a player that is already playing, for which no signal
// would come.
PlayerOnDesktop::PlayerOnDesktop(MoviePlayer &player, QWidget &view, MprisService &mediaControls,
                                 ScreenAwake &screenAwake)
    : QObject(&view)
    , view_(view)
    , screenAwake_(screenAwake) {
    mediaControls.follow(&player, &view);
    connect(&player.model(), &PlaybackModel::playingChanged, this, &PlayerOnDesktop::followPlaying);
    followPlaying(player.model().playing());
}

void PlayerOnDesktop::followPlaying(bool playing) {
    if (playing)
        awake_.emplace(screenAwake_, &view_);
    else
        awake_.reset();
}

} // namespace runtime
