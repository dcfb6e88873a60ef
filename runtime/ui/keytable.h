// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "player/action.h"

#include <QKeyCombination>
#include <QString>

#include <initializer_list>

namespace runtime {

// What an action is called, while its state is off (paused, unmuted) and while it is on;
// null where it has no name, on alike off.
struct ActionName {
    const char *off = nullptr;
    const char *on = nullptr;
};

// One key the control answers, and what it does.
struct KeyBinding {
    QKeyCombination key;
    Action action;
    // What the bar's tip and the control's menu call the action, on its first row;
    // translated in the context runtime::KeyTable (each text marked once for lupdate).
    ActionName toolTip = {};
    ActionName menuText = {};
};

// What the keys do beyond the player movie's own seek steps.
inline constexpr double kJumpSeconds = 10; // J and L
inline constexpr double kPageSeconds = 60; // Page Up and Page Down

// Every key the control answers, in the order the manual page lists them; the first key of
// an action is the one its tip and its menu item name. Shift appears only where it changes
// the action, Ctrl only in the desktop's own keys for closing and in what the file is.
inline constexpr KeyBinding kKeyTable[] = {
    {Qt::Key_Space,
     {PlayerAction::TogglePause},
     //: The play/pause button's tip and name, and the menu's item, while the movie does not
     //: play: a click plays it.
     {QT_TRANSLATE_NOOP("runtime::KeyTable", "Play"),
      //: The play/pause button's tip and name, and the menu's item, while the movie plays:
      //: a click pauses it.
      QT_TRANSLATE_NOOP("runtime::KeyTable", "Pause")},
     {"Play", "Pause"}},
    {Qt::Key_K, {PlayerAction::TogglePause}},
    {Qt::Key_Left, kStepBack},
    {Qt::Key_Right, kStepForward},
    {Qt::ShiftModifier | Qt::Key_Left, {PlayerAction::LargeStepBy, -1}},
    {Qt::ShiftModifier | Qt::Key_Right, {PlayerAction::LargeStepBy, 1}},
    {Qt::Key_J, {PlayerAction::SeekBy, -kJumpSeconds}},
    {Qt::Key_L, {PlayerAction::SeekBy, kJumpSeconds}},
    // Page Up goes forward, as in other players.
    {Qt::Key_PageUp, {PlayerAction::SeekBy, kPageSeconds}},
    {Qt::Key_PageDown, {PlayerAction::SeekBy, -kPageSeconds}},
    {Qt::Key_Period,
     kNextFrame,
     {},
     //: The menu's item that shows the next frame of the movie, paused.
     {QT_TRANSLATE_NOOP("runtime::KeyTable", "Next frame")}},
    {Qt::Key_Comma,
     kPreviousFrame,
     {},
     //: The menu's item that shows the frame before, paused.
     {QT_TRANSLATE_NOOP("runtime::KeyTable", "Previous frame")}},
    {Qt::Key_Home,
     {PlayerAction::Rewind},
     {},
     //: The menu's item that takes the movie back to its start.
     {QT_TRANSLATE_NOOP("runtime::KeyTable", "Rewind")}},
    {Qt::Key_End, {PlayerAction::GoToFraction, 1}},
    // 0 to 9: from the start to nine tenths of the way.
    {Qt::Key_0, {PlayerAction::GoToFraction, 0.0}},
    {Qt::Key_1, {PlayerAction::GoToFraction, 0.1}},
    {Qt::Key_2, {PlayerAction::GoToFraction, 0.2}},
    {Qt::Key_3, {PlayerAction::GoToFraction, 0.3}},
    {Qt::Key_4, {PlayerAction::GoToFraction, 0.4}},
    {Qt::Key_5, {PlayerAction::GoToFraction, 0.5}},
    {Qt::Key_6, {PlayerAction::GoToFraction, 0.6}},
    {Qt::Key_7, {PlayerAction::GoToFraction, 0.7}},
    {Qt::Key_8, {PlayerAction::GoToFraction, 0.8}},
    {Qt::Key_9, {PlayerAction::GoToFraction, 0.9}},
    //: The volume slider's tip; %1 is the volume, from 0 to 100.
    {Qt::Key_Up, kVolumeUp, {QT_TRANSLATE_NOOP("runtime::KeyTable", "Volume: %1 %")}},
    {Qt::Key_Down, kVolumeDown},
    // The menu's item is a check box: its name stays.
    {Qt::Key_M,
     {PlayerAction::ToggleMute},
     //: The mute button's name for a screen reader, its tip while the sound is on (a click
     //: turns it off), and the menu's check box, checked while the sound is off.
     {QT_TRANSLATE_NOOP("runtime::KeyTable", "Mute"),
      //: The mute button's tip while the sound is off: a click turns it back on.
      QT_TRANSLATE_NOOP("runtime::KeyTable", "Unmute")},
     {"Mute"}},
    {Qt::Key_S,
     {PlayerAction::SaveStill},
     {},
     //: The menu's item that saves the picture shown as an image file.
     {QT_TRANSLATE_NOOP("runtime::KeyTable", "Save the picture")}},
    // The bar's tip names the speed it shows.
    {Qt::Key_BracketLeft,
     kSlower,
     //: The tip of the bar's speed; %1 is the playback speed, as "1.5×".
     {QT_TRANSLATE_NOOP("runtime::KeyTable", "Speed: %1")},
     //: The menu's item that plays the movie slower.
     {QT_TRANSLATE_NOOP("runtime::KeyTable", "Slower")}},
    {Qt::Key_BracketRight,
     kFaster,
     {},
     //: The menu's item that plays the movie faster.
     {QT_TRANSLATE_NOOP("runtime::KeyTable", "Faster")}},
    {Qt::Key_Backspace,
     kToNormalSpeed,
     {},
     //: The menu's item that plays the movie at its own speed again.
     {QT_TRANSLATE_NOOP("runtime::KeyTable", "Normal speed")}},
    {Qt::ControlModifier | Qt::Key_I,
     {PlayerAction::ShowFileInfo},
     {},
     //: The menu's item that opens a window telling what the playing file is: its streams,
     //: codecs and metadata.
     {QT_TRANSLATE_NOOP("runtime::KeyTable", "File Information\u2026")}},
    // The keyboard's media keys, while the window has the focus.
    {Qt::Key_MediaPlay, {PlayerAction::Play}},
    {Qt::Key_MediaPause, {PlayerAction::Pause}},
    {Qt::Key_MediaTogglePlayPause, {PlayerAction::TogglePause}},
    {Qt::Key_MediaStop, {PlayerAction::Stop}},
    // One file: nothing before or after it.
    {Qt::Key_MediaNext, {PlayerAction::Nothing}},
    {Qt::Key_MediaPrevious, {PlayerAction::Nothing}},
    // The desktop's keys for closing a window and quitting a program: the same here, as the
    // program has one window.
    {Qt::ControlModifier | Qt::Key_Q,
     {PlayerAction::CloseWindow},
     {},
     //: The menu's item that closes the window and so ends the program.
     {QT_TRANSLATE_NOOP("runtime::KeyTable", "Quit")}},
    {Qt::ControlModifier | Qt::Key_W, {PlayerAction::CloseWindow}},
};

// The row a key press asks for: the key with Shift as pressed, or without Shift where the
// table has no row for it (Shift changes the seek step and nothing else, so letters answer
// in capitals too). With Ctrl only the very combination of a row. Null for keys not in the
// table and for any combination with Alt or Meta, which are left to others; the keypad's
// modifier does not count.
const KeyBinding *FindKey(int key, Qt::KeyboardModifiers modifiers);

// A key's name as the tips, the menu and the manual page write it.
QString KeyName(QKeyCombination key);

// The bar's tip for the first of actions, in the state given, followed by the first key of
// each of actions: "Pause (Space)", "Volume: %1 % (Up/Down)".
QString KeyToolTip(std::initializer_list<Action> actions, bool on = false);

// What the bar's tip calls action in the state given, without its key: "Pause".
QString ToolTipName(Action action, bool on = false);

// The first key of action: the one its tip and its menu item show.
QKeyCombination FirstKey(Action action);

// The menu item's text for action in the state given.
QString MenuText(Action action, bool on = false);

} // namespace runtime
