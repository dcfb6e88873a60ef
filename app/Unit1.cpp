// SPDX-License-Identifier: GPL-3.0-or-later
#include "Unit1.h"

#include "ui_Unit1.h"

#include "FormAccessible.h"
#include "FullScreenFollower.h"
#include "NormalSizeKeeper.h"
#include "PointerHider.h"
#include "executable.h"

#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

// The window's pictures live in a static library, whose resources are registered by hand.
static void InitResources() {
    Q_INIT_RESOURCE(kestrow);
}

TForm1::TForm1(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::TForm1>()) {
    InitResources();
    InstallFormAccessibility();
    ui->setupUi(this);
    SpeedButton1 = ui->SpeedButton1;
    Button1 = ui->Button1;
    // The focus target only passes the focus on to the player: hidden, Tab never stops on it,
    // and the window's accessible children leave it out (FormAccessible).
    Button1->hide();
    setAcceptDrops(true);
    // The window is drawn in the button-face colour, as dialogs are.
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(SpeedButton1); });
    // The Open button is reached with Tab as well as with its shortcut, which its tooltip
    // names; a click on it takes no focus.
    SpeedButton1->setFocusPolicy(Qt::TabFocus);
    //: The Open button's tooltip; %1 is the button's shortcut, Ctrl+O.
    SpeedButton1->setToolTip(tr("Open an FLV file (%1)")
                                 .arg(SpeedButton1->shortcut().toString(QKeySequence::NativeText)));

    Timer1 = new QTimer(this);
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(Timer1); });
    Timer1->start();

    // Centred on the desktop when first shown: the client area until the window manager's
    // frame is known, then the frame (see moveEvent).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());

    Pointer = new PointerHider(*this);
    NormalSize = new NormalSizeKeeper(*this);
    Follower = new FullScreenFollower(this);
    // Before the first movie there is no mode to follow.
    connect(Follower, &FullScreenFollower::ChangedBySystem, this, [this](bool on) {
        if (PlayerCreated && on != IsFullScreen)
            SetFullScreen(*this, on);
    });
    FormCreate(this);
}

void TForm1::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    Follower->Watch(windowHandle());
}

void TForm1::moveEvent(QMoveEvent *event) {
    QWidget::moveEvent(event);
    Bounds.RememberNormal(*this, IsFullScreen);
    // The frame is known once the window manager has put it around the shown window, which
    // moves the client area; the window is then centred once more, frame included.
    const QRect frame = frameGeometry();
    if (FrameCentred || frame.size() == size())
        return;
    FrameCentred = true;
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - QRect(QPoint(), frame.size()).center());
}

// FlashPlayer goes first, with the other members, before QWidget deletes the child windows.
TForm1::~TForm1() = default;

void TForm1::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    Bounds.RememberNormal(*this, IsFullScreen);
    FormResize(this);
}

void TForm1::FormResize(QObject * /*Sender*/) {
    if (PlayerCreated) {
        if (!FlashPlayer)
            return;
        FlashPlayer->SetWidth(width());
        FlashPlayer->SetHeight(height());
        FlashPlayer->Play();
        Button1->setFocus(Qt::OtherFocusReason);
        FlashPlayer->SetFocus();
        return;
    }
    // Truncated toward zero, so a window narrower than the button gives a negative left.
    SpeedButton1->move(static_cast<int>((width() - SpeedButton1->width()) / 2.0),
                       static_cast<int>((height() - SpeedButton1->height()) / 2.0));
}

void TForm1::SpeedButton1Click(QObject * /*Sender*/) {
    std::string path;
    {
        // Made for each use and gone before the movie opens: building it at start would slow
        // the start, and a kept dialog leaves its file-name completion list on the screen.
        QFileDialog OpenDialog1(this);
        OpenDialog1.setNameFilter(QStringLiteral("FLV (*.flv)"));
        OpenDialog1.setOption(QFileDialog::HideNameFilterDetails);
        OpenDialog1.setFileMode(QFileDialog::ExistingFile);
        if (OpenDialog1.exec() != QDialog::Accepted || OpenDialog1.selectedUrls().isEmpty())
            return;
        // The URL, not Qt's text of the path: a desktop's own dialog names the file by its
        // URL, which keeps every byte of the name.
        path = LocalFilePath(OpenDialog1.selectedUrls().constFirst());
    }
    OpenMovie(path);
}

void TForm1::OpenMovie(const std::string &path) {
    SpeedButton1->hide();
    CurrentMovie = path;
    if (PlayerCreated)
        FlashPlayer.reset();
    PlayerCreated = true;
    auto player = std::make_unique<TShockwaveFlash>(this);
    player->SetParent(this);
    FlashPlayer = std::move(player);
    FormResize(nullptr);

    FlashPlayer->LoadMovie(0, QString::fromUtf8(PlayerUrl(path)));
    // The name as Qt shows file names; "[*]" is doubled because a window title takes a lone
    // "[*]" for its unsaved-changes mark and drops it.
    QString caption = QFile::decodeName(QByteArray::fromStdString(FileNamePart(path)));
    setWindowTitle(caption.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]")));
}
