#pragma once

#include <QKeyCombination>
#include <QString>

#include <initializer_list>

namespace runtime {

// What a key asks of the player.
enum class PlayerAction {
    TogglePause,
    Play,
    Pause,
    Stop,
    Rewind, // to the start
    GoToEnd,
    StepBack, // by the player movie's seek step
    StepForward,
    LargeStepBack, // by its larger seek step
    LargeStepForward,
    JumpBack, // ten seconds
    JumpForward,
    PageBack, // a minute
    PageForward,
    GoToTenth, // the pressed digit's tenth of the movie
    VolumeUp,
    VolumeDown,
    ToggleMute,
    Nothing, // taken, and nothing done
};

// What an action is called, while its state is off (paused, unmuted) and while it is on;
// null where it has no name, on alike off.
struct ActionName {
    const char *off = nullptr;
    const char *on = nullptr;
};

// One key the control answers, and what it does.
struct KeyBinding {
    QKeyCombination key;
    PlayerAction action;
    // What the bar's tip and the control's menu call the action, on its first row;
    // translated in the context runtime::KeyTable.
    ActionName toolTip = {};
    ActionName menuText = {};
};

// How far Up and Down, the wheel and the volume slider's steps turn the volume, in percent
// points.
inline constexpr int kVolumeStepPoints = 5;

// Every key the control answers, in the order the manual page lists them; the first key of
// an action is the one its tip and its menu item name. Shift appears only where it changes
// the action.
inline constexpr KeyBinding kKeyTable[] = {
    {Qt::Key_Space, PlayerAction::TogglePause, {"Play", "Pause"}, {"Play", "Pause"}},
    {Qt::Key_K, PlayerAction::TogglePause},
    {Qt::Key_Left, PlayerAction::StepBack},
    {Qt::Key_Right, PlayerAction::StepForward},
    {Qt::ShiftModifier | Qt::Key_Left, PlayerAction::LargeStepBack},
    {Qt::ShiftModifier | Qt::Key_Right, PlayerAction::LargeStepForward},
    {Qt::Key_J, PlayerAction::JumpBack},
    {Qt::Key_L, PlayerAction::JumpForward},
    // Page Up goes forward, as in other players.
    {Qt::Key_PageUp, PlayerAction::PageForward},
    {Qt::Key_PageDown, PlayerAction::PageBack},
    {Qt::Key_Home, PlayerAction::Rewind, {}, {"Rewind"}},
    {Qt::Key_End, PlayerAction::GoToEnd},
    {Qt::Key_0, PlayerAction::GoToTenth},
    {Qt::Key_1, PlayerAction::GoToTenth},
    {Qt::Key_2, PlayerAction::GoToTenth},
    {Qt::Key_3, PlayerAction::GoToTenth},
    {Qt::Key_4, PlayerAction::GoToTenth},
    {Qt::Key_5, PlayerAction::GoToTenth},
    {Qt::Key_6, PlayerAction::GoToTenth},
    {Qt::Key_7, PlayerAction::GoToTenth},
    {Qt::Key_8, PlayerAction::GoToTenth},
    {Qt::Key_9, PlayerAction::GoToTenth},
    {Qt::Key_Up, PlayerAction::VolumeUp, {"Volume: %1 %"}},
    {Qt::Key_Down, PlayerAction::VolumeDown},
    // The menu's item is a check box: its name stays.
    {Qt::Key_M, PlayerAction::ToggleMute, {"Mute", "Unmute"}, {"Mute"}},
    // The keyboard's media keys, while the window has the focus.
    {Qt::Key_MediaPlay, PlayerAction::Play},
    {Qt::Key_MediaPause, PlayerAction::Pause},
    {Qt::Key_MediaTogglePlayPause, PlayerAction::TogglePause},
    {Qt::Key_MediaStop, PlayerAction::Stop},
    // One file: nothing before or after it.
    {Qt::Key_MediaNext, PlayerAction::Nothing},
    {Qt::Key_MediaPrevious, PlayerAction::Nothing},
};

// The row a key press asks for: the key with Shift as pressed, or without Shift where the
// table has no row for it (Shift changes the seek step and nothing else, so letters answer
// in capitals too). Null for keys not in the table and for any combination with Ctrl, Alt
// or Meta, which are left to others; the keypad's modifier does not count.
const KeyBinding *FindKey(int key, Qt::KeyboardModifiers modifiers);

// A key's name as the tips, the menu and the manual page write it.
QString KeyName(QKeyCombination key);

// The bar's tip for the first of actions, in the state given, followed by the first key of
// each of actions: "Pause (Space)", "Volume: %1 % (Up/Down)".
QString KeyToolTip(std::initializer_list<PlayerAction> actions, bool on = false);

// What the bar's tip calls action in the state given, without its key: "Pause".
QString ToolTipName(PlayerAction action, bool on = false);

// The first key of action: the one its tip and its menu item show.
QKeyCombination FirstKey(PlayerAction action);

// The menu item's text for action in the state given.
QString MenuText(PlayerAction action, bool on = false);

} // namespace runtime
