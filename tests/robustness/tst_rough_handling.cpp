// SPDX-License-Identifier: GPL-3.0-or-later
// The real program handled roughly while it plays: a storm of resizes, a hundred full-screen
// switches in a row, storms of right clicks and Esc presses, and the window closed while a
// movie is still loading. It never crashes, never stops answering, closes cleanly and its
// memory does not grow with each round.

#include "beside.h"
#include "filecheck.h"
#include "launch.h"
#include "look.h"
#include "window.h"
#include "xscreen.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

using robust::Launch;
using robust::Shown;

namespace {

// Growth between a round of rough handling and later rounds that would mean memory is
// held per resize or per switch; a program that frees what it drops stays far below.
constexpr qint64 kGrowthGuardKb = 100 * 1024;
constexpr QSize kSize(640, 400);

// Where a click lands in the video area, away from the control bar.
QPoint VideoCentre(const QString &window) {
    const QRect client = xscreen::ClientGeometry(window);
    return client.topLeft() + QPoint(client.width() / 2, client.height() / 3);
}

void ClickRepeatedly(QPoint at, int button, int times) {
    xscreen::MovePointer(at.x(), at.y());
    xscreen::Run(QStringLiteral("xdotool"),
                 {QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(times),
                  QStringLiteral("--delay"), QStringLiteral("5"), QString::number(button)});
}

void PressRepeatedly(const QString &window, const QString &key, int times) {
    xscreen::Run(QStringLiteral("xdotool"),
                 {QStringLiteral("windowactivate"), QStringLiteral("--sync"), window,
                  QStringLiteral("key"), QStringLiteral("--repeat"), QString::number(times),
                  QStringLiteral("--delay"), QStringLiteral("5"), key});
}

// Asks for count sizes in one go, without waiting for any of them.
void ResizeStorm(const QString &window, int count, int seed) {
    QStringList args;
    for (int i = 0; i < count; ++i) {
        const int n = seed + i;
        args << QStringLiteral("windowsize") << window << QString::number(200 + (n * 97) % 900)
             << QString::number(150 + (n * 61) % 550);
    }
    xscreen::Run(QStringLiteral("xdotool"), args);
}

} // namespace

class TestRoughHandling : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(scratch_.isValid());
        program_ = beside::MakeProgramTree(scratch_.filePath(QStringLiteral("program")),
                                           beside::RealRuntime());
    }

    void resizeStormWhilePlaying() {
        StartPlaying(beside::Fixture("red.flv").toUtf8());
        if (QTest::currentTestFailed())
            return;
        QList<qint64> rss;
        for (int round = 0; round < 3; ++round) {
            ResizeStorm(window_, 150, round * 150);
            // Once the last size has arrived the storm is over.
            xscreen::Resize(window_, kSize);
            QTRY_COMPARE_WITH_TIMEOUT(xscreen::ClientGeometry(window_).size(), kSize, kWindowBound);
            QTRY_COMPARE_WITH_TIMEOUT(robust::WhatIsShown(window_), Shown::Picture, kPictureBound);
            rss << launch_->memoryKb("VmRSS");
        }
        qInfo() << "memory after each round of 150 resizes (kB):" << rss;
        QVERIFY2(rss.last() - rss.first() < kGrowthGuardKb, "memory grows with each storm");
        CheckStillAnswersAndCloses();
    }

    void hundredFullScreenSwitches() {
        StartPlaying(beside::Fixture("blue.flv").toUtf8());
        if (QTest::currentTestFailed())
            return;
        qint64 afterTen = 0;
        for (int i = 0; i < 100; ++i) {
            robust::CheckFullScreenSwitch(window_, i % 2 == 0);
            if (QTest::currentTestFailed())
                return;
            if (i == 9)
                afterTen = launch_->memoryKb("VmRSS");
        }
        const qint64 afterHundred = launch_->memoryKb("VmRSS");
        qInfo() << "memory after 10 and 100 switches (kB):" << afterTen << afterHundred;
        QVERIFY2(afterHundred - afterTen < kGrowthGuardKb, "memory grows with each switch");
        QTRY_COMPARE_WITH_TIMEOUT(robust::WhatIsShown(window_), Shown::Picture, kPictureBound);
        CheckStillAnswersAndCloses();
    }

    void rightClickAndEscapeStorms() {
        StartPlaying(beside::Fixture("red.flv").toUtf8());
        if (QTest::currentTestFailed())
            return;
        // Right clicks never open the control's menu; Esc does nothing in a normal window.
        ClickRepeatedly(VideoCentre(window_), 3, 200);
        CheckNoOtherWindow();
        const QRect before = xscreen::ClientGeometry(window_);
        PressRepeatedly(window_, QStringLiteral("Escape"), 200);
        QVERIFY(!xscreen::IsFullScreen(window_));
        QCOMPARE(xscreen::ClientGeometry(window_), before);

        // In full screen the first Esc leaves it; the rest, and right clicks, change nothing.
        robust::CheckFullScreenSwitch(window_, true);
        if (QTest::currentTestFailed())
            return;
        ClickRepeatedly(VideoCentre(window_), 3, 200);
        QVERIFY(xscreen::IsFullScreen(window_));
        PressRepeatedly(window_, QStringLiteral("Escape"), 200);
        QTRY_VERIFY_WITH_TIMEOUT(!xscreen::IsFullScreen(window_), kWindowBound);
        QTRY_COMPARE_WITH_TIMEOUT(xscreen::ClientGeometry(window_), before, kWindowBound);
        QTRY_COMPARE_WITH_TIMEOUT(robust::WhatIsShown(window_), Shown::Picture, kPictureBound);
        CheckStillAnswersAndCloses();
    }

    void closeWhileLoading_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("afterSwitch");
        QTest::newRow("a clip") << robust::CorpusPath("clips/h264_aac.flv") << false;
        QTest::newRow("a clip, just after a full-screen switch")
            << robust::CorpusPath("clips/sorenson_mp3.flv") << true;
        QTest::newRow("a file that is no video")
            << robust::CorpusPath("foreign/random.flv") << false;
        QTest::newRow("a file slow to open (huge keyframe index)")
            << robust::CorpusPath("damaged/meta_keyframe_index.flv") << false;
    }
    void closeWhileLoading() {
        QFETCH(QByteArray, file);
        QFETCH(bool, afterSwitch);
        Start(file);
        if (QTest::currentTestFailed())
            return;
        if (afterSwitch) {
            const QPoint button = desk::FullScreenButton(xscreen::ClientGeometry(window_));
            xscreen::Click(button.x(), button.y());
        }
        robust::CloseWindow(window_);
        CheckClosed();
    }

    void cleanup() {
        if (QTest::currentTestFailed() && launch_)
            qInfo().noquote() << "The program wrote:\n" << launch_->output().right(6000);
        launch_.reset();
        window_.clear();
    }

private:
    // Starts the program with file and waits until its window names the file: the movie has
    // just been handed to the control and is loading.
    void Start(const QByteArray &file) {
        launch_ = std::make_unique<Launch>(program_, file, robust::LaunchOptions{});
        QVERIFY(launch_->started());
        window_ = robust::WaitForWindow(*launch_, file);
    }

    void StartPlaying(const QByteArray &file) {
        Start(file);
        if (QTest::currentTestFailed())
            return;
        xscreen::Resize(window_, kSize);
        QTRY_COMPARE_WITH_TIMEOUT(xscreen::ClientGeometry(window_).size(), kSize, kWindowBound);
        QTRY_COMPARE_WITH_TIMEOUT(robust::WhatIsShown(window_), Shown::Picture, kPictureBound);
    }

    void CheckClosed() { robust::CheckEndsCleanly(*launch_); }

    // Once the window has followed a resize asked for after the clicks, the program has
    // handled them: a menu they opened would be on the screen by then.
    void CheckNoOtherWindow() {
        const QSize other = kSize - QSize(40, 30);
        xscreen::Resize(window_, other);
        QTRY_COMPARE_WITH_TIMEOUT(xscreen::ClientGeometry(window_).size(), other, kWindowBound);
        QCOMPARE(xscreen::WindowsOf(launch_->pid()), QStringList{window_});
    }

    void CheckStillAnswersAndCloses() {
        robust::CheckWindowAnswers(window_, kSize);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(xscreen::WindowsOf(launch_->pid()), QStringList{window_});
        robust::CloseWindow(window_);
        CheckClosed();
    }

    QTemporaryDir scratch_;
    QString program_;
    std::unique_ptr<Launch> launch_;
    QString window_;
};

QTEST_GUILESS_MAIN(TestRoughHandling)
#include "tst_rough_handling.moc"
