// SPDX-License-Identifier: GPL-3.0-or-later
#include "markingprogram.h"

#include <QFile>
#include <QTest>

void WriteMarkingProgram(const QString &path, const QString &tag, const QString &mark) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // printf repeats its format for each argument: tag "t" started with "a b" writes t, 1, a b.
    // The rename happens only after a successful write.
    file.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' '%1' \"$#\" \"$@\" > '%2.tmp' && "
                              "mv '%2.tmp' '%2'\n")
                   .arg(tag, mark)
                   .toUtf8());
    file.close();
    QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
}

QStringList ReadMark(const QString &mark) {
    QFile file(mark);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Skipping empty parts drops the one after the last newline.
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}
