// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/controlbar.h"

#include <QAccessible>
#include <QObject>
#include <QString>
#include <QTimer>

#include <array>

namespace runtime {

class PlayerWidget;

// What assistive technology sees of the control: the control itself (its name, and the file's
// name as its description) with the parts of its painted bar as its children, each with its
// role, name, value, state, place on the screen and actions, and the message or the notice
// over the video area as an alert while one shows. Reads the playback model, acts through the
// control, and tells of changes with the events screen readers listen to. GUI thread only.
class AccessibleBar : public QObject {
    Q_OBJECT
public:
    // The children in the order screen readers list them.
    enum class Item {
        PlayPause,
        Elapsed,
        Position,
        Total,
        FullScreen,
        Mute,
        Volume,
        Speed,
        Message
    };
    static constexpr int kItems = 9;
    // The message is a child only while one shows.
    static constexpr int kBarItems = 8;
    // A person cannot follow a value read out more often than about once a second, and the
    // times name whole seconds: the moving position is told no more often than this.
    static constexpr int kValueIntervalMs = 1000;

    explicit AccessibleBar(PlayerWidget &control);
    ~AccessibleBar() override;

    // The interface of an item, for as long as the control lives.
    QAccessibleInterface *item(Item item) const;
    int childCount() const;
    // The index of a child interface, or -1 when it is none of the control's.
    int indexOf(const QAccessibleInterface *child) const;

    PlayerWidget &control() const { return control_; }
    // The bar's part an item stands for; None for the times and the message.
    static ControlBar::Part partOf(Item item);

    // The keyboard moved to another part of the bar.
    void focusMoved();
    // Parts left the screen or came back: the control was resized, which leaves parts out of
    // a narrow bar, or the floating full-screen bar came or went.
    void shownPartsChanged();

    // Has Qt make the control's own interface (for PlayerWidget), once per process; called
    // before anything asks for the control's interface, which Qt keeps once made.
    static void installFactory();

private:
    void send(Item item, QAccessible::Event type);
    void sendState(Item item, QAccessible::State changed);
    void sendValue(Item item);
    void onPosition();
    void onStateChanged();
    void onSoundChanged();
    void onMessageChanged();

    PlayerWidget &control_;
    std::array<QAccessible::Id, kItems> ids_{};
    // Holds the moving position's value events to one each kValueIntervalMs.
    QTimer valueClock_;
    bool positionPending_ = false;
    // What was last told, so that only changes are.
    QString elapsedName_;
    bool showsPause_ = false;
    bool showsMuted_ = false;
    bool soundDisabled_ = false;
    bool positionDisabled_ = true;
    bool messageShown_ = false;
    std::array<bool, kItems> hidden_{};
};

} // namespace runtime
