// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Clips of a test's own, in a folder that goes with it, for tests that hold files open or
// replace one file with another under its name; and whether this process holds a file open.

#include "beside.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

// Red as "clip.flv" and blue as "other.flv".
struct OwnClips {
    QTemporaryDir dir;
    QString clip = dir.filePath(QStringLiteral("clip.flv"));
    QString other = dir.filePath(QStringLiteral("other.flv"));

    OwnClips() {
        if (!QFile::copy(beside::Fixture("red.flv"), clip) ||
            !QFile::copy(beside::Fixture("blue.flv"), other))
            qFatal("cannot copy the clips into %s", qPrintable(dir.path()));
    }
    // Puts the other clip in the place of the first, as a program that saves a file anew
    // does: the same name, another file.
    bool rewriteClip() {
        return std::rename(QFile::encodeName(other).constData(),
                           QFile::encodeName(clip).constData()) == 0;
    }
    // Writes the other clip's bytes over the first, as a download started again does: the same
    // file, other contents.
    bool overwriteClip() {
        QFile from(other);
        QFile to(clip);
        if (!from.open(QIODevice::ReadOnly) || !to.open(QIODevice::ReadWrite | QIODevice::Truncate))
            return false;
        const QByteArray bytes = from.readAll();
        return to.write(bytes) == bytes.size() && to.flush();
    }
};

// Whether this process has the file open.
inline bool HoldsOpen(const QString &path) {
    const QString target = QFileInfo(path).canonicalFilePath();
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : fds.entryList(QDir::Files | QDir::System)) {
        if (QFile::symLinkTarget(fds.filePath(fd)) == target)
            return true;
    }
    return false;
}
