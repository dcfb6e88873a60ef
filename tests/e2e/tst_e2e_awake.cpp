// SPDX-License-Identifier: GPL-3.0-or-later
// The screen stays awake while a movie plays, and only then, as the desktop sees it: on the X
// screen the server's idle counter and screen saver read through this process's own
// connection, on Wayland the idle inhibitors the window holds.

#include "beside.h"
#include "desk.h"
#include "deskprogram.h"
#include "testmain.h"

#include <QElapsedTimer>

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include <memory>

using desk::Desk;
using desk::Platform;
using desk::Program;

namespace {

// A playing program resets the X idle counter at least this often; the margin allows for a
// busy machine.
constexpr int kResetPeriodMs = 10000;
constexpr int kResetMarginMs = 5000;
// Letting go waits a grace period (a few seconds) before it is seen.
constexpr int kLetGoBound = kResetPeriodMs + kResetMarginMs + desk::kWindowBound;

enum class Action { Play, FullScreen, Pause };

// The X server's screen saver as any client sees it.
class XSaver {
public:
    XSaver()
        : display_(XOpenDisplay(nullptr), XCloseDisplay) {}
    bool open() const { return display_ != nullptr; }
    // Milliseconds since the last input, or since a client last reset the counter.
    qint64 idleMs() const {
        XScreenSaverInfo info{};
        XScreenSaverQueryInfo(display_.get(), DefaultRootWindow(display_.get()), &info);
        return info.idle;
    }

private:
    std::unique_ptr<Display, int (*)(Display *)> display_;
};

} // namespace

Q_DECLARE_METATYPE(Action)

class TestE2eAwake : public QObject {
    Q_OBJECT

    XSaver saver_;

private slots:
    void initTestCase() { QVERIFY(saver_.open()); }

    void awakeWhilePlayingOnly_data() {
        desk::AddPlatformColumn();
        QTest::addColumn<QString>("clip");
        QTest::addColumn<Action>("action");
        QTest::addColumn<bool>("awake");
        for (Platform platform : desk::kPlatforms) {
            desk::Row(platform, "playing") << "red.flv" << Action::Play << true;
            desk::Row(platform, "full screen") << "red.flv" << Action::FullScreen << true;
            desk::Row(platform, "paused") << "red.flv" << Action::Pause << false;
            // A clip of 3 s that stops at its end by itself.
            desk::Row(platform, "at the end") << "video_only.flv" << Action::Play << false;
        }
    }
    void awakeWhilePlayingOnly() {
        QFETCH(Platform, platform);
        QFETCH(QString, clip);
        QFETCH(Action, action);
        QFETCH(bool, awake);
        Desk &desk = Desk::Of(platform);
        QVERIFY2(desk.unavailable().isEmpty(), qPrintable(desk.unavailable()));
        const bool x11 = platform == Platform::X11;
        // The input of the rows before lies behind this moment; no input follows until the
        // action.
        QElapsedTimer launched;
        launched.start();
        Program program(desk, beside::Fixture(qPrintable(clip)));
        const QString window = program.Window();
        QVERIFY(!window.isEmpty());
        // Kept awake once it plays: on X11 the counter was reset since the launch.
        if (x11)
            QTRY_COMPARE_LT_WITH_TIMEOUT(saver_.idleMs(), launched.elapsed(), desk::kPictureBound);
        else
            QTRY_COMPARE_WITH_TIMEOUT(desk.idleInhibitors(window), 1, desk::kPictureBound);

        const QRect client = desk.clientGeometry(window);
        switch (action) {
        case Action::Play:
            break;
        case Action::FullScreen:
            desk.click(desk::FullScreenButton(client));
            QTRY_VERIFY_WITH_TIMEOUT(desk.isFullScreen(window), desk::kWindowBound);
            break;
        case Action::Pause:
            // A click on the picture pauses.
            desk.click(client.center());
            break;
        }
        // Every input above reset the idle counter: from here on it may only stay low if the
        // program keeps resetting it.
        QElapsedTimer since;
        since.start();

        if (awake) {
            if (x11) {
                // Past a reset period, the counter is still below the time since the input.
                QTRY_COMPARE_GT_WITH_TIMEOUT(since.elapsed(), kResetPeriodMs + kResetMarginMs,
                                             kLetGoBound);
                QCOMPARE_LT(saver_.idleMs(), since.elapsed());
            } else {
                // A window that was given a new surface holds a new inhibitor on it.
                QTRY_COMPARE_WITH_TIMEOUT(desk.idleInhibitors(window), 1, desk::kWindowBound);
            }
        } else {
            if (x11)
                QTRY_COMPARE_GT_WITH_TIMEOUT(saver_.idleMs(), kResetPeriodMs + kResetMarginMs,
                                             kLetGoBound);
            else
                QTRY_COMPARE_WITH_TIMEOUT(desk.idleInhibitors(window), 0, kLetGoBound);
        }
    }

    // On Wayland the compositor's idle inhibition is looked up once per process: playing again
    // after a pause long enough to let go binds it through no further registry, which the
    // compositor would keep for as long as the program runs. Only lookups of the inhibition
    // count: the toolkit and the graphics driver make registries of their own when they like.
    void waylandLooksUpTheInhibitionOnce() {
        Desk &desk = Desk::Of(Platform::Wayland);
        if (!desk.unavailable().isEmpty())
            QSKIP(qPrintable(desk.unavailable()));
        desk::Start start;
        start.environment = {QStringLiteral("WAYLAND_DEBUG=client")};
        Program program(desk, start);
        const QString window = program.Window();
        QVERIFY(!window.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(desk.idleInhibitors(window), 1, desk::kPictureBound);
        // The program's requests as it made them: the output is read as it comes in, so each
        // count is waited for until the request the compositor has already seen is among them.
        const auto requests = [&](QStringView request, QStringView interface) {
            qsizetype count = 0;
            for (const QStringView line : QStringView(program.ErrorOutput()).split(u'\n'))
                count += line.contains(request) && line.contains(interface);
            return count;
        };
        const auto lookups = [&] {
            return requests(u".bind(", u"\"zwp_idle_inhibit_manager_v1\"");
        };
        const auto inhibitors = [&] {
            return requests(u".create_inhibitor(", u"zwp_idle");
        };
        QTRY_COMPARE_GE_WITH_TIMEOUT(inhibitors(), 1, kAnswerBound);
        QCOMPARE(lookups(), 1);
        const QPoint picture = desk.clientGeometry(window).center();
        for (int cycle = 0; cycle < 2; ++cycle) {
            desk.click(picture); // pauses
            QTRY_COMPARE_WITH_TIMEOUT(desk.idleInhibitors(window), 0, kLetGoBound);
            desk.click(picture); // plays again
            QTRY_COMPARE_WITH_TIMEOUT(desk.idleInhibitors(window), 1, desk::kPictureBound);
        }
        // Any lookup for the last inhibitor came before it in the output.
        QTRY_COMPARE_GE_WITH_TIMEOUT(inhibitors(), 3, kAnswerBound);
        QCOMPARE(lookups(), 1);
    }
};

KESTROW_TEST_MAIN(TestE2eAwake)
#include "tst_e2e_awake.moc"
