// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Opens one file at a time through the real program's command line, as a double click in
// a file manager does, and checks from outside what a person would: the window comes up
// with the file's name, the control shows what the file allows (a picture or a message)
// within a bound, the window still resizes and switches to full screen and back, the
// program closes cleanly, takes no gigabytes of memory, and reaches nothing beyond that
// one file (no other file, no engine settings, no network, no other program).

#include "look.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QTemporaryDir>

namespace robust {

// What the control may show for a file.
enum class Expect {
    Picture,   // it plays
    Message,   // it cannot play, and says so
    Nothing,   // sound alone: a dark video area with no message
    Something, // a picture or a message
    Anything,  // whatever the engine makes of it, as long as the program holds up
};

struct FileCheckOptions {
    QByteArray workDir;        // where the program starts; empty: the file's folder
    bool unprivileged = false; // run as an unprivileged user (when the tests are root)
};

// Whether the runs go under strace. LeakSanitizer cannot work in a traced program, so in a
// sanitizer build a checker either traces (and leaves leaks to other runs) or checks leaks.
enum class Tracing {
    Always,
    UnlessCheckingLeaks,
};

class FileChecker {
public:
    // Lays out a copy of the program with the real runtime, and a home folder whose
    // engine settings, scripts and key bindings the program must never read.
    explicit FileChecker(Tracing tracing);
    ~FileChecker();

    bool ready() const { return !program_.isEmpty(); }
    QString scratch() const { return scratch_.path(); }

    // Runs the whole check for one file (an absolute path, or one relative to workDir), as
    // one QTest data row. Failures fail the current test.
    void check(const QByteArray &file, Expect expect, const FileCheckOptions &options = {});

    // Prints what each file did and the peak memory of all of them.
    void report() const;

private:
    struct Row {
        QString name;
        Shown shown = Shown::Nothing;
        qint64 peakKb = 0;
        QString ending;
    };

    QTemporaryDir scratch_;
    QString program_;
    QString home_;
    bool traced_ = false;
    QList<Row> rows_;
    int runs_ = 0;
};

// The corpus made by the fixture script, and a path in it.
QByteArray CorpusPath(const char *relative);

} // namespace robust

Q_DECLARE_METATYPE(robust::Expect)
Q_DECLARE_METATYPE(robust::FileCheckOptions)
