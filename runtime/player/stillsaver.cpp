// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/stillsaver.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QImageWriter>
#include <QPromise>
#include <QStandardPaths>

#include <cmath>
#include <memory>

namespace runtime {

namespace {

QString Tr(const char *text) {
    return QCoreApplication::translate("runtime::StillSaver", text);
}

// Far more copies than anyone takes of one moment; past them the folder is not one to fill.
constexpr int kMostCopies = 1000;

QString TimeInName(double seconds) {
    const qint64 ms =
        std::isfinite(seconds) && seconds > 0 ? qint64(std::llround(seconds * 1000)) : 0;
    return QStringLiteral("%1-%2-%3.%4")
        .arg(ms / 3'600'000)
        .arg(ms / 60'000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

} // namespace

QString StillFileName(const QString &movieName, double seconds, int copy) {
    const QString base = QFileInfo(movieName).completeBaseName();
    const QString name = (base.isEmpty() ? movieName : base) + u' ' + TimeInName(seconds);
    return (copy > 1 ? QStringLiteral("%1 (%2)").arg(name).arg(copy) : name) +
           QStringLiteral(".png");
}

StillWritten WriteStill(const QImage &still, const QString &folder, const QString &movieName,
                        double seconds) {
    const QString shown = QDir::toNativeSeparators(folder);
    // Encoded first, so that only the file's own errors can come of writing it.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (QImageWriter writer(&buffer, "png"); !writer.write(still))
        return {
            {},
            Tr(QT_TRANSLATE_NOOP("runtime::StillSaver", "it cannot be made a PNG picture (%1)."))
                .arg(writer.errorString())};
    if (folder.isEmpty())
        return {{}, Tr(QT_TRANSLATE_NOOP("runtime::StillSaver", "there is no Pictures folder."))};
    if (!QDir().mkpath(folder))
        return {{},
                Tr(QT_TRANSLATE_NOOP("runtime::StillSaver", "the folder %1 cannot be made."))
                    .arg(shown)};
    for (int copy = 1; copy <= kMostCopies; ++copy) {
        QFile file(QDir(folder).filePath(StillFileName(movieName, seconds, copy)));
        // Made anew or not at all: a file of that name, made meanwhile too, is never written.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (file.exists())
                continue;
            return {{},
                    Tr(QT_TRANSLATE_NOOP("runtime::StillSaver",
                                         "the folder %1 cannot be written (%2)."))
                        .arg(shown, file.errorString())};
        }
        // Written only once all of it has reached the file; a part of one goes again.
        if (file.write(png) == png.size() && file.flush()) {
            file.close();
            if (file.error() == QFile::NoError)
                return {file.fileName(), {}};
        }
        const QString why = file.errorString();
        file.close();
        QFile::remove(file.fileName());
        return {{},
                Tr(QT_TRANSLATE_NOOP("runtime::StillSaver", "it cannot be written in %1 (%2)."))
                    .arg(shown, why)};
    }
    return {
        {},
        Tr(QT_TRANSLATE_NOOP("runtime::StillSaver", "the folder %1 holds too many of its name."))
            .arg(shown)};
}

StillSaver::StillSaver() {
    pool_.setMaxThreadCount(1);
}

// The pool waits for a still on its way; what it was told is for no one now.
StillSaver::~StillSaver() = default;

void StillSaver::save(const QImage &still, const QString &movieName, double seconds) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    auto promise = std::make_shared<QPromise<StillWritten>>();
    auto *watcher = new QFutureWatcher<StillWritten>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        emit written(watcher->result());
    });
    watcher->setFuture(promise->future());
    pool_.start([promise, still, folder, movieName, seconds] {
        promise->start();
        promise->addResult(WriteStill(still, folder, movieName, seconds));
        promise->finish();
    });
}

} // namespace runtime
