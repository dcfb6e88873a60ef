#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

class TForm1;
class QWindow;

// Keeps the program's full-screen mode in step with the window's real state. The window
// manager or the compositor may put the window into full screen or take it out (its own
// shortcut, a request from another program); the mode then follows through SetFullScreen, as
// a click on the hot spot or Esc would, so that stacking, the pointer and the saved bounds
// follow too and the next click on the full-screen button does what its picture says.
class FullScreenFollower : public QObject {
    Q_OBJECT

public:
    // How long after a request of ours the window system's answers may still arrive: a
    // state it reports within that time may be the answer to an earlier request.
    static constexpr int AnswerMs = 1000;

    explicit FullScreenFollower(TForm1 &form);

    // Starts watching the form's window; called once it exists.
    void Watch();
    // Tells that the program has just asked for full screen (or its end) itself.
    void Requested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Follow();

    TForm1 &form_;
    QPointer<QWindow> window_;
    // Whether the window system last reported the window as full screen.
    bool reported_ = false;
    QElapsedTimer sinceRequest_;
    QTimer settle_;
};
