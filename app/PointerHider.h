// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTimer>

class QWidget;
class QWindow;

// Hides the mouse pointer while it rests over a window, and shows it again as soon as it
// moves: what full-screen mode does for a movie.
class PointerHider : public QObject {
    Q_OBJECT

public:
    static constexpr int RestingMs = 2000;

    explicit PointerHider(QWidget &form);

    // Starts or stops watching the pointer over the form's window.
    void Watch(bool on);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Hide();
    void Show();

    QWidget &form_;
    QPointer<QWindow> window_;
    QTimer rest_;
    QPoint lastPos_;
};
