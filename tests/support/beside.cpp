// SPDX-License-Identifier: GPL-3.0-or-later
#include "beside.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

namespace beside {

namespace {

// QFile::copy refuses to overwrite, so a copy left in dir by an earlier call has to go first.
// Whether remove() found anything does not matter. A copy that fails ends the test program through
// qFatal, so callers have no result to check.
void CopyInto(const QString &from, const QString &dir) {
    const QString to = dir + u'/' + QFileInfo(from).fileName();
    QFile::remove(to);
    if (!QFile::copy(from, to))
        qFatal("cannot copy %s into %s", qPrintable(from), qPrintable(dir));
}

} // namespace

QString RealRuntime() {
    return QStringLiteral(KESTROW_TREE "/libkestrowplayer.so");
}

QString Version9Runtime() {
    return TestModule("v9");
}

QString TestModule(const char *name) {
    return QStringLiteral(KESTROW_BINARY_DIR "/testmodules/") + QLatin1String(name) +
           QStringLiteral("/libkestrowplayer.so");
}

void RegisterRuntime(const QString &dir, const QString &module) {
    QFile registry(dir + QStringLiteral("/kestrow-classes.conf"));
    if (module.isEmpty()) {
        registry.remove();
        return;
    }
    // Truncated, so that a second call on the same dir replaces the earlier entry and the file
    // holds one line, such as "<class id> = /some/folder/libkestrowplayer.so".
    if (!registry.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(registry.fileName()));
    registry.write(QStringLiteral("%1 = %2\n").arg(QLatin1String(kPlayerClassId), module).toUtf8());
}

void PlacePlayerMovie(const QString &dir) {
    CopyInto(QStringLiteral(KESTROW_TREE "/play.swf"), dir);
}

QString Translations() {
    return QStringLiteral(KESTROW_TREE "/translations");
}

// May be called again on the same dir: mkpath accepts folders that exist, each file is copied anew
// and the registry is written again or removed. Only the files directly in the translations folder
// are copied, none from folders below it.
QString MakeProgramTree(const QString &dir, const QString &module) {
    QDir().mkpath(dir);
    CopyInto(QStringLiteral(KESTROW_TREE "/kestrow"), dir);
    PlacePlayerMovie(dir);
    const QString translations = dir + QStringLiteral("/translations");
    QDir().mkpath(translations);
    for (const QFileInfo &file : QDir(Translations()).entryInfoList(QDir::Files))
        CopyInto(file.filePath(), translations);
    RegisterRuntime(dir, module);
    return dir + QStringLiteral("/kestrow");
}

QString Fixture(const char *name) {
    return QStringLiteral(KESTROW_FIXTURES "/") + QLatin1String(name);
}

QString TestDir() {
    return QCoreApplication::applicationDirPath();
}

} // namespace beside
