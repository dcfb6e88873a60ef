// SPDX-License-Identifier: GPL-3.0-or-later
// The real program's first appearance and its open dialog, as a person meets them on an X
// screen and on a Wayland compositor: the window's frame centred on the screen, and a full
// path typed into the dialog's file-name box opening that file every time.

#include "beside.h"
#include "desk.h"
#include "deskprogram.h"
#include "testmain.h"
#include "title.h"

#include <QFileInfo>
#include <QTemporaryDir>

using desk::Desk;
using desk::Platform;

namespace {

// Typing a path failed now and then, so once is not enough to show that it works.
constexpr int kTypedPathRuns = 10;

} // namespace

class TestE2EDialog : public QObject {
    Q_OBJECT

private slots:
    // The whole window, frame and all, is centred, not only its client area. Only the X
    // screen's window manager lets a program choose its place: on Wayland the compositor
    // places every window itself.
    void firstAppearsCentred() {
        Desk &desk = Desk::Of(Platform::X11);
        QVERIFY2(desk.unavailable().isEmpty(), qPrintable(desk.unavailable()));
        desk::Start start;
        start.arguments = {};
        desk::Program program(desk, start);
        const QString window = program.Window();
        QVERIFY(!window.isEmpty());
        QVERIFY(desk.hasFrame(window));
        QTRY_COMPARE_WITH_TIMEOUT(desk.outerGeometry(window).center(), desk.screen().center(),
                                  desk::kWindowBound);
    }

    // A full path typed into the file-name box and confirmed with Enter opens that file.
    void typedFullPathOpens_data() { desk::PlatformRows(); }
    void typedFullPathOpens() {
        QFETCH(Platform, platform);
        Desk &desk = Desk::Of(platform);
        QVERIFY2(desk.unavailable().isEmpty(), qPrintable(desk.unavailable()));
        const QString clip = beside::Fixture("blue.flv");
        // The dialog starts in the folder above the clip's (the program's working folder),
        // so the typed path passes a folder the dialog lists; what earlier runs of any Qt
        // program left in the dialog's settings plays no part.
        QTemporaryDir settings;
        QVERIFY(settings.isValid());
        desk::Start start;
        start.arguments = {};
        start.environment = {QStringLiteral("XDG_CONFIG_HOME=") + settings.path()};
        start.workingFolder = QFileInfo(clip).absolutePath() + QStringLiteral("/..");
        for (int attempt = 1; attempt <= kTypedPathRuns; ++attempt) {
            desk::Program program(desk, start);
            const QString window = program.Window();
            QVERIFY(!window.isEmpty());
            // The Open button sits in the middle of the window.
            desk.click(desk.clientGeometry(window).center());
            QString dialog;
            QTRY_VERIFY_WITH_TIMEOUT(!(dialog = desk.dialogOf(program.Pid())).isEmpty(),
                                     desk::kWindowBound);
            // Typed once the dialog is active (see tst_e2e_open).
            desk.activate(dialog);
            QTRY_VERIFY_WITH_TIMEOUT(desk.isActive(dialog), desk::kAnswerBound);
            desk.type(clip);
            desk.key(QStringLiteral("Return"));
            QTRY_COMPARE_WITH_TIMEOUT(desk.windowName(window), QStringLiteral("blue.flv"),
                                      desk::kWindowBound);
            QTRY_COMPARE_WITH_TIMEOUT(desk.windowsOf(program.Pid()), QStringList{window},
                                      desk::kWindowBound);
            qInfo("attempt %d opened the typed path", attempt);
        }
    }

    // The Open button is reached from the keyboard: with Tab and Space, and with Ctrl+O.
    void openedFromTheKeyboard_data() {
        desk::AddPlatformColumn();
        QTest::addColumn<QStringList>("keys");
        for (Platform platform : desk::kPlatforms) {
            desk::Row(platform, "Tab and Space")
                << QStringList{QStringLiteral("Tab"), QStringLiteral("space")};
            desk::Row(platform, "Ctrl+O") << QStringList{QStringLiteral("ctrl+o")};
        }
    }
    void openedFromTheKeyboard() {
        QFETCH(Platform, platform);
        QFETCH(QStringList, keys);
        Desk &desk = Desk::Of(platform);
        QVERIFY2(desk.unavailable().isEmpty(), qPrintable(desk.unavailable()));
        desk::Start start;
        start.arguments = {};
        desk::Program program(desk, start);
        const QString window = program.Window();
        QVERIFY(!window.isEmpty());
        desk.activate(window);
        QTRY_VERIFY_WITH_TIMEOUT(desk.isActive(window), desk::kAnswerBound);
        for (const QString &key : keys)
            desk.key(key);
        QString dialog;
        QTRY_VERIFY_WITH_TIMEOUT(!(dialog = desk.dialogOf(program.Pid())).isEmpty(),
                                 desk::kWindowBound);
        desk.activate(dialog);
        QTRY_VERIFY_WITH_TIMEOUT(desk.isActive(dialog), desk::kAnswerBound);
        desk.key(QStringLiteral("Escape"));
        QTRY_COMPARE_WITH_TIMEOUT(desk.windowsOf(program.Pid()), QStringList{window},
                                  desk::kWindowBound);
        QCOMPARE(desk.windowName(window), QString::fromUtf8(kTitle));
    }
};

KESTROW_TEST_MAIN(TestE2EDialog)
#include "tst_e2e_dialog.moc"
