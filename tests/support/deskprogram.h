#pragma once

#include "desk.h"
#include "running.h"

#include <QString>
#include <QTemporaryDir>

namespace desk {

// The program playing a clip named on its command line (red.flv unless told), started from a
// tree of its own on a desk, with further variables in its environment if given; stopped by its
// process id when the test is done.
class Program {
public:
    explicit Program(Desk &desk, const QString &clip = QString(),
                     const QProcessEnvironment &extra = QProcessEnvironment());
    qint64 Pid() const { return running_.process.processId(); }
    QProcess &Process() { return running_.process; }
    // What it has written to its standard error so far.
    QString ErrorOutput();

    // Its one window, once that is named after the clip; empty if it never is.
    QString Window();

private:
    Desk &desk_;
    QString title_;
    QTemporaryDir dir_;
    Running running_;
    QString errorOutput_;
};

} // namespace desk
