// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The main window: its components, its handlers, the player state, and the free routines
// that open movies, switch full screen and check the player runtime.

#include "ShockwaveFlashObjects_TLB.h"
#include "WindowBounds.h"
#include "messages.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <string>

class FullScreenFollower;
class NormalSizeKeeper;
class PointerHider;
class QPushButton;
class QTimer;
class QToolButton;
class QUrl;

namespace Ui {
class TForm1;
}

using ShockwaveFlashObjects_TLB::TShockwaveFlash;

class TForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // Puts a fresh player control into the window and plays the movie at path in it.
    void OpenMovie(const std::string &path);
    // The application-wide message hook, installed by FormCreate.
    void mymsg(platform::TMsg &Msg, bool &Handled);

    // Handlers.
    void FormCreate(QObject *Sender);
    void FormResize(QObject *Sender);
    void SpeedButton1Click(QObject *Sender);
    void Timer1Timer(QObject *Sender);

    // Components, in the order of the window description.
    QToolButton *SpeedButton1 = nullptr;
    QPushButton *Button1 = nullptr;
    QTimer *Timer1 = nullptr;

    // Player state. FlashPlayer is null whenever no usable control exists, also after a
    // failed creation, when PlayerCreated is already true.
    std::unique_ptr<TShockwaveFlash> FlashPlayer;
    bool PlayerCreated = false;
    std::string CurrentMovie;
    bool IsFullScreen = false;
    // The window's normal bounds, and those saved on the way into full screen.
    WindowBounds Bounds;
    // Hides the mouse pointer while it rests over the full-screen window.
    PointerHider *Pointer = nullptr;
    // Holds the saved client size until the window system confirms that full screen is left.
    NormalSizeKeeper *NormalSize = nullptr;
    // Tells when the window system changes full screen by itself, for the mode to follow.
    FullScreenFollower *Follower = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    std::unique_ptr<Ui::TForm1> ui;
    // Whether the first placement has been corrected for the window manager's frame.
    bool FrameCentred = false;
};

// The file URL of a path: "file://" and the path with "%", "#", "?", "&", blanks, "\" and
// every byte that is not part of well-formed UTF-8 percent-escaped, so that the URL names
// the same file once its reader decodes it.
std::string PathToFileUrl(const std::string &path);

// The URL OpenMovie loads into the player control for the movie at path: the player movie
// beside the executable, told to play that movie at once.
std::string PlayerUrl(const std::string &path);

// The path of a local file's URL as the bytes that name the file: the URL's percent escapes
// are the name's bytes, also those that are not UTF-8, which Qt's own text of the path loses.
std::string LocalFilePath(const QUrl &url);

// The file-name part of a path: the text after its last "/", or all of it without one.
std::string FileNamePart(const std::string &path);

// Enters full-screen mode when on is true and leaves it when false, reloading the movie.
void SetFullScreen(TForm1 &form, bool on);

// The movie named on the command line: its one argument, none with any other count.
std::optional<std::string> CommandLineMovie();

// The major version of the installed player control, 0 when none can be read. The probe
// control is a hidden child of owner and is gone when this returns.
int GetFlashMajorVersion(QWidget *owner);
