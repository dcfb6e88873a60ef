// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A stand-in program for tests of what starts other programs: it notes how it was started.

#include <QString>
#include <QStringList>

// Writes an executable script that leaves its name tag, its argument count and its
// arguments, one a line, in the mark file; the mark appears whole or not at all.
void WriteMarkingProgram(const QString &path, const QString &tag, const QString &mark);

// The lines of a mark file; empty while there is none.
QStringList ReadMark(const QString &mark);
