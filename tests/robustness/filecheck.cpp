// SPDX-License-Identifier: GPL-3.0-or-later
#include "filecheck.h"

#include "beside.h"
#include "bounds.h"
#include "launch.h"
#include "trace.h"
#include "window.h"
#include "xscreen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <algorithm>

namespace robust {

namespace {

// No file of a few hundred kilobytes may make the program take anywhere near this.
constexpr qint64 kMemoryGuardKb = 1024 * 1024;
// A sanitizer build runs the program slower still under strace, so it traces only where
// tracing is the point of the test.
#ifdef KESTROW_SANITIZED
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
// The size the window is asked to take to show that it still answers.
constexpr QSize kAnsweringSize(560, 340);

void WriteFile(const QString &path, const QByteArray &text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    file.write(text);
}

// Settings that would change what the engine does if it ever read them: full screen at
// start, a script, key bindings. Under the three places the engine looks for them.
void PlantEngineSettings(const QString &home) {
    for (const QString &dir :
         {home + QStringLiteral("/.config/mpv"), home + QStringLiteral("/.mpv"),
          home + QStringLiteral("/mpv-home")}) {
        WriteFile(dir + QStringLiteral("/mpv.conf"), "fullscreen=yes\nloop-file=inf\n");
        WriteFile(dir + QStringLiteral("/config"), "fullscreen=yes\n");
        WriteFile(dir + QStringLiteral("/input.conf"), "ESC quit\n");
        WriteFile(dir + QStringLiteral("/scripts/hello.lua"), "print('hello')\n");
    }
}

bool Accepts(Expect expect, Shown shown) {
    switch (expect) {
    case Expect::Picture:
        return shown == Shown::Picture;
    case Expect::Message:
        return shown == Shown::Message;
    case Expect::Nothing:
        return shown == Shown::Nothing;
    case Expect::Something:
        return shown != Shown::Nothing;
    case Expect::Anything:
        return true;
    }
    return false;
}

} // namespace

QByteArray CorpusPath(const char *relative) {
    return QByteArray(KESTROW_CORPUS "/") + relative;
}

FileChecker::FileChecker(Tracing tracing)
    : traced_(CanTrace() && (tracing == Tracing::Always || !kSanitized)) {
    if (!scratch_.isValid())
        return;
    // An unprivileged user has to be able to run the copy.
    QFile::setPermissions(scratch_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                               QFileDevice::ExeOther | QFileDevice::ReadGroup |
                                               QFileDevice::ExeGroup);
    home_ = scratch_.filePath(QStringLiteral("home"));
    PlantEngineSettings(home_);
    program_ = beside::MakeProgramTree(scratch_.filePath(QStringLiteral("program")),
                                       beside::RealRuntime());
}

FileChecker::~FileChecker() = default;

void FileChecker::check(const QByteArray &file, Expect expect, const FileCheckOptions &options) {
    const QByteArray workDir =
        options.workDir.isEmpty() ? file.left(file.lastIndexOf('/')) : options.workDir;
    const QByteArray absolute = file.startsWith('/') ? file : workDir + '/' + file;
    LaunchOptions launchOptions;
    launchOptions.workDir = workDir;
    launchOptions.unprivileged = options.unprivileged;
    launchOptions.environment = {QStringLiteral("HOME=") + home_,
                                 QStringLiteral("XDG_CONFIG_HOME=") + home_ +
                                     QStringLiteral("/.config"),
                                 QStringLiteral("MPV_HOME=") + home_ + QStringLiteral("/mpv-home")};
    if (traced_)
        launchOptions.traceLog = scratch_.filePath(QStringLiteral("trace-%1.log").arg(++runs_));

    Row row{QString::fromUtf8(QTest::currentDataTag()), Shown::Nothing, 0, QString()};
    Launch launch(program_, file, launchOptions);
    QVERIFY(launch.started());
    // Whatever happens below, the table gets this row and a failure gets the program's words.
    struct Finally {
        FileChecker &checker;
        Row &row;
        Launch &launch;
        ~Finally() {
            checker.rows_.append(row);
            if (QTest::currentTestFailed())
                qInfo().noquote() << "The program wrote:\n" << launch.output().right(6000);
        }
    } finally{*this, row, launch};

    // The window comes up and takes the file's name as its caption.
    const QString window = WaitForWindow(launch, file);
    if (window.isEmpty())
        return;

    // The control shows what the file allows. Checked at the end, so that a wrong view
    // still gets the checks below, and the trace tells what the file made the program do.
    const auto showsExpected = [&] {
        return QTest::qWaitFor([&] { return Accepts(expect, row.shown = WhatIsShown(window)); },
                               kPictureBound);
    };
    const bool shownFirst = showsExpected();
    const Shown first = row.shown;

    // The window still answers, and after the full-screen switch (which opens the file
    // again) the control shows the same kind of thing.
    CheckWindowAnswers(window, kAnsweringSize);
    if (QTest::currentTestFailed())
        return;
    const bool shownAgain = showsExpected();
    // Problems show inside the control, not in boxes or windows of their own.
    QCOMPARE(xscreen::WindowsOf(launch.pid()), QStringList{window});
    row.peakKb = launch.memoryKb("VmHWM");

    // It closes cleanly.
    CloseWindow(window);
    CheckEndsCleanly(launch, QStringLiteral("it showed %1, peak memory %2 MB")
                                 .arg(Name(row.shown))
                                 .arg(row.peakKb / 1024));
    if (launch.ending())
        row.ending = Describe(*launch.ending());
    if (QTest::currentTestFailed())
        return;

    if (!launchOptions.traceLog.isEmpty()) {
        const Bounds bounds{absolute, QByteArray(KESTROW_CORPUS), QFile::encodeName(home_),
                            QFile::encodeName(program_)};
        const QStringList trespasses = Trespasses(launchOptions.traceLog, bounds);
        QVERIFY2(trespasses.isEmpty(), qPrintable(trespasses.join(u'\n')));
        if (expect == Expect::Picture)
            QVERIFY2(Opened(launchOptions.traceLog, absolute), "the trace does not show the file");
    }
    QVERIFY2(shownFirst, qPrintable(QStringLiteral("the control showed %1").arg(Name(first))));
    QVERIFY2(
        shownAgain,
        qPrintable(QStringLiteral("after full screen the control showed %1").arg(Name(row.shown))));
    QVERIFY2(row.peakKb < kMemoryGuardKb,
             qPrintable(QStringLiteral("peak memory %1 MB").arg(row.peakKb / 1024)));
}

void FileChecker::report() const {
    const auto peak = std::max_element(
        rows_.begin(), rows_.end(), [](const Row &a, const Row &b) { return a.peakKb < b.peakKb; });
    qInfo().noquote() << QStringLiteral("%1 | %2 | %3 | %4")
                             .arg(QStringLiteral("file"), -40)
                             .arg(QStringLiteral("shown"), -11)
                             .arg(QStringLiteral("peak MB"), 7)
                             .arg(QStringLiteral("ending"));
    for (const Row &row : rows_)
        qInfo().noquote() << QStringLiteral("%1 | %2 | %3 | %4")
                                 .arg(row.name, -40)
                                 .arg(QLatin1String(Name(row.shown)), -11)
                                 .arg(row.peakKb / 1024, 7)
                                 .arg(row.ending);
    if (peak != rows_.end())
        qInfo().noquote() << QStringLiteral("Peak memory: %1 MB (%2); traced: %3")
                                 .arg(peak->peakKb / 1024)
                                 .arg(peak->name)
                                 .arg(traced_ ? "yes" : "no");
}

} // namespace robust
