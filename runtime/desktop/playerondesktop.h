// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "desktop/screenawake.h"

#include <QObject>

#include <optional>

namespace runtime {

class MoviePlayer;
class MprisService;

// One control's player as the desktop sees it: described on the media controls, and the
// screen kept awake while its movie plays. The control makes one for its player and the view
// it shows in, as a child of the view, and hands it the process's parts; the player knows
// nothing of the desktop. GUI thread only.
class PlayerOnDesktop : public QObject {
    Q_OBJECT
public:
    PlayerOnDesktop(MoviePlayer &player, QWidget &view, MprisService &mediaControls,
                    ScreenAwake &screenAwake);

private:
    void followPlaying(bool playing);

    QWidget &view_;
    ScreenAwake &screenAwake_;
    std::optional<ScreenAwake::Hold> awake_;
};

} // namespace runtime
