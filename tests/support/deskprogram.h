// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "beside.h"
#include "desk.h"
#include "running.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace desk {

// How a program is started; each field left out keeps the usual value.
struct Start {
    // The command line: the movie the program plays, red.flv unless told; none for a program
    // that starts with its Open button.
    QStringList arguments = {beside::Fixture("red.flv")};
    // The folder its tree is made in; a temporary one of its own when empty.
    QString folder;
    // The player runtime its class registry names; none when empty.
    QString module = beside::RealRuntime();
    // "NAME=value" over the desk's environment; "NAME" alone takes the variable away.
    QStringList environment;
    // Its working folder; the test's own when empty.
    QString workingFolder;
};

// The real program started from a tree of its own on a desk, as a person starts it; stopped by
// its process id when the test is done.
class Program {
public:
    // Plays a clip named on its command line (red.flv unless told).
    explicit Program(Desk &desk, const QString &clip = QString());
    Program(Desk &desk, const Start &start);
    // Plays a clip with further variables in its environment.
    Program(Desk &desk, const QString &clip, const QProcessEnvironment &extra);
    // What it has written to its standard error so far.
    QString ErrorOutput();

    qint64 Pid() const { return running_.process.processId(); }
    QProcess &Process() { return running_.process; }
    // The file name of the movie on its command line, or the program's own title without one:
    // the caption its window first has.
    QString Title() const { return title_; }

    // Its one window, once that is named after the title; empty if it never is.
    QString Window();
    // Closes the window as a person would and waits for the program to end; whether it did.
    bool Close(const QString &window);
    // What it wrote to its standard output and error so far.
    QByteArray Output();

private:
    Desk &desk_;
    QString title_;
    QTemporaryDir dir_;
    Running running_;
    QString errorOutput_;
};

} // namespace desk
