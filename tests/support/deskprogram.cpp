// SPDX-License-Identifier: GPL-3.0-or-later
#include "deskprogram.h"

#include "beside.h"

#include <QFileInfo>

namespace desk {

namespace {

// The caption of the program's window while no movie is open.
constexpr char kProgramTitle[] = "Kestrow 1.0";

Start PlayingClip(const QString &clip) {
    Start start;
    // An empty clip leaves the arguments Start already has, so red.flv plays; it does not start
    // the program without a movie.
    if (!clip.isEmpty())
        start.arguments = QStringList{clip};
    return start;
}

Start PlayingClip(const QString &clip, const QProcessEnvironment &extra) {
    Start start = PlayingClip(clip);
    start.environment = extra.toStringList();
    return start;
}

} // namespace

Program::Program(Desk &desk, const QString &clip, const QProcessEnvironment &extra)
    : Program(desk, PlayingClip(clip, extra)) {}

Program::Program(Desk &desk, const QString &clip)
    : Program(desk, PlayingClip(clip)) {}

Program::Program(Desk &desk, const Start &start)
    : desk_(desk) {
    if (!dir_.isValid())
        qFatal("no temporary folder");
    // Window() waits for exactly this caption: an argument "/tmp/a/red.flv" gives "red.flv".
    title_ = start.arguments.isEmpty() ? QLatin1String(kProgramTitle)
                                       : QFileInfo(start.arguments.constFirst()).fileName();
    QProcessEnvironment environment = desk.environment();
    // Entries apply in order over the desk's environment, so a later one wins. The split is at the
    // first equals sign: "A=b=c" sets A to "b=c".
    for (const QString &entry : start.environment) {
        if (entry.contains(u'='))
            environment.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
        else
            environment.remove(entry);
    }
    running_.process.setProcessEnvironment(environment);
    if (!start.workingFolder.isEmpty())
        running_.process.setWorkingDirectory(start.workingFolder);
    const QString folder = start.folder.isEmpty() ? dir_.path() : start.folder;
    running_.process.start(beside::MakeProgramTree(folder, start.module), start.arguments);
    // A failed start only warns, and the object is still built; Pid() is then 0.
    if (!running_.process.waitForStarted(kWindowBound))
        qWarning("the program did not start: %s", qPrintable(running_.process.errorString()));
}

QString Program::ErrorOutput() {
    // Reading empties the process's buffer, so each piece is added to errorOutput_ and a later
    // call still returns the earlier text.
    errorOutput_ += QString::fromLocal8Bit(running_.process.readAllStandardError());
    return errorOutput_;
}

QString Program::Window() {
    QString window;
    const bool named = QTest::qWaitFor(
        [&] {
            const QStringList windows = desk_.windowsOf(Pid());
            // Set afresh on each poll: with no window, or with two, it is empty and the wait goes
            // on.
            window = windows.size() == 1 ? windows.constFirst() : QString();
            return !window.isEmpty() && desk_.windowName(window) == title_;
        },
        kWindowBound);
    // After a timeout window may still hold one whose caption never matched, so it is not
    // returned.
    return named ? window : QString();
}

bool Program::Close(const QString &window) {
    desk_.close(window);
    return running_.process.waitForFinished(kWindowBound);
}

QByteArray Program::Output() {
    return running_.process.readAllStandardOutput() + running_.process.readAllStandardError();
}

} // namespace desk
