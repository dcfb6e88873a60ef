// SPDX-License-Identifier: GPL-3.0-or-later
#include "smallfilesystem.h"

#include "bounds.h"

#include <QFile>
#include <QProcess>
#include <QStringList>

namespace {

// True only if the program started, ended by itself within kAnswerBound and returned 0.
bool Run(const QString &program, const QStringList &args) {
    QProcess process;
    process.start(program, args);
    return process.waitForFinished(kAnswerBound) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

} // namespace

SmallFileSystem::SmallFileSystem(const QString &at, const char *size)
    : at_(at) {
    mounted_ = Run(QStringLiteral("mount"),
                   {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                    QStringLiteral("size=") + QLatin1String(size), QStringLiteral("tmpfs"), at});
}

SmallFileSystem::~SmallFileSystem() {
    // Only what this object mounted is taken away. The lazy -l detaches the folder even while
    // files on it are still open.
    if (mounted_)
        Run(QStringLiteral("umount"), {QStringLiteral("-l"), at_});
}

bool SmallFileSystem::makeReadOnly() {
    return Run(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,ro"), at_});
}

bool Fill(const QString &folder) {
    QFile filler(folder + QStringLiteral("/filler"));
    // Unbuffered, so that a full file system shows in the result of write() itself and not at a
    // later flush.
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray block(1024, 'x');
    while (filler.write(block) == block.size()) {
    }
    // A refused block may still leave room for less than 1024 bytes, so only a refused single byte
    // counts as full.
    return filler.write("x", 1) <= 0;
}
