// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>

class QWidget;
class QWindow;

// Gives a window back the client size it had before full screen once the window system
// confirms that full screen is left. A compositor answers the request with a size of its
// choosing, and Qt's Wayland client can then pick the size it recorded while its frame was
// already gone for full screen: the window came back a frame's width and height too small.
class NormalSizeKeeper : public QObject {
    Q_OBJECT

public:
    explicit NormalSizeKeeper(QWidget &form);

    // Holds the form's client area at size until the window system has confirmed the normal
    // state and delivered the size that goes with it; an empty size stops holding.
    void Expect(QSize size);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Settle();

    QWidget &form_;
    QPointer<QWindow> window_;
    QSize expected_;
};
