// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QTimer>

namespace runtime {

// When the bar shows. In a window, always. In full screen it floats over the picture and goes
// with the pointer: the window hides the pointer once it rests over the movie and shows it
// again when it moves, and the bar follows that rather than keeping a rest time of its own.
// While the movie does not play, or one of the bar's parts has the keyboard, the bar stays;
// after a key or the wheel acted it shows for a while, so that what it did can be seen without
// a touch of the mouse.
class FloatingBarPolicy : public QObject {
    Q_OBJECT
public:
    // How long the bar shows after a key or the wheel acted, the pointer hidden: long enough
    // to read where the seek landed or the volume went, the time a resting pointer takes to
    // hide.
    static constexpr int kAfterActionMs = 2000;

    // What the bar's showing depends on, read where each lives at the moment of asking.
    struct Situation {
        bool fullScreen = false;
        bool pointerShown = true;
        bool playing = false;
        bool partFocused = false; // a part of the bar has the keyboard
    };

    explicit FloatingBarPolicy(QObject *parent = nullptr);

    bool shows(const Situation &situation) const;
    // Whether the bar shows only because a key or the wheel acted a while ago: a part that
    // came up under the hidden pointer then is not one the user aimed at.
    bool showsForActionAlone(const Situation &situation) const;
    // A key or the wheel acted: in full screen the bar shows for the next kAfterActionMs.
    void acted(const Situation &situation);

signals:
    // The while after an action is over: the bar may go.
    void afterActionEnded();

private:
    // Whether the situation alone keeps the bar.
    static bool wanted(const Situation &situation);

    QTimer afterAction_;
};

} // namespace runtime
