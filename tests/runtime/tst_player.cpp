// SPDX-License-Identifier: GPL-3.0-or-later
// The player control playing real clips: what it shows, how it answers the keyboard, the
// mouse and its menu, and how it reports files it cannot play.

#include "Unit1.h"
#include "base/regularfile.h"
#include "beside.h"
#include "engine/engine.h"
#include "engine/engineshelf.h"
#include "engine/mpvoptions.h"
#include "movieahead.h"
#include "picturesfolder.h"
#include "player/movieplayer.h"
#include "player/settingsstore.h"
#include "playercontrol.h"
#include "playerrig.h"
#include "playersession.h"
#include "soundserver.h"
#include "ui/controlbar.h"
#include "ui/controlbarpainter.h"
#include "ui/playerwidget.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

bool IsRed(QRgb c) {
    return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60;
}

bool IsBlue(QRgb c) {
    return qBlue(c) > 200 && qRed(c) < 60 && qGreen(c) < 60;
}

// The frames clip: five frames a second, red, green and blue in turn.
constexpr double kFrameSeconds = 0.2;

int FrameAt(double seconds) {
    return int(std::lround(seconds / kFrameSeconds));
}

// Changes a file a test plays as the name says: "half" and "empty" cut it, "overwrite" writes
// over its bytes, "replace" puts another file (blue) in its place under its name, "remove"
// removes it.
bool ChangeTheFile(const QString &change, const QString &clip) {
    QFile file(clip);
    if (change == u"half")
        return file.resize(file.size() / 2);
    if (change == u"empty")
        return file.resize(0);
    if (change == u"overwrite") // the same file, its bytes replaced
        return file.open(QIODevice::ReadWrite) && file.write(QByteArray(file.size(), '\x5a')) > 0;
    if (change == u"replace") {
        const QString other = clip + QStringLiteral(".new");
        return QFile::copy(beside::Fixture("blue.flv"), other) &&
               ::rename(QFile::encodeName(other).constData(),
                        QFile::encodeName(clip).constData()) == 0;
    }
    return file.remove();
}

// Paints over what the window's buffer holds of a rectangle of the control (logical pixels), as
// a buffer the window system hands back blank or stale would hold it.
void Scribble(QWidget &control, const QRect &logical) {
    auto *buffer = static_cast<QImage *>(control.backingStore()->paintDevice());
    const qreal ratio = control.devicePixelRatioF();
    const QPoint origin =
        (QPointF(control.mapTo(control.window(), logical.topLeft())) * ratio).toPoint();
    const QRect pixels = QRect(origin, (QSizeF(logical.size()) * ratio).toSize()) & buffer->rect();
    // Into the memory shown, as the painter of a paint would write it: no detached copy.
    auto *bits = const_cast<uchar *>(buffer->constBits());
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        auto *row = reinterpret_cast<quint32 *>(bits + y * buffer->bytesPerLine());
        std::fill(row + pixels.left(), row + pixels.right() + 1, 0xFF00FF00u);
    }
}

// The picture's colour beside its centre, clear of the play button over a paused movie.
QRgb BesideTheCentre(Rig &rig) {
    const QPoint at = rig.bar().layout().video.center() - QPoint(60, 50);
    return PixelAt(rig.widget().grab().toImage(), at);
}

// Whether a colour is that of a frame of the frames clip.
bool IsFrameColour(QRgb c, int frame) {
    const int primary[] = {qRed(c), qGreen(c), qBlue(c)};
    for (int i = 0; i < 3; ++i)
        if ((primary[i] > 200) != (i == frame % 3) || (primary[i] > 200 ? false : primary[i] > 60))
            return false;
    return true;
}

// Whether every pixel of a frame carries the opaque alpha its format promises. A window whose
// buffer has alpha (Wayland's) shows any other value as transparent.
bool KeepsItsOpaquePromise(const QImage &frame) {
    if (frame.isNull())
        return false;
    for (int y = 0; y < frame.height(); ++y) {
        const auto *pixel = reinterpret_cast<const quint32 *>(frame.constScanLine(y));
        for (int x = 0; x < frame.width(); ++x) {
            if ((pixel[x] >> 24) != 0xFF)
                return false;
        }
    }
    return true;
}

bool IsLight(QRgb c) {
    return qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) > 200;
}

bool IsSkyBlue(QRgb c) {
    return qBlue(c) > 180 && qRed(c) < 120 && qGreen(c) > 100 && qGreen(c) < 200;
}

// The lowest row of area in shot where a pixel passes the test; -1 when none does.
template <typename Test> int LowestRow(const QImage &shot, const QRect &area, Test test) {
    for (int y = area.bottom(); y >= area.top(); --y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (test(shot.pixel(x, y)))
                return y;
        }
    }
    return -1;
}

// Whether a pixel of area in shot has exactly colour.
bool HasColour(const QImage &shot, const QRect &area, const QColor &colour) {
    return LowestRow(shot, area, [&](QRgb c) { return c == colour.rgb(); }) >= 0;
}

// The tooltip the control shows with the pointer resting at point.
QString ToolTipAt(QWidget &widget, QPoint point) {
    QHelpEvent help(QEvent::ToolTip, point, widget.mapToGlobal(point));
    QApplication::sendEvent(&widget, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// What a screen reader is told the control shows.
QString AccessibleDescription(Rig &rig) {
    return QAccessible::queryAccessibleInterface(&rig.widget())->text(QAccessible::Description);
}

QMessageBox *VisibleMessageBox() {
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(top); box && box->isVisible())
            return box;
    }
    return nullptr;
}

// Takes the first mouse press that reaches a window and shows the control instead.
class FirstPressTaker : public QObject {
public:
    explicit FirstPressTaker(QWidget *control)
        : control_(control) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() != QEvent::MouseButtonPress || control_->isVisible())
            return false;
        control_->show();
        return true;
    }

private:
    QWidget *control_;
};

// Plays the three-minute clip and asks for a pause at 1:30 at the volume given.
void PauseMinutesAt90(Rig &rig, int volume) {
    rig.load(PlayerUrl(beside::Fixture("minutes.flv")));
    QVERIFY(rig.advances(0.1));
    rig.player().act({runtime::PlayerAction::Pause});
    rig.player().act({runtime::PlayerAction::SeekTo, 90});
    rig.player().act({runtime::PlayerAction::SlideVolume, double(volume)});
}

} // namespace

class TestPlayer : public QObject {
    Q_OBJECT

    // The volume and mute a test chooses are remembered; each test starts with none chosen.
    std::unique_ptr<QTemporaryDir> settings_;

private slots:
    void init() {
        // The engine the last test's control left on the shelf goes now, and its threads with
        // it: a thread of an engine reads the environment (to find the sound server), and the
        // tests change the environment, which must not happen while another thread reads it.
        runtime::PlayerSession::instance()->engines().take({});
        // What the last test chose goes to its own folder; the next one reads its own, as a new
        // run would.
        runtime::PlayerSession::instance()->settings().flush();
        settings_ = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings_->path()));
        runtime::PlayerSession::instance()->settings().reload();
    }
    // An engine started ahead on the movie (while the host builds its window) changes nothing
    // the control shows: a movie that plays plays, from its start; a file that cannot be
    // played gets the very message a control that opens it by itself gives.
    void startsAheadAndShowsWhatItWouldHave_data() {
        QTest::addColumn<QString>("video");      // a fixture, or a name in a folder of the test's
        QTest::addColumn<QByteArray>("content"); // written there; none for no file
        QTest::addColumn<bool>("plays");
        QTest::newRow("a movie") << beside::Fixture("red.flv") << QByteArray() << true;
        QTest::newRow("not a video") << "notes.flv" << QByteArray("not a movie\n") << false;
        QTest::newRow("no such file") << "gone.flv" << QByteArray() << false;
    }
    void startsAheadAndShowsWhatItWouldHave() {
        QFETCH(QString, video);
        QFETCH(QByteArray, content);
        QFETCH(bool, plays);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        if (QFileInfo(video).isRelative())
            video = dir.filePath(video);
        if (!content.isEmpty()) {
            QFile file(video);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(content), content.size());
        }
        const QString url = PlayerUrl(video);

        runtime::StartMovieAhead(url);
        Rig ahead;
        ahead.load(url);
        if (plays) {
            QTRY_VERIFY_WITH_TIMEOUT(ahead.model().loaded(), kHangGuardMs);
            QVERIFY(ahead.advances());
            QTRY_VERIFY_WITH_TIMEOUT(IsRed(ahead.videoCentre()), kHangGuardMs);
            QCOMPARE(ahead.model().message(), QString());
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(ahead.model().message().startsWith(QLatin1String("Cannot")),
                                 kHangGuardMs);
        Rig byItself;
        byItself.load(url);
        QTRY_COMPARE_WITH_TIMEOUT(byItself.model().message(), ahead.model().message(),
                                  kHangGuardMs);
        QVERIFY(!ahead.model().playable());
    }

    void playsEachKindOfClip_data() {
        QTest::addColumn<QString>("clip");
        QTest::addColumn<bool>("hasPicture");
        QTest::newRow("sorenson + mp3") << "sorenson_mp3.flv" << true;
        QTest::newRow("h264 + aac") << "h264_aac.flv" << true;
        QTest::newRow("video only") << "video_only.flv" << true;
        QTest::newRow("audio only") << "audio_only.flv" << false;
    }
    void playsEachKindOfClip() {
        QFETCH(QString, clip);
        QFETCH(bool, hasPicture);
        Rig rig;
        rig.load(PlayerUrl(beside::Fixture(qPrintable(clip))));
        QVERIFY(rig.advances(0.5));
        QCOMPARE(rig.model().message(), QString());
        QVERIFY(rig.bar().showsPause());
        QTRY_COMPARE_GT_WITH_TIMEOUT(rig.model().duration(), 2.5, kHangGuardMs);
        QCOMPARE(rig.model().hasPicture(), hasPicture);
        QVERIFY(!rig.model().showsPlayOverlay());
    }

    // A file with sound alone shows its name under a picture of sound; a video shows itself.
    // Either way a screen reader is told the file's name.
    void showsTheNameOfASoundOnlyFile_data() {
        QTest::addColumn<QString>("clip");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("soundOnly");
        QTest::newRow("sound only") << "audio_only.flv"
                                    << "a tune.flv" << true;
        QTest::newRow("sound only, a name wider than the control")
            << "audio_only.flv" << QString(200, QLatin1Char('w')) + QStringLiteral("ab.flv")
            << true;
        QTest::newRow("video with sound") << "sorenson_mp3.flv"
                                          << "a clip.flv" << false;
    }
    void showsTheNameOfASoundOnlyFile() {
        QFETCH(QString, clip);
        QFETCH(QString, name);
        QFETCH(bool, soundOnly);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(name);
        QVERIFY(QFile::copy(beside::Fixture(qPrintable(clip)), path));
        Rig rig;
        rig.load(PlayerUrl(path));
        QVERIFY(rig.advances(0.5));
        const QImage shot = rig.widget().grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (!soundOnly) {
            QTRY_VERIFY_WITH_TIMEOUT(rig.model().hasPicture(), kHangGuardMs);
            QVERIFY(!rig.model().showsSoundPicture());
            QCOMPARE(AccessibleDescription(rig), name);
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(rig.model().showsSoundPicture(), kHangGuardMs);
        QCOMPARE(AccessibleDescription(rig), name);

        QCOMPARE(shot.size(), rig.widget().size()); // one device pixel per logical one here
        const QRect video = rig.bar().layout().video;
        // The waves, and below them light text: the name.
        const int waves = LowestRow(shot, video, IsSkyBlue);
        QCOMPARE_GT(waves, video.top());
        const QRect belowWaves(video.left(), waves + 1, video.width(), video.bottom() - waves);
        QCOMPARE_GT(LowestRow(shot, belowWaves, IsLight), waves);
        // It is this name: the same name with its last two letters before ".flv" swapped (as
        // wide, so placed alike) looks otherwise. A name too wide for the area is cut in its
        // middle, so that its end shows.
        QString other = name;
        std::swap(other[other.size() - 6], other[other.size() - 5]);
        QVERIFY(QFile::rename(path, dir.filePath(other)));
        rig.replaceControl();
        rig.load(PlayerUrl(dir.filePath(other)));
        QTRY_VERIFY_WITH_TIMEOUT(rig.model().showsSoundPicture(), kHangGuardMs);
        const QImage otherShot =
            rig.widget().grab().toImage().convertToFormat(QImage::Format_RGB32);
        QVERIFY(shot.copy(belowWaves) != otherShot.copy(belowWaves));
    }

    void showsThePictureAndASecondLoadReplacesIt() {
        Rig rig;
        rig.load(PlayerUrl(beside::Fixture("red.flv")));
        QTRY_VERIFY_WITH_TIMEOUT(IsRed(rig.videoCentre()), kHangGuardMs);
        // The window shows it, opaque: the frame went into the window's buffer as it is.
        QTRY_VERIFY_WITH_TIMEOUT(IsRed(ShownAt(rig.widget(), rig.bar().layout().video.center())),
                                 kHangGuardMs);
        QVERIFY(KeepsItsOpaquePromise(ShownPart(rig.widget(), rig.bar().layout().video)));
        rig.load(PlayerUrl(beside::Fixture("blue.flv")));
        QTRY_VERIFY_WITH_TIMEOUT(IsBlue(rig.videoCentre()), kHangGuardMs);
        QCOMPARE(rig.model().message(), QString());
        QVERIFY(rig.advances());

        // A new size renders anew at that size, letterboxed on black.
        rig.control->window()->resize(900, 300);
        const QSize video = rig.bar().layout().video.size();
        const QImage shot = rig.widget().grab().toImage();
        QVERIFY(IsBlue(PixelAt(shot, rig.bar().layout().video.center())));
        QCOMPARE(PixelAt(shot, QPoint(5, video.height() / 2)), qRgb(0, 0, 0));
    }

    // In full screen the picture is rendered at the control's whole size and the bar floats
    // over its bottom: shown while the window's pointer shows or the movie does not play, gone
    // while the pointer is hidden, when a click where it lies acts on the picture. In a window
    // the bar stays below the picture whatever the pointer does.
    void fullScreenBarFloatsOverThePicture() {
        Rig rig;
        rig.owner.setWindowState(Qt::WindowFullScreen);
        rig.replaceControl();
        rig.load(PlayerUrl(beside::Fixture("red.flv")));
        QVERIFY(rig.advances(0.1));
        QWidget &control = rig.widget();
        const runtime::BarLayout &layout = rig.bar().layout();
        QCOMPARE(layout.video, control.rect());
        QTRY_VERIFY_WITH_TIMEOUT(rig.model().hasPicture(), kHangGuardMs);
        // The bar's top row, in the middle, where no part of it lies.
        const QPoint onBar(layout.bar.center().x(), layout.bar.top() + 1);
        const auto barShows = [&] {
            return PixelAt(control.grab().toImage(), onBar) ==
                   runtime::barcolors::kBackground.rgb();
        };
        const auto pictureShows = [&] {
            return IsRed(PixelAt(control.grab().toImage(), onBar));
        };
        QVERIFY(barShows());

        // A screen reader finds the bar's parts off the screen while the bar is away.
        QAccessibleInterface *const playPause =
            QAccessible::queryAccessibleInterface(&control)->child(0);
        QVERIFY(!playPause->state().invisible);
        rig.owner.setCursor(Qt::BlankCursor);
        QVERIFY(!rig.bar().shown());
        QVERIFY(playPause->state().invisible);
        QTRY_VERIFY_WITH_TIMEOUT(pictureShows(), kHangGuardMs);
        // A click on the hidden mute button pauses, as on the picture; the paused movie keeps
        // the bar, though the pointer is still hidden.
        QTest::mouseClick(&control, Qt::LeftButton, {}, layout.mute.center());
        QTRY_VERIFY_WITH_TIMEOUT(rig.model().paused(), kHangGuardMs);
        QVERIFY(!rig.model().muted());
        QVERIFY(rig.bar().shown());
        QVERIFY(barShows());
        rig.player().act({runtime::PlayerAction::Play});
        QTRY_VERIFY_WITH_TIMEOUT(!rig.bar().shown(), kHangGuardMs);
        QTRY_VERIFY_WITH_TIMEOUT(pictureShows(), kHangGuardMs);
        // A part of the bar that has the keyboard keeps the bar there.
        QTest::keyClick(&control, Qt::Key_Tab);
        QVERIFY(rig.bar().focusedPart() != runtime::ControlBar::Part::None);
        QVERIFY(rig.bar().shown());
        control.clearFocus();
        QVERIFY(!rig.bar().shown());
        rig.owner.unsetCursor();
        QVERIFY(barShows());
        QVERIFY(!playPause->state().invisible);

        rig.owner.setWindowState(Qt::WindowNoState);
        rig.owner.setCursor(Qt::BlankCursor);
        QCOMPARE(layout.video, runtime::BarLayout::forSize(control.size()).video);
        QVERIFY(rig.bar().shown());
        QVERIFY(barShows());
    }

    // In full screen each frame goes into the window's buffer under the floating bar, and the bar
    // over it again: frame after frame the window shows the bar over the picture, never a frame
    // over the bar. Where the bar goes, the picture shows.
    void framesGoUnderTheFloatingBar() {
        Rig rig;
        rig.owner.setWindowState(Qt::WindowFullScreen);
        rig.replaceControl();
        rig.load(PlayerUrl(beside::Fixture("red.flv")));
        QWidget &control = rig.widget();
        const runtime::BarLayout &layout = rig.bar().layout();
        const QPoint onBar(layout.bar.center().x(), layout.bar.top() + 1);
        const QPoint aboveBar(onBar.x(), layout.bar.top() - 10);
        const QRgb barColour = runtime::barcolors::kBackground.rgb();
        QTRY_VERIFY_WITH_TIMEOUT(IsRed(ShownAt(control, aboveBar)), kHangGuardMs);
        for (int i = 0; i < 3; ++i) {
            QVERIFY(rig.advances(0.2));
            QCOMPARE(ShownAt(control, onBar), barColour);
            QVERIFY(IsRed(ShownAt(control, aboveBar)));
        }
        QVERIFY(KeepsItsOpaquePromise(ShownPart(control, layout.video)));
        // The bar's place alone is painted when it goes, with the picture that was under it.
        Scribble(control, layout.bar);
        rig.owner.setCursor(Qt::BlankCursor);
        QVERIFY(!rig.bar().shown());
        QTRY_VERIFY_WITH_TIMEOUT(IsRed(ShownAt(control, onBar)), kHangGuardMs);
        rig.owner.unsetCursor();
        QTRY_COMPARE_WITH_TIMEOUT(ShownAt(control, onBar), barColour, kHangGuardMs);
        QVERIFY(IsRed(ShownAt(control, aboveBar)));
    }

    // A movie that stands still sends no new frame: whatever paints its area again (the whole
    // control, a part of the picture, the bar with the picture above it, a new size) paints the
    // picture that was there, in the window, whatever the window's buffer held.
    void aStillPictureIsPaintedAgain_data() {
        QTest::addColumn<bool>("fullScreen");
        QTest::addColumn<QString>("repaint");
        QTest::newRow("the whole control") << false << "whole";
        QTest::newRow("a part of the picture") << false << "part";
        QTest::newRow("a new size") << false << "size";
        QTest::newRow("full screen: a part of the picture") << true << "part";
        QTest::newRow("full screen: the bar and the picture above it") << true << "bar";
    }
    void aStillPictureIsPaintedAgain() {
        QFETCH(bool, fullScreen);
        QFETCH(QString, repaint);
        Rig rig;
        if (fullScreen) {
            rig.owner.setWindowState(Qt::WindowFullScreen);
            rig.replaceControl();
        }
        rig.load(PlayerUrl(beside::Fixture("red.flv"), false));
        QWidget &control = rig.widget();
        const runtime::BarLayout &layout = rig.bar().layout();
        // On the picture, clear of the play button in the middle.
        const QRect part(layout.video.center() - QPoint(90, 70), QSize(60, 40));
        const QPoint aboveBar(layout.bar.center().x(), layout.bar.top() - 10);
        const QPoint picture = repaint == u"bar" ? aboveBar : part.center();
        QTRY_VERIFY_WITH_TIMEOUT(rig.model().showsPlayOverlay() && IsRed(ShownAt(control, picture)),
                                 kHangGuardMs);
        Scribble(control, layout.video);
        QVERIFY(!IsRed(ShownAt(control, picture)));
        if (repaint == u"whole")
            control.repaint();
        else if (repaint == u"part")
            control.repaint(part);
        else if (repaint == u"bar")
            control.repaint(layout.bar.adjusted(0, -20, 0, 0));
        else
            rig.control->window()->resize(400, 240);
        QTRY_VERIFY_WITH_TIMEOUT(IsRed(ShownAt(control, picture)), kHangGuardMs);
        if (repaint == u"bar")
            QCOMPARE(ShownAt(control, QPoint(aboveBar.x(), layout.bar.top() + 1)),
                     runtime::barcolors::kBackground.rgb());
        QVERIFY(rig.model().paused());
        QCOMPARE(rig.model().position(), 0.0);
    }

    // In full screen, the pointer hidden, a key or the wheel that acts shows the floating bar
    // for a while, so that where a seek landed or the volume went can be seen; the bar goes
    // again by itself. A key that does nothing leaves it away.
    void anActionShowsTheFloatingBarAWhile_data() {
        QTest::addColumn<int>("key"); // 0: a notch of the wheel over the picture
        QTest::addColumn<bool>("shows");
        QTest::newRow("Up: the volume") << int(Qt::Key_Up) << true;
        QTest::newRow("M: mute") << int(Qt::Key_M) << true;
        QTest::newRow("Left: a step back") << int(Qt::Key_Left) << true;
        QTest::newRow("the wheel over the picture") << 0 << true;
        QTest::newRow("Next: nothing to go to") << int(Qt::Key_MediaNext) << false;
    }
    void anActionShowsTheFloatingBarAWhile() {
        QFETCH(int, key);
        QFETCH(bool, shows);
        Rig rig;
        rig.owner.setWindowState(Qt::WindowFullScreen);
        rig.replaceControl();
        rig.load(PlayerUrl(beside::Fixture("red.flv")));
        QVERIFY(rig.advances(0.1));
        rig.owner.setCursor(Qt::BlankCursor);
        QVERIFY(!rig.bar().shown());
        QWidget &control = rig.widget();
        if (key == 0) {
            const QPoint at = rig.bar().layout().video.center();
            QWheelEvent turn(at, control.mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                             Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(&control, &turn);
        } else {
            QTest::keyClick(&control, Qt::Key(key));
        }
        QCOMPARE(rig.bar().shown(), shows);
        QTRY_VERIFY_WITH_TIMEOUT(!rig.bar().shown(), kHangGuardMs);
        QVERIFY(rig.model().playing());
        // In a window the bar is there whatever the keys do.
        rig.owner.setWindowState(Qt::WindowNoState);
        QVERIFY(rig.bar().shown());
    }

    // The wheel over the bottom of the full-screen picture, the pointer hidden, turns the
    // volume at every notch: the bar it brings up does not turn the next notches into seeks.
    // Over the bar a paused movie keeps, every notch seeks.
    void theWheelKeepsToThePartItStartedOn_data() {
        QTest::addColumn<bool>("playing");
        QTest::addColumn<int>("volume");
        QTest::addColumn<double>("position");
        QTest::newRow("playing: the bar the wheel brings up") << true << 65 << 90.0;
        QTest::newRow("paused: the bar already there") << false << 50 << 105.0;
    }
    void theWheelKeepsToThePartItStartedOn() {
        QFETCH(bool, playing);
        QFETCH(int, volume);
        QFETCH(double, position);
        Rig rig;
        rig.owner.setWindowState(Qt::WindowFullScreen);
        rig.replaceControl();
        PauseMinutesAt90(rig, 50);
        QTRY_VERIFY_WITH_TIMEOUT(rig.model().paused() && qAbs(rig.model().position() - 90) < 0.1 &&
                                     rig.model().volume() == 50,
                                 kHangGuardMs);
        if (playing)
            rig.player().act({runtime::PlayerAction::Play});
        QTRY_COMPARE_WITH_TIMEOUT(rig.model().playing(), playing, kHangGuardMs);
        rig.owner.setCursor(Qt::BlankCursor);
        QCOMPARE(rig.bar().shown(), !playing);
        QWidget &control = rig.widget();
        const QPoint at = rig.bar().layout().seekTrack.center();
        for (int notch = 0; notch < 3; ++notch) {
            QWheelEvent turn(at, control.mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                             Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(&control, &turn);
            QVERIFY(rig.bar().shown());
        }
        QTRY_COMPARE_WITH_TIMEOUT(rig.model().volume(), volume, kHangGuardMs);
        // Playing moves the position on a little; a seek would move it 5 s a notch.
        QTRY_COMPARE_LT_WITH_TIMEOUT(qAbs(rig.model().position() - position), 4.0, kHangGuardMs);
    }

    void withoutAutostartShowsTheFirstFramePaused() {
        Rig rig;
        rig.load(PlayerUrl(beside::Fixture("red.flv"), false));
        QTRY_VERIFY_WITH_TIMEOUT(rig.model().showsPlayOverlay() && rig.model().hasPicture(),
                                 kHangGuardMs);
        QVERIFY(rig.model().paused());
        QVERIFY(!rig.bar().showsPause());
        // The first frame is there around the overlay's play button.
        const QImage first = rig.widget().grab().toImage();
        const QPoint centre = rig.bar().layout().video.center();
        QVERIFY(IsRed(PixelAt(first, centre - QPoint(60, 0))));
        QVERIFY(!IsRed(PixelAt(first, centre)));

        // Paused, no new frame comes: the one there is is drawn again at every new size,
        // also after a size too small to show it.
        for (const QSize size : {QSize(0, 0), QSize(700, 500)}) {
            rig.control->window()->resize(size);
            const QSize video = rig.bar().layout().video.size();
            if (!video.isEmpty()) {
                const QImage shot = rig.widget().grab().toImage();
                QVERIFY(IsRed(PixelAt(shot, rig.bar().layout().video.center() - QPoint(60, 0))));
                // The window shows it at that size too, with no new frame to draw.
                QTRY_VERIFY_WITH_TIMEOUT(
                    IsRed(ShownAt(rig.widget(), rig.bar().layout().video.center() - QPoint(60, 0))),
                    kHangGuardMs);
            }
        }
        QCOMPARE(rig.model().position(), 0.0);

        QVERIFY(!rig.control->invoke("Play", {}).failed());
        QVERIFY(rig.advances());
        QVERIFY(!rig.model().showsPlayOverlay());
        QTRY_VERIFY_WITH_TIMEOUT(IsRed(rig.videoCentre()), kHangGuardMs);
    }

    // The next control carries on with the engine of the one it replaces, and must still look
    // and behave like a new control on a new load: from the start, with the clip's duration,
    // with what the file holds now, and muted as the user left the last one.
    void aReplacingControlStartsAfresh_data() {
        QTest::addColumn<QString>("next"); // the "same" file, or an "other" one
        QTest::addColumn<bool>("autostart");
        QTest::addColumn<bool>("blue");
        QTest::newRow("same file") << "same" << true << false;
        QTest::newRow("same file, not started") << "same" << false << false;
        QTest::newRow("another file") << "other" << true << true;
    }
    void aReplacingControlStartsAfresh() {
        QFETCH(QString, next);
        QFETCH(bool, autostart);
        QFETCH(bool, blue);
        QTemporaryDir dir;
        const QString clip = dir.filePath(QStringLiteral("clip.flv"));
        const QString other = dir.filePath(QStringLiteral("other.flv"));
        QVERIFY(QFile::copy(beside::Fixture("red.flv"), clip));
        QVERIFY(QFile::copy(beside::Fixture("blue.flv"), other));

        Rig rig;
        rig.load(PlayerUrl(clip));
        QTRY_COMPARE_GT_WITH_TIMEOUT(rig.model().position(), 2.5, kHangGuardMs);
        rig.player().act({runtime::PlayerAction::ToggleMute});
        QTRY_VERIFY_WITH_TIMEOUT(rig.model().muted(), kHangGuardMs);

        rig.replaceControl();
        rig.load(PlayerUrl(next == QLatin1String("other") ? other : clip, autostart));

        const auto shows = [&] {
            const QRgb c = rig.videoCentre();
            return blue ? IsBlue(c) : IsRed(c);
        };
        QTRY_VERIFY_WITH_TIMEOUT(rig.model().message().isEmpty() && rig.model().duration() > 25,
                                 kHangGuardMs);
        if (autostart) {
            QTRY_VERIFY_WITH_TIMEOUT(shows() && rig.model().position() > 0, kHangGuardMs);
            QVERIFY2(rig.model().position() < 2,
                     qPrintable(QString::number(rig.model().position())));
            QVERIFY(rig.advances());
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(rig.model().showsPlayOverlay(), kHangGuardMs);
            QTRY_VERIFY_WITH_TIMEOUT(rig.model().hasPicture(), kHangGuardMs);
            QCOMPARE(rig.model().position(), 0.0);
            QVERIFY(rig.model().paused());
        }
        QTRY_VERIFY_WITH_TIMEOUT(rig.model().muted(), kHangGuardMs);
        QVERIFY(rig.model().muted());
    }

    // . and , pause and step one frame on or back, paused or playing: the position is the new
    // frame's time exactly and the picture is that frame's, and the movie never shows as playing
    // on the way.
    void stepsFrameByFrame_data() {
        QTest::addColumn<bool>("playing");
        QTest::addColumn<QString>("keys");
        QTest::newRow("the next frame") << false << ".";
        QTest::newRow("three frames on") << false << "...";
        QTest::newRow("the frame before") << false << ",";
        QTest::newRow("there and back") << false << ".,";
        QTest::newRow("two frames back") << false << ",,";
        QTest::newRow("from playing") << true << ".";
    }
    void stepsFrameByFrame() {
        QFETCH(bool, playing);
        QFETCH(QString, keys);
        Rig rig;
        rig.load(PlayerUrl(beside::Fixture("frames.flv")));
        QVERIFY(rig.advances(0.1));
        const runtime::PlaybackModel &model = rig.model();
        if (!playing) {
            rig.player().act({runtime::PlayerAction::Pause});
            rig.player().act({runtime::PlayerAction::SeekTo, 20 * kFrameSeconds});
            QTRY_COMPARE_LT_WITH_TIMEOUT(qAbs(model.position() - 20 * kFrameSeconds), 1e-3,
                                         kHangGuardMs);
            QTRY_VERIFY_WITH_TIMEOUT(IsFrameColour(BesideTheCentre(rig), 20), kHangGuardMs);
        }
        QSignalSpy states(&model, &runtime::PlaybackModel::stateChanged);
        int frame = FrameAt(model.position());
        for (const QChar key : keys) {
            const bool next = key == u'.';
            QTest::keyClick(rig.control->window(), next ? Qt::Key_Period : Qt::Key_Comma);
            QVERIFY(model.paused());
            if (playing) {
                // Wherever the movie had got to, it comes to rest on a frame, on its time. It may
                // be seen at rest twice, on the frame it paused on and on the next: waited for
                // until it is first, not checked again.
                QVERIFY(QTest::qWaitFor(
                    [&] {
                        return qAbs(model.position() - FrameAt(model.position()) * kFrameSeconds) <
                                   1e-3 &&
                               IsFrameColour(BesideTheCentre(rig), FrameAt(model.position()));
                    },
                    kHangGuardMs));
                continue;
            }
            frame += next ? 1 : -1;
            QTRY_COMPARE_LT_WITH_TIMEOUT(qAbs(model.position() - frame * kFrameSeconds), 1e-3,
                                         kHangGuardMs);
            QTRY_VERIFY_WITH_TIMEOUT(IsFrameColour(BesideTheCentre(rig), frame), kHangGuardMs);
        }
        // What the engine reports in the while is in once it has answered a request made after
        // the steps.
        rig.player().act({runtime::PlayerAction::SlideVolume, 40});
        QTRY_COMPARE_WITH_TIMEOUT(model.volume(), 40, kHangGuardMs);
        if (!playing)
            QCOMPARE_LT(qAbs(model.position() - frame * kFrameSeconds), 1e-3);
        QCOMPARE(model.state(), runtime::PlaybackModel::State::Paused);
        for (const QList<QVariant> &state : states)
            QCOMPARE(state.at(0).value<runtime::PlaybackModel::State>(),
                     runtime::PlaybackModel::State::Paused);
    }

    // S saves the picture shown at the video's own size into the desktop's Pictures folder,
    // named after the movie and the moment; a notice over the picture says where for a few
    // seconds, and a second still of the moment goes beside the first. A Pictures folder that
    // cannot be made gets a notice of why, and no file.
    void savesThePictureShown_data() {
        QTest::addColumn<bool>("writable");
        QTest::newRow("into the Pictures folder") << true;
        QTest::newRow("a Pictures folder that cannot be made") << false;
    }
    void savesThePictureShown() {
        QFETCH(bool, writable);
        QTemporaryDir home;
        QFile place(home.filePath(QStringLiteral("a file")));
        QVERIFY(place.open(QIODevice::WriteOnly));
        const QString pictures = writable ? home.filePath(QStringLiteral("My Pictures"))
                                          : place.fileName() + QStringLiteral("/Pictures");
        QVERIFY(NamePicturesFolder(settings_->path(), pictures));

        Rig rig;
        rig.load(PlayerUrl(beside::Fixture("frames.flv")));
        QVERIFY(rig.advances(0.1));
        rig.player().act({runtime::PlayerAction::Pause});
        rig.player().act({runtime::PlayerAction::SeekTo, 20 * kFrameSeconds});
        QTRY_VERIFY_WITH_TIMEOUT(IsFrameColour(BesideTheCentre(rig), 20), kHangGuardMs);
        QVERIFY(rig.model().notice().isEmpty());
        const QPoint onTheNotice(rig.bar().layout().video.center().x(),
                                 rig.bar().layout().video.top() + 12);
        QVERIFY(IsBlue(PixelAt(rig.widget().grab().toImage(), onTheNotice)));

        QTest::keyClick(rig.control->window(), Qt::Key_S);
        QTRY_VERIFY_WITH_TIMEOUT(!rig.model().notice().isEmpty(), kHangGuardMs);
        const QString name = QStringLiteral("frames 0-00-04.000.png");
        if (!writable) {
            QCOMPARE(rig.model().notice(),
                     QStringLiteral("Cannot save the picture: the folder %1 cannot be made.")
                         .arg(pictures));
            QCOMPARE(QDir(home.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                     QStringList{"a file"});
        } else {
            QCOMPARE(rig.model().notice(),
                     QStringLiteral("Picture saved as \"%1\" in %2").arg(name, pictures));
            const QImage still(QDir(pictures).filePath(name), "PNG");
            QCOMPARE(still.size(), QSize(160, 120));
            for (const QPoint at : {QPoint(0, 0), QPoint(80, 60), QPoint(159, 119)})
                QVERIFY(IsFrameColour(still.pixel(at), 20));
        }
        // Over the picture, and the movie stays as it was.
        QVERIFY(!IsBlue(PixelAt(rig.widget().grab().toImage(), onTheNotice)));
        QVERIFY(rig.model().message().isEmpty());
        QVERIFY(rig.model().paused());
        QTRY_VERIFY_WITH_TIMEOUT(rig.model().notice().isEmpty(), kHangGuardMs);
        QVERIFY(IsBlue(PixelAt(rig.widget().grab().toImage(), onTheNotice)));

        if (writable) {
            QTest::keyClick(rig.control->window(), Qt::Key_S);
            QTRY_VERIFY_WITH_TIMEOUT(!rig.model().notice().isEmpty(), kHangGuardMs);
            QVERIFY2(rig.model().notice().contains("frames 0-00-04.000 (2).png"),
                     qPrintable(rig.model().notice()));
            QCOMPARE(QDir(pictures).entryList(QDir::Files).size(), 2);
        }
    }

    // A file whose data ends before the length it states (an interrupted download: the first
    // third of a 30-second clip) ends where its data does: the position stays there, the length
    // follows it, and a notice says the file is incomplete. Played into that end, or sent to
    // the end it states.
    void anIncompleteFileEndsWhereItsDataDoes_data() {
        QTest::addColumn<QKeySequence>("keys"); // none: played to the end
        QTest::newRow("played to its end") << QKeySequence();
        QTest::newRow("sent to its end") << QKeySequence(Qt::Key_End);
    }
    void anIncompleteFileEndsWhereItsDataDoes() {
        QFETCH(QKeySequence, keys);
        Rig rig;
        rig.load(PlayerUrl(beside::Fixture("incomplete.flv")));
        QVERIFY(rig.advances(0.1));
        const runtime::PlaybackModel &model = rig.model();
        QTRY_COMPARE_GT_WITH_TIMEOUT(model.duration(), 29.0, kHangGuardMs);
        // Near where the data ends, about ten seconds in.
        rig.player().act({runtime::PlayerAction::SeekTo, 8});
        QTRY_COMPARE_GE_WITH_TIMEOUT(model.position(), 8.0, kHangGuardMs);
        if (!keys.isEmpty())
            QTest::keySequence(rig.control->window(), keys);
        QTRY_COMPARE_WITH_TIMEOUT(model.state(), runtime::PlaybackModel::State::Ended,
                                  kHangGuardMs);
        QCOMPARE_GT(model.duration(), 9.0);
        QCOMPARE_LT(model.duration(), 11.0);
        QCOMPARE(model.position(), model.duration());
        QCOMPARE(model.notice(),
                 QStringLiteral("The file is incomplete: it ends at %1 of the 0:30 it says it "
                                "lasts.")
                     .arg(runtime::FormatTime(model.duration(), 30)));
        QVERIFY(model.message().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(IsRed(BesideTheCentre(rig)), kHangGuardMs);
        // The length it ended at holds, also where the engine tells the stated one again.
        rig.player().act({runtime::PlayerAction::GoToFraction, 0.5});
        QTRY_COMPARE_LT_WITH_TIMEOUT(model.position(), 5.5, kHangGuardMs);
        QCOMPARE_LT(model.duration(), 11.0);
    }

    // The speed the keys set lasts for the movie: the control that replaces this one on the
    // same file (the full-screen switch) plays on at it, with the engine handed across; another
    // file, in a new control or in this one, starts at the movie's own speed.
    void theSpeedLastsForTheMovie_data() {
        QTest::addColumn<QString>("next");
        QTest::addColumn<double>("speed");
        QTest::newRow("the same file in the next control") << "switch" << 1.5;
        QTest::newRow("another file in the next control") << "other" << 1.0;
        QTest::newRow("another file in this control") << "reload" << 1.0;
    }
    void theSpeedLastsForTheMovie() {
        QFETCH(QString, next);
        QFETCH(double, speed);
        Rig rig;
        rig.load(PlayerUrl(beside::Fixture("red.flv")));
        QVERIFY(rig.advances(0.1));
        QWidget *keys = rig.control->window();
        for (int step = 0; step < 4; ++step)
            QTest::keyClick(keys, Qt::Key_BracketRight);
        QCOMPARE(rig.model().speed(), 1.5);
        QTest::keyClick(keys, Qt::Key_BracketLeft);
        QCOMPARE(rig.model().speed(), 1.3);
        QTest::keyClick(keys, Qt::Key_Backspace);
        QCOMPARE(rig.model().speed(), 1.0);
        for (int step = 0; step < 4; ++step)
            QTest::keyClick(keys, Qt::Key_BracketRight);
        // What the engine reports from now on is its own speed: the one asked for.
        QVERIFY(rig.advances());
        QCOMPARE(rig.model().speed(), 1.5);

        const QString other = beside::Fixture("blue.flv");
        if (next == u"reload") {
            rig.load(PlayerUrl(other));
        } else {
            rig.replaceControl();
            rig.load(PlayerUrl(next == u"switch" ? beside::Fixture("red.flv") : other));
        }
        // The engine's first reports are in once the movie moves.
        QVERIFY(rig.advances());
        QCOMPARE(rig.model().speed(), speed);
        if (next == u"reload") {
            // The engine this control kept plays the new file at its own speed: the next
            // control, handed the engine, finds it so.
            rig.replaceControl();
            rig.load(PlayerUrl(other));
            QVERIFY(rig.advances());
            QCOMPARE(rig.model().speed(), 1.0);
        }
    }

    void reportsWhatItCannotPlay_data() {
        QTest::addColumn<QString>("movie"); // "" for the shipped one
        QTest::addColumn<QString>("video");
        QTest::addColumn<QString>("message");

        QTest::newRow("missing file") << ""
                                      << "@/gone.flv"
                                      << "Cannot play \"gone.flv\": the file does not exist.";
        QTest::newRow("folder") << ""
                                << "@/folder.flv"
                                << "Cannot play \"folder.flv\": it is a folder, not a file.";
        QTest::newRow("fifo") << ""
                              << "@/pipe.flv"
                              << "Cannot play \"pipe.flv\": it is not a regular file.";
        QTest::newRow("unreadable") << ""
                                    << "@/locked.flv"
                                    << "Cannot play \"locked.flv\": the file cannot be read "
                                       "(permission denied).";
        QTest::newRow("text, not a video")
            << "" << beside::Fixture("not_video.flv")
            << "Cannot play \"not_video.flv\": it is not a video the player can read "
               "(unrecognized file format).";
        // The engine refuses to read it as a playlist at all; were it to, the player would
        // stop at the redirect with "it is not a video file.".
        QTest::newRow("playlist") << "" << beside::Fixture("playlist.flv")
                                  << "Cannot play \"playlist.flv\": it is not a video the player "
                                     "can read (unrecognized file format).";
        QTest::newRow("missing movie")
            << "@/none.swf" << beside::Fixture("red.flv")
            << "Cannot load the player movie \"none.swf\": the file does not exist.";
        QTest::newRow("foreign movie")
            << "@/foreign.swf" << beside::Fixture("red.flv")
            << "Cannot load the player movie \"foreign.swf\": it is not a Kestrow player movie.";
        QTest::newRow("fifo movie")
            << "@/pipe.swf" << beside::Fixture("red.flv")
            << "Cannot load the player movie \"pipe.swf\": it is not a regular file.";
        QTest::newRow("no file given") << ""
                                       << ""
                                       << "No video was given to play.";
    }
    void reportsWhatItCannotPlay() {
        QFETCH(QString, movie);
        QFETCH(QString, video);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString tmp = dir.path();
        movie.replace(u'@', tmp);
        video.replace(u'@', tmp);
        QVERIFY(QDir().mkpath(tmp + "/folder.flv"));
        QCOMPARE(::mkfifo(QFile::encodeName(tmp + "/pipe.flv").constData(), 0600), 0);
        QCOMPARE(::mkfifo(QFile::encodeName(tmp + "/pipe.swf").constData(), 0600), 0);
        QVERIFY(QFile::copy(beside::Fixture("red.flv"), tmp + "/locked.flv"));
        QVERIFY(QFile::setPermissions(tmp + "/locked.flv", {}));
        QFile foreign(tmp + "/foreign.swf");
        QVERIFY(foreign.open(QIODevice::WriteOnly));
        foreign.write("FWS\x0a some other kind of movie");
        foreign.close();
        if (video.endsWith("locked.flv") && ::geteuid() == 0)
            QSKIP("root reads any file");

        Rig rig;
        const QString url = video.isEmpty()
                                ? HostFileUrl(ShippedMovie())
                                : PlayerUrl(video, true, movie.isEmpty() ? ShippedMovie() : movie);
        rig.load(url);
        QTRY_COMPARE_WITH_TIMEOUT(rig.model().message(), message, kHangGuardMs);
        // Read out too: the last of the control's accessible children, an alert.
        QAccessibleInterface *control = QAccessible::queryAccessibleInterface(&rig.widget());
        QAccessibleInterface *alert = control->child(control->childCount() - 1);
        QCOMPARE(alert->role(), QAccessible::AlertMessage);
        QCOMPARE(alert->text(QAccessible::Name), message);
        QVERIFY(!rig.model().playable());
        QVERIFY(!rig.model().hasPicture());
        // The message is drawn: the video area is not plain black.
        const QImage shot = rig.widget().grab().toImage().copy(rig.bar().layout().video);
        bool drawn = false;
        for (int y = 0; y < shot.height() && !drawn; ++y)
            for (int x = 0; x < shot.width() && !drawn; ++x)
                drawn = qGray(shot.pixel(x, y)) > 128;
        QVERIFY(drawn);
        // The control still answers and can play something else afterwards.
        QVERIFY(!rig.control->invoke("Play", {}).failed());
        rig.load(PlayerUrl(beside::Fixture("red.flv")));
        QVERIFY(rig.advances());
        QCOMPARE(rig.model().message(), QString());
    }

    // The host's escaping round-trips through the player: blanks, '#', '&', '%', non-ASCII,
    // and a path relative to the current folder.
    // Names are bytes: the video's, the current folder's (for a relative name) and the player
    // movie's folder (where the program is installed) reach the file system unchanged, also
    // where they are not UTF-8.
    void playsAwkwardPaths_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("relative");
        QTest::addColumn<QByteArray>("currentFolder"); // made inside a scratch folder
        QTest::addColumn<QByteArray>("movieFolder");   // the same; empty: the shipped movie
        QTest::newRow("awkward characters")
            << "a b#c&d%41 é日?.flv" << false << QByteArray() << QByteArray();
        QTest::newRow("relative to the current folder")
            << "clip.flv" << true << QByteArray() << QByteArray();
        QTest::newRow("relative to a current folder named in Latin-1")
            << "clip.flv" << true << QByteArray("caf\xe9") << QByteArray();
        QTest::newRow("the player movie in a folder named in Latin-1")
            << "clip.flv" << false << QByteArray() << QByteArray("opt \xbck");
    }
    void playsAwkwardPaths() {
        QFETCH(QString, name);
        QFETCH(bool, relative);
        QFETCH(QByteArray, currentFolder);
        QFETCH(QByteArray, movieFolder);
        QTemporaryDir dir;
        const QByteArray scratch = QFile::encodeName(dir.path()) + '/';
        const QByteArray videoDir = scratch + currentFolder;
        QCOMPARE(::mkdir((scratch + currentFolder).constData(), 0700) == 0,
                 !currentFolder.isEmpty());
        const QByteArray video = videoDir + '/' + QFile::encodeName(name);
        // Copied by bytes: Qt's file names are text.
        QProcess::execute(QStringLiteral("cp"), {beside::Fixture("red.flv"), dir.path() + "/copy"});
        QCOMPARE(::rename((scratch + "copy").constData(), video.constData()), 0);
        std::string movie = ShippedMovie().toStdString();
        if (!movieFolder.isEmpty()) {
            QCOMPARE(::mkdir((scratch + movieFolder).constData(), 0700), 0);
            QVERIFY(QFile::copy(ShippedMovie(), dir.path() + "/play.swf"));
            movie = (scratch + movieFolder + "/play.swf").toStdString();
            QCOMPARE(::rename((scratch + "play.swf").constData(), movie.c_str()), 0);
        }
        const QString before = QDir::currentPath();
        QCOMPARE(::chdir(videoDir.constData()), 0);
        Rig rig;
        rig.load(QString::fromStdString(
            PathToFileUrl(movie) +
            "?file=" + PathToFileUrl(relative ? name.toStdString() : video.toStdString()) +
            "&autostart=true"));
        QDir::setCurrent(before);
        QVERIFY2(rig.advances(), qPrintable(rig.model().message()));
        QCOMPARE(rig.model().message(), QString());
    }

    // A file cut short or written over while it plays: the player plays what it had, then says
    // what happened rather than stopping at a silent pause, and never waits on the file. A
    // file removed, or another put in its place under its name, is still the one the player
    // opened and reads: it plays on to its end, its own last picture (blue) on the screen.
    void tellsOfAFileChangedWhilePlaying_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message"); // none: it plays to its end
        const QString changed =
            QStringLiteral("Cannot play \"clip.flv\": the file was changed while it played.");
        QTest::newRow("cut to half") << "half" << changed;
        QTest::newRow("cut to nothing") << "empty" << changed;
        QTest::newRow("overwritten in place") << "overwrite" << changed;
        QTest::newRow("replaced by another file") << "replace" << QString();
        QTest::newRow("removed") << "remove" << QString();
    }
    void tellsOfAFileChangedWhilePlaying() {
        QFETCH(QString, change);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString clip = dir.path() + QStringLiteral("/clip.flv");
        QVERIFY(QFile::copy(beside::Fixture("red_then_blue.flv"), clip));
        Rig rig;
        rig.load(PlayerUrl(clip));
        QVERIFY2(rig.advances(0.5), qPrintable(rig.model().message()));
        QTRY_COMPARE_GT_WITH_TIMEOUT(rig.model().duration(), 25.0, kHangGuardMs);

        QVERIFY(ChangeTheFile(change, clip));
        // To just before the end, where what was read of it runs out at the latest.
        rig.player().act({runtime::PlayerAction::SeekTo, rig.model().duration() - 1});
        if (message.isEmpty()) {
            QTRY_COMPARE_WITH_TIMEOUT(rig.model().state(), runtime::PlaybackModel::State::Ended,
                                      kHangGuardMs);
            QVERIFY(IsBlue(BesideTheCentre(rig)));
        }
        QTRY_COMPARE_WITH_TIMEOUT(rig.model().message(), message, kHangGuardMs);
        QVERIFY(!rig.model().playing());
    }

    // The full-screen switch puts a new control in place, which opens the movie again: a file
    // removed meanwhile, or another put in its place under its name, plays on all the same,
    // from its start, as the file the player opened first (red for its first half; the other
    // file is red for none of its).
    void aFileRemovedOrReplacedPlaysOnAfterTheSwitch_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("removed") << "remove";
        QTest::newRow("replaced by another file") << "replace";
    }
    void aFileRemovedOrReplacedPlaysOnAfterTheSwitch() {
        QFETCH(QString, change);
        QTemporaryDir dir;
        const QString clip = dir.path() + QStringLiteral("/clip.flv");
        QVERIFY(QFile::copy(beside::Fixture("red_then_blue.flv"), clip));
        Rig rig;
        rig.load(PlayerUrl(clip));
        QTRY_COMPARE_GT_WITH_TIMEOUT(rig.model().position(), 2.0, kHangGuardMs);
        QVERIFY(ChangeTheFile(change, clip));

        rig.replaceControl();
        rig.load(PlayerUrl(clip));
        QTRY_VERIFY_WITH_TIMEOUT(rig.model().loaded(), kHangGuardMs);
        QCOMPARE(rig.model().message(), QString());
        QTRY_VERIFY_WITH_TIMEOUT(IsRed(rig.videoCentre()) && rig.model().position() > 0,
                                 kHangGuardMs);
        QCOMPARE_LT(rig.model().position(), 2.0);
        QCOMPARE_GT(rig.model().duration(), 25.0);
        QVERIFY(rig.advances());
    }

    void keysAndClicksControlPlayback() {
        Rig rig;
        rig.load(PlayerUrl(beside::Fixture("red.flv")));
        QVERIFY(rig.advances(0.1));
        QWidget *w = rig.control->window();
        const runtime::BarLayout &l = rig.bar().layout();

        QTest::keyClick(w, Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(rig.model().paused(), kHangGuardMs);
        QVERIFY(rig.model().showsPlayOverlay());
        QTest::keyClick(w, Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(!rig.model().paused(), kHangGuardMs);

        QTest::keyClick(w, Qt::Key_Right);
        QTRY_COMPARE_GE_WITH_TIMEOUT(rig.model().position(), 5, kHangGuardMs);
        QTest::keyClick(w, Qt::Key_Left);
        QTRY_COMPARE_LT_WITH_TIMEOUT(rig.model().position(), 4, kHangGuardMs);

        // A click on the picture and one on the bar's button both toggle.
        QTest::mouseClick(w, Qt::LeftButton, {}, l.video.center());
        QTRY_VERIFY_WITH_TIMEOUT(rig.model().paused(), kHangGuardMs);
        QTest::mouseClick(w, Qt::LeftButton, {}, l.playPause.center());
        QTRY_VERIFY_WITH_TIMEOUT(!rig.model().paused(), kHangGuardMs);

        // Three quarters along the seek bar of a 30-second clip.
        const QRect track = l.seekTrack;
        QTest::mouseClick(w, Qt::LeftButton, {},
                          QPoint(track.left() + (track.width() - 1) * 3 / 4, track.center().y()));
        QTRY_COMPARE_LT_WITH_TIMEOUT(qAbs(rig.model().position() - 22.5), 2, kHangGuardMs);

        QTest::mouseClick(w, Qt::LeftButton, {}, l.mute.center());
        QTRY_VERIFY_WITH_TIMEOUT(rig.model().muted(), kHangGuardMs);
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(l.volume.left(), l.volume.center().y()));
        QTRY_COMPARE_WITH_TIMEOUT(rig.model().volume(), 0, kHangGuardMs);
        QVERIFY(rig.model().message().isEmpty());
    }

    // The time under the pointer follows it over the seek bar of a 30-second clip, with or
    // without the button held, and goes once the pointer leaves the bar.
    void showsTheTimeUnderThePointer() {
        Rig rig;
        rig.load(PlayerUrl(beside::Fixture("red.flv")));
        QTRY_COMPARE_GT_WITH_TIMEOUT(rig.model().duration(), 29.0, kHangGuardMs);
        QWindow *window = rig.owner.windowHandle();
        const runtime::BarLayout &l = rig.bar().layout();
        const QRect track = l.seekTrack;
        const int y = track.center().y();
        const QPoint threeQuarters(track.left() + (track.width() - 1) * 3 / 4, y);
        // Shown as the pointer moves, not only once it rests as a tooltip is, so each time is
        // there as soon as the move has been handled.
        const auto tip = [] {
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };

        QTest::mouseMove(window, l.video.center());
        QTest::mouseMove(window, threeQuarters);
        QCOMPARE(tip(), QString("0:22"));
        QTest::mouseMove(window, QPoint(track.right(), y));
        QCOMPARE(tip(), QString("0:30"));

        QTest::mousePress(window, Qt::LeftButton, {}, QPoint(track.left(), y));
        QCOMPARE(tip(), QString("0:00"));
        QTest::mouseMove(window, threeQuarters);
        QCOMPARE(tip(), QString("0:22"));
        // Dragged past the end, above the bar: the end of the movie.
        const QPoint pastTheEnd(track.right() + 30, l.video.bottom() - 10);
        QTest::mouseMove(window, pastTheEnd);
        QCOMPARE(tip(), QString("0:30"));
        QTest::mouseRelease(window, Qt::LeftButton, {}, pastTheEnd);
        QTRY_COMPARE_WITH_TIMEOUT(tip(), QString(), kHangGuardMs);

        QTest::mouseMove(window, threeQuarters);
        QCOMPARE(tip(), QString("0:22"));
        QTest::mouseMove(window, l.playPause.center());
        QTRY_COMPARE_WITH_TIMEOUT(tip(), QString(), kHangGuardMs);
    }

    // A double click whose first press switched to full screen: that press never reached this
    // control (it replaced the one that got it), so the second must not pause the movie.
    void secondPressOfAnotherControlsDoubleClick() {
        Rig rig;
        rig.load(PlayerUrl(beside::Fixture("red.flv")));
        QVERIFY(rig.advances(0.1));
        QWindow *window = rig.owner.windowHandle();
        QWidget *control = rig.control->window();
        // As the host's hook does: it takes the first press and shows the control that
        // will get the rest of the double click.
        FirstPressTaker taker(control);
        control->hide();
        window->installEventFilter(&taker);
        const QPoint centre = rig.bar().layout().video.center();
        QTest::mouseDClick(window, Qt::LeftButton, {}, centre);
        QTest::mouseRelease(window, Qt::LeftButton, {}, centre);
        QVERIFY(control->isVisible());
        // A pause, had one been asked for, would stop the clock before it moved on a second.
        QVERIFY2(rig.advances(1.0), qPrintable(rig.model().message()));
        QVERIFY(!rig.model().paused());
    }

    // A double click on the picture is one toggle: the first press pauses, and the second,
    // which Qt delivers as the double click once the engine has paused, leaves it paused. On
    // the bar's button the second press is a press like any other.
    void doubleClickOnThePictureIsOneToggle() {
        Rig rig;
        rig.load(PlayerUrl(beside::Fixture("red.flv")));
        QVERIFY(rig.advances(0.1));
        QWindow *window = rig.owner.windowHandle();
        QWidget *control = rig.control->window();
        const runtime::BarLayout &l = rig.bar().layout();
        const auto secondPress = [&](QPoint at) {
            QMouseEvent press(QEvent::MouseButtonDblClick, at, control->mapToGlobal(at),
                              Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(control, &press);
            QMouseEvent release(QEvent::MouseButtonRelease, at, control->mapToGlobal(at),
                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(control, &release);
        };
        // The engine has answered every request made before it reports this seek.
        const auto settled = [&](double seconds) {
            rig.player().act({runtime::PlayerAction::SeekTo, seconds});
            return QTest::qWaitFor([&] { return qAbs(rig.model().position() - seconds) < 0.1; },
                                   kHangGuardMs);
        };

        QTest::mouseClick(window, Qt::LeftButton, {}, l.video.center());
        QTRY_VERIFY_WITH_TIMEOUT(rig.model().paused(), kHangGuardMs);
        secondPress(l.video.center());
        QVERIFY(settled(2));
        QVERIFY(rig.model().paused());

        QTest::mouseClick(window, Qt::LeftButton, {}, l.playPause.center());
        QTRY_VERIFY_WITH_TIMEOUT(!rig.model().paused(), kHangGuardMs);
        secondPress(l.playPause.center());
        QTRY_VERIFY_WITH_TIMEOUT(rig.model().paused(), kHangGuardMs);
    }

    // The wheel over the picture and the volume slider turns the volume 5 points a notch; over
    // the seek bar it seeks by the player's step; touchpads' small steps add up to notches.
    // On a three-minute clip paused at 1:30 at half volume.
    void wheel_data() {
        QTest::addColumn<QString>("over");
        QTest::addColumn<QList<int>>("steps"); // eighths of a degree, one event each
        QTest::addColumn<double>("position");
        QTest::addColumn<int>("volume");
        const QList<int> notchUp{120};
        QTest::newRow("a notch up over the picture") << "picture" << notchUp << 90.0 << 55;
        QTest::newRow("two notches down over the volume slider")
            << "volume" << QList<int>{-120, -120} << 90.0 << 40;
        QTest::newRow("eight touchpad steps make a notch")
            << "picture" << QList<int>(8, 15) << 90.0 << 55;
        QTest::newRow("seven touchpad steps make none")
            << "picture" << QList<int>(7, 15) << 90.0 << 50;
        QTest::newRow("a notch up over the seek bar") << "seek" << notchUp << 95.0 << 50;
        QTest::newRow("a notch down over the seek bar") << "seek" << QList<int>{-120} << 85.0 << 50;
        QTest::newRow("nothing over the play button") << "play" << notchUp << 90.0 << 50;
    }
    void wheel() {
        QFETCH(QString, over);
        QFETCH(QList<int>, steps);
        QFETCH(double, position);
        QFETCH(int, volume);
        Rig rig;
        PauseMinutesAt90(rig, 50);
        QTRY_VERIFY_WITH_TIMEOUT(rig.model().paused() && qAbs(rig.model().position() - 90) < 0.1 &&
                                     rig.model().volume() == 50,
                                 kHangGuardMs);
        const runtime::BarLayout &l = rig.bar().layout();
        const QPoint at = over == "picture"  ? l.video.center()
                          : over == "volume" ? l.volume.center()
                          : over == "seek"   ? l.seekTrack.center()
                                             : l.playPause.center();
        QWidget *control = rig.control->window();
        for (int step : steps) {
            QWheelEvent turn(at, control->mapToGlobal(at), QPoint(0, step / 3), QPoint(0, step),
                             Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(control, &turn);
        }
        QTRY_COMPARE_LT_WITH_TIMEOUT(qAbs(rig.model().position() - position), 0.5, kHangGuardMs);
        QTRY_COMPARE_WITH_TIMEOUT(rig.model().volume(), volume, kHangGuardMs);
        QVERIFY(rig.model().paused());
    }

    // No sound output: every device fails (forced here, for machines that have one, by
    // asking for the ALSA output with a configuration that knows no device), and the engine
    // plays to nowhere. The volume control shows that nothing is heard and its tooltip says
    // why. The engine of the next control goes straight to the null output and says the same.
    void showsThatNothingCanBeHeard() {
        QTemporaryFile noDevices;
        QVERIFY(noDevices.open());
        qputenv("ALSA_CONFIG_PATH", QFile::encodeName(noDevices.fileName()));
        const auto restore = qScopeGuard([] { qunsetenv("ALSA_CONFIG_PATH"); });
        runtime::PlayerSession::instance()->engines().rememberAudioOutput(QStringLiteral("alsa"));

        Rig rig;
        rig.load(PlayerUrl(beside::Fixture("sorenson_mp3.flv")));
        QVERIFY(rig.advances(0.5));
        QTRY_VERIFY_WITH_TIMEOUT(!rig.model().soundProblem().isEmpty(), kHangGuardMs);
        const QString problem = rig.model().soundProblem();
        QVERIFY2(
            problem.startsWith(QLatin1String("No sound: no sound device could be opened.\nalsa: ")),
            qPrintable(problem));
        const runtime::BarLayout &layout = rig.bar().layout();
        QCOMPARE(ToolTipAt(rig.widget(), layout.mute.center()), problem);
        QCOMPARE(ToolTipAt(rig.widget(), layout.volume.center()), problem);
        // Not one of the volume's bars lit, though the volume is up and nothing is muted.
        QCOMPARE_GT(rig.model().volume(), 20);
        QVERIFY(!rig.model().muted());
        const QImage shot = rig.widget().grab().toImage().convertToFormat(QImage::Format_RGB32);
        QVERIFY(!HasColour(shot, layout.volume, runtime::barcolors::kIcon));

        rig.replaceControl();
        rig.load(PlayerUrl(beside::Fixture("h264_aac.flv")));
        QVERIFY(rig.advances(0.5));
        QTRY_COMPARE_WITH_TIMEOUT(rig.model().soundProblem(), problem, kHangGuardMs);
    }

    // A sound output that opens: the volume control looks as it always does, with no word
    // of a problem.
    void showsSoundThatCanBeHeard() {
        SoundServer server;
        QTRY_VERIFY_WITH_TIMEOUT(server.listens(), kHangGuardMs);
        qputenv("PULSE_SERVER", QFile::encodeName(QStringLiteral("unix:") + server.socket()));
        const auto restore = qScopeGuard([] { qunsetenv("PULSE_SERVER"); });
        runtime::PlayerSession::instance()->engines().rememberAudioOutput(QStringLiteral("pulse"));

        // A clip no other test plays: its engine, put aside when the control goes, meets no
        // later control, which would hear the server go away.
        Rig rig;
        rig.load(PlayerUrl(beside::Fixture("audio_only.flv")));
        QVERIFY(rig.advances(1.0));
        QCOMPARE(rig.model().soundProblem(), QString());
        const runtime::BarLayout &layout = rig.bar().layout();
        QVERIFY(
            !ToolTipAt(rig.widget(), layout.volume.center()).startsWith(QLatin1String("No sound")));
        const QImage shot = rig.widget().grab().toImage().convertToFormat(QImage::Format_RGB32);
        QVERIFY(HasColour(shot, layout.volume, runtime::barcolors::kIcon));
    }

    // The sound server dies while a movie plays, then comes back: the movie plays on without
    // sound meanwhile, and the sound comes back at the latest when the movie is loaded again,
    // with no new start of the program.
    void soundComesBackWithTheServer() {
        auto server = std::make_unique<SoundServer>();
        QTRY_VERIFY_WITH_TIMEOUT(server->listens(), kHangGuardMs);
        qputenv("PULSE_SERVER", QFile::encodeName(QStringLiteral("unix:") + server->socket()));
        const auto restore = qScopeGuard([] { qunsetenv("PULSE_SERVER"); });
        runtime::PlayerSession::instance()->engines().rememberAudioOutput(QStringLiteral("pulse"));

        Rig rig;
        const QString url = PlayerUrl(beside::Fixture("red_then_blue_tone.flv"));
        rig.load(url);
        QVERIFY(rig.advances(1.0));
        QCOMPARE(rig.model().soundProblem(), QString());

        server.reset(); // killed
        QVERIFY2(rig.advances(1.0), qPrintable(rig.model().message()));
        QCOMPARE(rig.model().message(), QString());

        server = std::make_unique<SoundServer>();
        QTRY_VERIFY_WITH_TIMEOUT(server->listens(), kHangGuardMs);
        qputenv("PULSE_SERVER", QFile::encodeName(QStringLiteral("unix:") + server->socket()));
        rig.load(url);
        QVERIFY2(rig.advances(1.0), qPrintable(rig.model().message()));
        QTRY_COMPARE_WITH_TIMEOUT(rig.model().soundProblem(), QString(), kHangGuardMs);
        // The server goes with the test: the engine must not keep its sound for later tests.
        rig.control.reset();
    }

    // Sound that could not be heard comes back once a device is there: the next control's
    // engine tries the devices again (nothing is remembered of an output that plays to
    // nowhere), and so does the user's play.
    void soundComesBackOnceADeviceIsThere_data() {
        QTest::addColumn<bool>("nextControl");
        QTest::newRow("in the next control") << true;
        QTest::newRow("on playing again") << false;
    }
    void soundComesBackOnceADeviceIsThere() {
        QFETCH(bool, nextControl);
        QTemporaryFile noDevices;
        QVERIFY(noDevices.open());
        qputenv("ALSA_CONFIG_PATH", QFile::encodeName(noDevices.fileName()));
        qputenv("PULSE_SERVER", "unix:/nonexistent/native");
        const auto restore = qScopeGuard([] {
            qunsetenv("ALSA_CONFIG_PATH");
            qunsetenv("PULSE_SERVER");
        });

        Rig rig;
        rig.load(PlayerUrl(beside::Fixture("sorenson_mp3.flv")));
        QTRY_VERIFY_WITH_TIMEOUT(!rig.model().soundProblem().isEmpty(), kHangGuardMs);

        SoundServer server;
        QTRY_VERIFY_WITH_TIMEOUT(server.listens(), kHangGuardMs);
        qputenv("PULSE_SERVER", QFile::encodeName(QStringLiteral("unix:") + server.socket()));
        if (nextControl) {
            rig.replaceControl();
            rig.load(PlayerUrl(beside::Fixture("h264_aac.flv")));
            QVERIFY(rig.advances(0.3));
        } else {
            rig.player().act({runtime::PlayerAction::Pause});
            rig.player().act({runtime::PlayerAction::Play});
        }
        QTRY_COMPARE_WITH_TIMEOUT(rig.model().soundProblem(), QString(), kHangGuardMs);
        // The server goes with the test: the engine must not keep its sound for later tests.
        rig.control.reset();
    }

    // A render that fails (here: no memory for a frame of the size asked for) leaves the last good
    // picture in place, never an empty, transparent one.
    void aFailedRenderKeepsTheLastPicture() {
        Rig rig;
        rig.load(PlayerUrl(beside::Fixture("red.flv")));
        QVERIFY(rig.advances(0.3));
        rig.player().act({runtime::PlayerAction::Pause});
        QTRY_VERIFY_WITH_TIMEOUT(rig.model().paused(), kHangGuardMs);
        // A frame of the player's own, as the OpenGL path and a window the engine cannot draw
        // into have.
        rig.player().renderFrame(rig.bar().layout().video.size(), 1);
        const QImage before = rig.player().frame();
        QVERIFY(!before.isNull());
        rig.player().renderFrame(QSize(1 << 20, 1 << 20), 1);
        QCOMPARE(rig.player().frame().size(), before.size());
        QVERIFY(KeepsItsOpaquePromise(rig.player().frame()));
        // Beside the play button over the paused picture.
        const QImage shot = rig.widget().grab().toImage();
        QVERIFY(IsRed(PixelAt(shot, rig.bar().layout().video.center() - QPoint(60, 0))));
    }

    // The host sends Play whenever it resizes the control. That starts a movie loaded
    // without autostart, but leaves one the user paused or stopped, or one at its end, as it
    // is; the user's own play button goes on from there, and from the start at the end.
    void hostPlayLeavesTheUsersChoice_data() {
        QTest::addColumn<QString>("clip");
        QTest::addColumn<bool>("autostart");
        QTest::addColumn<QString>("before"); // what happens before the host's Play
        QTest::addColumn<bool>("starts");
        QTest::newRow("loaded without autostart") << "red.flv" << false << "nothing" << true;
        QTest::newRow("paused with Space") << "red.flv" << true << "space" << false;
        QTest::newRow("paused with the bar's button") << "red.flv" << true << "button" << false;
        QTest::newRow("paused from the menu") << "red.flv" << true << "menu" << false;
        QTest::newRow("stopped by the media key") << "red.flv" << true << "stop" << false;
        QTest::newRow("played to its end") << "video_only.flv" << true << "end" << false;
    }
    void hostPlayLeavesTheUsersChoice() {
        QFETCH(QString, clip);
        QFETCH(bool, autostart);
        QFETCH(QString, before);
        QFETCH(bool, starts);
        Rig rig;
        rig.load(PlayerUrl(beside::Fixture(qPrintable(clip)), autostart));
        QWidget *w = rig.control->window();
        const QPoint playButton = rig.bar().layout().playPause.center();
        if (before == "nothing") {
            QTRY_VERIFY_WITH_TIMEOUT(rig.model().showsPlayOverlay(), kHangGuardMs);
        } else if (before == "end") {
            // Kept open on the last frame at the end, paused.
            QTRY_VERIFY_WITH_TIMEOUT(rig.model().paused() && rig.model().position() > 2.5,
                                     kHangGuardMs);
        } else {
            QVERIFY(rig.advances(0.5));
            if (before == "space") {
                QTest::keyClick(w, Qt::Key_Space);
            } else if (before == "button") {
                QTest::mouseClick(w, Qt::LeftButton, {}, playButton);
            } else if (before == "menu") {
                QTest::mousePress(w, Qt::RightButton, {}, rig.bar().layout().video.center());
                QTRY_VERIFY_WITH_TIMEOUT(rig.widget().menu() && rig.widget().menu()->isVisible(),
                                         kHangGuardMs);
                rig.widget().menu()->actions().at(0)->trigger();
                rig.widget().menu()->close();
            } else {
                QTest::keyClick(w, Qt::Key_MediaStop);
                QTRY_COMPARE_LT_WITH_TIMEOUT(rig.model().position(), 0.1, kHangGuardMs);
            }
            QTRY_VERIFY_WITH_TIMEOUT(rig.model().paused(), kHangGuardMs);
        }
        // Settled: the position the bar shows no longer changes.
        double from = -1;
        QTRY_VERIFY_WITH_TIMEOUT(
            std::exchange(from, rig.model().position()) == rig.model().position(), kHangGuardMs);

        // A resize, and another.
        QVERIFY(!rig.control->invoke("Play", {}).failed());
        QVERIFY(!rig.control->invoke("Play", {}).failed());
        if (starts) {
            QVERIFY(rig.advances());
            return;
        }
        // The engine takes requests in order: once the mute asked for after Play shows, a
        // resumed or restarted movie would show too.
        rig.player().act({runtime::PlayerAction::ToggleMute});
        QTRY_VERIFY_WITH_TIMEOUT(rig.model().muted(), kHangGuardMs);
        QVERIFY(rig.model().paused());
        QVERIFY(rig.model().showsPlayOverlay());
        QCOMPARE_LT(qAbs(rig.model().position() - from), 0.1);

        QTest::mouseClick(w, Qt::LeftButton, {}, playButton);
        if (before == "end") {
            QTRY_COMPARE_LT_WITH_TIMEOUT(rig.model().position(), 2, kHangGuardMs);
        } else {
            QVERIFY(rig.advances());
            QCOMPARE_GE(rig.model().position(), from);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!rig.model().paused(), kHangGuardMs);
    }

    // Every key on a three-minute clip paused at 1:30 at half volume, unless told otherwise.
    void keys_data() {
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<int>("volumeBefore");
        QTest::addColumn<bool>("mutedBefore");
        QTest::addColumn<double>("position"); // NaN where it plays on
        QTest::addColumn<int>("volume");
        QTest::addColumn<bool>("showsMuted");
        QTest::addColumn<bool>("paused");
        const double nowhere = std::numeric_limits<double>::quiet_NaN();
        const auto row = [](const char *name, QKeySequence keys, double position, int volume = 50,
                            bool showsMuted = false, bool paused = true) {
            QTest::newRow(name) << keys << 50 << false << position << volume << showsMuted
                                << paused;
        };
        const auto volumeRow = [](const char *name, QKeySequence keys, int volumeBefore,
                                  bool mutedBefore, int volume, bool showsMuted) {
            QTest::newRow(name) << keys << volumeBefore << mutedBefore << 90.0 << volume
                                << showsMuted << true;
        };
        row("Space", Qt::Key_Space, nowhere, 50, false, false);
        row("K", Qt::Key_K, nowhere, 50, false, false);
        row("Left", Qt::Key_Left, 85);
        row("Right", Qt::Key_Right, 95);
        row("Shift+Left", Qt::SHIFT | Qt::Key_Left, 60);
        row("Shift+Right", Qt::SHIFT | Qt::Key_Right, 120);
        row("Shift+L (Caps Lock)", Qt::SHIFT | Qt::Key_L, 100);
        // Only the plain key seeks: 95, where both would come back to 90.
        row("Ctrl+Left is not the player's",
            QKeySequence(Qt::CTRL | Qt::Key_Left, QKeyCombination(Qt::Key_Right)), 95);
        row("J", Qt::Key_J, 80);
        row("L", Qt::Key_L, 100);
        row("Page Up", Qt::Key_PageUp, 150);
        row("Page Down", Qt::Key_PageDown, 30);
        row("Home", Qt::Key_Home, 0);
        row("End", Qt::Key_End, 180);
        row("0", Qt::Key_0, 0);
        row("3", Qt::Key_3, 54);
        row("9", Qt::Key_9, 162);
        row("keypad 7", Qt::KeypadModifier | Qt::Key_7, 126);
        row("Up", Qt::Key_Up, 90, 55);
        row("Down", Qt::Key_Down, 90, 45);
        row("M", Qt::Key_M, 90, 50, true);
        volumeRow("Up at the top", Qt::Key_Up, 100, false, 100, false);
        volumeRow("Down to 0 shows muted", Qt::Key_Down, 5, false, 0, true);
        volumeRow("Up unmutes", Qt::Key_Up, 50, true, 55, false);
        volumeRow("Down stays muted", Qt::Key_Down, 50, true, 45, true);
        volumeRow("M unmutes", Qt::Key_M, 50, true, 50, false);
        // Before it went to 0, the volume was 70.
        volumeRow("M at 0 brings back the last volume heard", Qt::Key_M, 0, false, 70, false);
    }
    void keys() {
        QFETCH(QKeySequence, keys);
        QFETCH(int, volumeBefore);
        QFETCH(bool, mutedBefore);
        QFETCH(double, position);
        QFETCH(int, volume);
        QFETCH(bool, showsMuted);
        QFETCH(bool, paused);
        Rig rig;
        PauseMinutesAt90(rig, 70);
        runtime::MoviePlayer &player = rig.player();
        player.act({runtime::PlayerAction::SlideVolume, double(volumeBefore)});
        // Mute toggles what the control shows: it is toggled once the engine's own reports
        // of the new control's start have come in, so that it starts from the sound heard.
        QTRY_COMPARE_WITH_TIMEOUT(player.model().volume(), volumeBefore, kHangGuardMs);
        QTRY_VERIFY_WITH_TIMEOUT(!player.model().muted(), kHangGuardMs);
        if (mutedBefore)
            player.act({runtime::PlayerAction::ToggleMute});
        QTRY_VERIFY_WITH_TIMEOUT(player.model().paused(), kHangGuardMs);
        QTRY_COMPARE_LT_WITH_TIMEOUT(qAbs(rig.model().position() - 90), 0.1, kHangGuardMs);
        QTRY_COMPARE_WITH_TIMEOUT(rig.model().volume(), volumeBefore, kHangGuardMs);
        QTRY_COMPARE_WITH_TIMEOUT(rig.model().muted(), mutedBefore, kHangGuardMs);

        QTest::keySequence(rig.control->window(), keys);
        if (!std::isnan(position))
            QTRY_COMPARE_LT_WITH_TIMEOUT(qAbs(rig.model().position() - position), 0.5,
                                         kHangGuardMs);
        QTRY_COMPARE_WITH_TIMEOUT(rig.model().volume(), volume, kHangGuardMs);
        QTRY_COMPARE_WITH_TIMEOUT(rig.model().showsMuted(), showsMuted, kHangGuardMs);
        QTRY_COMPARE_WITH_TIMEOUT(player.model().paused(), paused, kHangGuardMs);
        if (!paused)
            QVERIFY(rig.advances());
    }

    // A key held down steps the volume from each step it made, while the engine's reports of
    // the steps before come in between them: none of them takes the volume back.
    void aHeldKeyStepsFromEveryStep() {
        Rig rig;
        PauseMinutesAt90(rig, 20);
        QTRY_COMPARE_WITH_TIMEOUT(rig.model().volume(), 20, kHangGuardMs);
        QTRY_VERIFY_WITH_TIMEOUT(rig.model().paused(), kHangGuardMs);
        QSignalSpy shown(&rig.model(), &runtime::PlaybackModel::volumeChanged);
        for (int step = 1; step <= 14; ++step) {
            QTest::keyClick(rig.control->window(), Qt::Key_Up);
            QCOMPARE(rig.model().volume(), 20 + 5 * step);
            // Lets in what the engine has replied and reported by now: its report of a step
            // may come after the next step was asked for.
            QCoreApplication::processEvents();
        }
        // Once the gesture has settled and is written, every report is long in: the volume
        // only ever went up, one step at a time.
        QTRY_COMPARE_WITH_TIMEOUT(
            QSettings(runtime::SettingsStore::userFilePath(), QSettings::IniFormat)
                .value("volume")
                .toInt(),
            90, kHangGuardMs);
        QCOMPARE(rig.model().volume(), 90);
        QCOMPARE(shown.size(), 14);
        for (int step = 1; step <= 14; ++step)
            QCOMPARE(shown.at(step - 1).at(0).toInt(), 20 + 5 * step);
    }

    // End on a movie paused in its middle shows its last picture, whatever the keyframes: a
    // 20-second clip, green for 10 seconds and magenta after, paused at 0:05.
    void endShowsTheLastPicture_data() {
        QTest::addColumn<QString>("clip");
        QTest::newRow("H.264, one keyframe") << "ending_h264.flv";
        QTest::newRow("Sorenson, a keyframe every 10 s") << "ending_sorenson.flv";
    }
    void endShowsTheLastPicture() {
        QFETCH(QString, clip);
        Rig rig;
        rig.load(PlayerUrl(beside::Fixture(clip.toUtf8().constData())));
        QVERIFY(rig.advances(0.1));
        runtime::MoviePlayer &player = rig.player();
        player.act({runtime::PlayerAction::Pause});
        player.act({runtime::PlayerAction::SeekTo, 5});
        QTRY_VERIFY_WITH_TIMEOUT(rig.model().paused() && qAbs(rig.model().position() - 5) < 0.1,
                                 kHangGuardMs);
        // Beside the paused picture's play button.
        const auto shown = [&] {
            const QPoint beside = rig.bar().layout().video.center() - QPoint(100, 0);
            return QColor(PixelAt(rig.widget().grab().toImage(), beside));
        };
        const auto green = [&] {
            return shown().green() > 100 && shown().red() < 100;
        };
        const auto magenta = [&] {
            return shown().red() > 150 && shown().green() < 100;
        };
        QTRY_VERIFY_WITH_TIMEOUT(green(), kHangGuardMs);

        QTest::keyClick(rig.control->window(), Qt::Key_End);
        // Ended, at the very length, on the last picture.
        QTRY_COMPARE_WITH_TIMEOUT(rig.model().state(), runtime::PlaybackModel::State::Ended,
                                  kHangGuardMs);
        QCOMPARE(rig.model().position(), rig.model().duration());
        QTRY_VERIFY2_WITH_TIMEOUT(magenta(), qPrintable(shown().name()), kHangGuardMs);
        // One Space plays from the start.
        QTest::keyClick(rig.control->window(), Qt::Key_Space);
        QTRY_COMPARE_WITH_TIMEOUT(rig.model().state(), runtime::PlaybackModel::State::Playing,
                                  kHangGuardMs);
        QTRY_COMPARE_LT_WITH_TIMEOUT(rig.model().position(), 5.0, kHangGuardMs);
        QVERIFY(rig.advances(0.3));
    }

    // A volume of 0 shows on the mute button as muted does.
    void zeroVolumeShowsTheMutedFace() {
        Rig rig;
        rig.load(PlayerUrl(beside::Fixture("red.flv")));
        QVERIFY(rig.advances(0.1));
        QWidget *w = rig.control->window();
        const QRect face = rig.bar().layout().mute;
        const auto shownFace = [&] {
            return rig.widget().grab(face).toImage();
        };
        rig.player().act({runtime::PlayerAction::SlideVolume, 5});
        QTRY_COMPARE_WITH_TIMEOUT(rig.model().volume(), 5, kHangGuardMs);
        const QImage unmuted = shownFace();
        QTest::keyClick(w, Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(rig.model().volume(), 0, kHangGuardMs);
        const QImage atZero = shownFace();
        QVERIFY(!rig.model().muted());
        QVERIFY(atZero != unmuted);
        QTest::keyClick(w, Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(rig.model().volume(), 5, kHangGuardMs);
        QTest::keyClick(w, Qt::Key_M);
        QTRY_VERIFY_WITH_TIMEOUT(rig.model().muted(), kHangGuardMs);
        QCOMPARE(shownFace(), atZero);
    }

    void contextMenu() {
        Rig rig;
        rig.load(PlayerUrl(beside::Fixture("red.flv")));
        QVERIFY(rig.advances(0.1));
        QWidget *w = rig.control->window();
        QTest::mousePress(w, Qt::RightButton, {}, rig.bar().layout().video.center());
        QTRY_VERIFY_WITH_TIMEOUT(rig.widget().menu() && rig.widget().menu()->isVisible(),
                                 kHangGuardMs);
        QMenu *menu = rig.widget().menu();
        QVERIFY(w->findChildren<QWidget *>().isEmpty());
        QStringList texts;
        for (QAction *a : menu->actions())
            texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(texts,
                 (QStringList{"Pause", "Rewind", "Next frame", "Previous frame", "Mute", "-",
                              "Slower", "Faster", "Normal speed", "-", "Save the picture",
                              "File Information\u2026", "-", "About Kestrow Player 10.0", "Quit"}));
        // Each item shows its action's key.
        QStringList keys;
        for (QAction *a : menu->actions())
            keys << a->shortcut().toString();
        QCOMPARE(keys, (QStringList{"Space", "Home", ".", ",", "M", "", "[", "]", "Backspace", "",
                                    "S", "Ctrl+I", "", "", "Ctrl+Q"}));
        const auto item = [&](const QString &text) {
            return menu->actions().at(texts.indexOf(text));
        };
        // At the movie's own speed there is no going back to it.
        QVERIFY(!item("Normal speed")->isEnabled());

        item("Mute")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(rig.model().muted(), kHangGuardMs);
        item("Faster")->trigger();
        QCOMPARE(rig.model().speed(), 1.1);
        item("Next frame")->trigger();
        QVERIFY(rig.model().paused());
        menu->close();

        item("About Kestrow Player 10.0")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(VisibleMessageBox(), kHangGuardMs);
        QPointer<QMessageBox> about = VisibleMessageBox();
        QVERIFY(about->text().contains("Kestrow Player 10.0"));
        QVERIFY(about->text().contains("GNU General Public License, version 3 or later"));
        QVERIFY(about->text().contains("GPL-3.0-or-later"));
        about->close();
        QTRY_VERIFY_WITH_TIMEOUT(!about, kHangGuardMs);

        // Quit closes the window the control is in.
        QVERIFY(rig.owner.isVisible());
        item("Quit")->trigger();
        QVERIFY(!rig.owner.isVisible());
    }

    // Ctrl+Q and Ctrl+W close the window the control is in, as the desktop's keys for closing.
    void theClosingKeysCloseTheWindow_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Ctrl+Q") << int(Qt::Key_Q);
        QTest::newRow("Ctrl+W") << int(Qt::Key_W);
    }
    void theClosingKeysCloseTheWindow() {
        QFETCH(int, key);
        Rig rig;
        rig.load(PlayerUrl(beside::Fixture("red.flv")));
        QVERIFY(rig.advances(0.1));
        QSignalSpy closed(&rig.player(), &runtime::MoviePlayer::closeRequested);
        QTest::keyClick(rig.control->window(), Qt::Key(key), Qt::ControlModifier);
        QCOMPARE(closed.size(), 1);
        QVERIFY(!rig.owner.isVisible());
    }

    // Absurd sizes leave parts of the bar out but never stop playback or crash.
    void keepsPlayingAtAnySize() {
        Rig rig;
        rig.load(PlayerUrl(beside::Fixture("red.flv")));
        QVERIFY(rig.advances(0.1));
        for (const QSize size : {QSize(10, 10), QSize(0, 0), QSize(60, 30), QSize(1, 40),
                                 QSize(1920, 1080), QSize(480, 286)}) {
            rig.control->window()->resize(size);
            rig.widget().grab();
            QVERIFY2(rig.advances(0.2),
                     qPrintable(QString("%1x%2").arg(size.width()).arg(size.height())));
        }
        QTRY_VERIFY_WITH_TIMEOUT(IsRed(rig.videoCentre()), kHangGuardMs);
    }

    void destroyingAPlayingControlIsClean() {
        Rig rig;
        rig.load(PlayerUrl(beside::Fixture("h264_aac.flv")));
        QVERIFY(rig.advances(0.2));
        QPointer<QWidget> window = rig.control->window();
        rig.control.reset();
        QVERIFY(!window);
        QVERIFY(rig.owner.findChildren<QWidget *>().isEmpty());
    }

    // The host's owner window may go first: the control's window goes with it, and the
    // control itself is still deleted cleanly afterwards.
    void ownerDeletedFirst() {
        auto owner = std::make_unique<QWidget>();
        std::unique_ptr<runtime::PlayerControl> control(
            runtime::CreatePlayerControl(runtime::kPlayerClassId, owner.get(), {10, 0}));
        control->window()->resize(320, 240);
        owner->show();
        control->window()->show();
        QVERIFY(!control->invoke("LoadMovie", {0, PlayerUrl(beside::Fixture("red.flv"))}).failed());
        QTRY_COMPARE_GT_WITH_TIMEOUT(control->widget()->model().position(), 0.2, kHangGuardMs);
        owner.reset();
        QVERIFY(!control->window());
        QVERIFY(control->invoke("LoadMovie", {0, PlayerUrl(beside::Fixture("red.flv"))}).failed());
        control.reset();
    }

    void manyControlsComeAndGo() {
        QWidget owner;
        for (int i = 0; i < 5; ++i) {
            std::unique_ptr<runtime::PlayerControl> control(
                runtime::CreatePlayerControl(runtime::kPlayerClassId, &owner, {10, 0}));
            control->window()->resize(320, 240);
            QVERIFY(
                !control->invoke("LoadMovie", {0, PlayerUrl(beside::Fixture("red.flv"))}).failed());
            QTRY_VERIFY_WITH_TIMEOUT(control->widget()->model().hasPicture(), kHangGuardMs);
        }
    }
};

QTEST_MAIN(TestPlayer)
#include "tst_player.moc"
