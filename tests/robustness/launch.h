// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Starts the real program from outside, as a file manager or a shell would, with its one
// argument passed byte for byte (a file name need not be valid text), optionally under
// strace (to see every file it opens and every socket it makes) and optionally as an
// unprivileged user. Knows the program's own process id, its memory and how it ended.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <optional>

namespace robust {

struct LaunchOptions {
    QByteArray workDir; // empty: the test's own
    QString traceLog;   // when set, the program runs under strace writing here
    bool unprivileged = false;
    QStringList environment; // "NAME=value" added to the test's own environment
};

// How a process ended.
struct Ending {
    bool crashed = false; // killed by a signal
    int code = 0;         // exit code, or the signal number when crashed
};

class Launch {
public:
    Launch(const QString &executable, const QByteArray &argument, const LaunchOptions &options);
    ~Launch(); // kills what is still running
    Launch(const Launch &) = delete;
    Launch &operator=(const Launch &) = delete;

    bool started() const { return launcher_ > 0; }
    // The program's own process (under strace, strace's child); 0 until it exists.
    pid_t pid();
    // The ending once the process has ended, checked without waiting.
    std::optional<Ending> ending();
    // What the program wrote to its standard output and error.
    QByteArray output() const;

    // Kilobytes from /proc/<pid>/status: "VmHWM" (the peak) or "VmRSS" (now); 0 if gone.
    qint64 memoryKb(const char *field);

private:
    pid_t launcher_ = 0; // strace or the program itself
    pid_t program_ = 0;
    bool traced_ = false;
    std::optional<Ending> ending_;
    QString outputFile_;
};

// Whether strace is there, and whether the tests can run a program as another user.
bool CanTrace();
bool CanRunUnprivileged();
// Whether the tests run as root (so a file without read permission is still readable).
bool RunningAsRoot();

// The text of an ending, for failure messages.
QString Describe(const Ending &ending);

} // namespace robust
