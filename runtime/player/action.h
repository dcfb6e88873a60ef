// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace runtime {

// What the user asks of the player, whichever way it came: a key, the bar, the menu, a screen
// reader's action or the desktop's media controls. Every one of them is an Action sent to
// MoviePlayer::act(), the player's one way in; a new action is a kind here, a case there, and
// a row of the key table where a key asks for it.
enum class PlayerAction {
    TogglePause,
    Play,
    Pause,
    Stop,         // pauses at the start
    Rewind,       // to the start
    GoToFraction, // amount: the fraction of the duration, 0 the start and 1 the end
    SeekBy,       // amount: seconds, back when negative
    StepBy,       // amount: the player movie's seek steps, back when negative
    LargeStepBy,  // amount: its larger seek steps
    SeekTo,       // amount: seconds, landing exactly
    FrameStep,    // amount: 1 the next frame, -1 the one before; pauses first
    ScrubTo,      // amount: seconds, on a key frame: a drag of the seek bar goes on
    VolumeBy,     // amount: percent points; turning the sound up unmutes it
    SetVolume,    // amount: percent, a choice made at once
    SlideVolume,  // amount: percent, part of a gesture that settles when it ends or rests
    SettleVolume, // the gesture that changed the volume has ended
    ToggleMute,
    SaveStill,        // the picture shown, as a file in the Pictures folder
    SpeedStep,        // amount: rungs of the speed ladder (playbackspeed.h), slower when negative
    SetSpeed,         // amount: the factor of the movie's own speed
    ToggleFullScreen, // the window's: the player passes it on (fullScreenRequested)
    CloseWindow,      // the window's too: the player passes it on (closeRequested)
    ShowFileInfo,     // the control's window telling what the file is (fileInfoRequested)
    Nothing,          // taken, and nothing done
};

struct Action {
    PlayerAction kind = PlayerAction::Nothing;
    double amount = 0;
    bool operator==(const Action &) const = default;
};

// How far Up and Down, the wheel and the volume slider's steps turn the volume, in percent
// points.
inline constexpr int kVolumeStepPoints = 5;
inline constexpr Action kVolumeUp{PlayerAction::VolumeBy, kVolumeStepPoints};
inline constexpr Action kVolumeDown{PlayerAction::VolumeBy, -kVolumeStepPoints};
inline constexpr Action kStepForward{PlayerAction::StepBy, 1};
inline constexpr Action kStepBack{PlayerAction::StepBy, -1};
inline constexpr Action kNextFrame{PlayerAction::FrameStep, 1};
inline constexpr Action kPreviousFrame{PlayerAction::FrameStep, -1};
inline constexpr Action kSlower{PlayerAction::SpeedStep, -1};
inline constexpr Action kFaster{PlayerAction::SpeedStep, 1};
inline constexpr Action kToNormalSpeed{PlayerAction::SetSpeed, 1};

} // namespace runtime
