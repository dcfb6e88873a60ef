// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What lies at a path, for a test to compare before and after the program has been at it.

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <sys/stat.h>

// A regular file's bytes, or in words the kind of thing that is there instead ("nothing", "a
// folder", "a FIFO", "a link to /dev/null").
inline QByteArray WhatIsAt(const QString &path) {
    const QFileInfo info(path);
    if (info.isSymLink())
        return "a link to " + QFile::encodeName(info.symLinkTarget());
    if (info.isDir())
        return "a folder";
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return "nothing";
    if (S_ISFIFO(status.st_mode))
        return "a FIFO";
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable");
}
