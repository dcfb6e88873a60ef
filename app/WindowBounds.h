// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

// The main window's bounds, kept in one place: the outer bounds and the frame it last showed
// with in its normal state, and the bounds saved on the way into full screen, maximised or
// not, that leaving full screen gives back. Only this class changes them.
class WindowBounds {
public:
    // Notes the window's bounds while it shows in its normal state; in full screen, maximised
    // or minimised, or at the size of its screen, it notes nothing.
    void RememberNormal(const QWidget &window, bool fullScreen);
    // Saves the bounds on the way into full screen: the window's own, or the normal ones it
    // last showed with when the window system has already put it into full screen.
    void Save(const QWidget &window, bool shownFullScreen);
    // Gives the saved bounds back on the way out of full screen: maximised again when it was,
    // or the client area inside the saved outer bounds. Returns the client size it set, or an
    // empty size for a maximised window.
    QSize GiveBack(QWidget &window) const;

    // The outer bounds saved on the way into full screen.
    QRect Saved() const { return QRect(SavedLeft, SavedTop, SavedWidth, SavedHeight); }
    bool WasMaximized() const { return SavedMaximized; }

private:
    // The window as it last showed in its normal state.
    QRect NormalOuter;
    QMargins NormalFrame;
    // The outer bounds when full screen was last entered, the frame around the client area
    // then (to turn the outer bounds back into the client area that Qt sets), and whether
    // the window was maximised.
    int SavedLeft = 0;
    int SavedTop = 0;
    int SavedWidth = 0;
    int SavedHeight = 0;
    QMargins SavedFrame;
    bool SavedMaximized = false;
};
