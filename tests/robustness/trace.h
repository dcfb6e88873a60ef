// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reads what strace saw a program do (see launch.h) and names everything that reached
// beyond the one file the program was given to play.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace robust {

// Where a run may not reach: anything under root but the file itself, engine settings
// under home, and the network. Paths are bytes, as the file system has them.
struct Bounds {
    QByteArray file;       // absolute
    QByteArray root;       // the folder of files that must stay untouched
    QByteArray home;       // the HOME the program ran with
    QByteArray executable; // the one program that may be started (and setpriv)
};

// Each thing the traced run did beyond its bounds, in words; empty when it stayed inside.
// A missing log counts as a trespass: there is nothing to vouch for the run.
QStringList Trespasses(const QString &traceLog, const Bounds &bounds);

// Whether the traced run opened file (a check that the trace saw the run at all).
bool Opened(const QString &traceLog, const QByteArray &file);

} // namespace robust
