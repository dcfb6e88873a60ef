// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/settingsstore.h"

#include "base/logging.h"
#include "facts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include <sys/stat.h>

namespace runtime {

namespace {

// The file's key of each setting, by Setting.
constexpr std::array<const char *, kSettingCount> kKeys{"volume", "muted", "renderer"};

// Whether path names something other than a regular file, which is then neither read (a FIFO
// would block the reader for good) nor written over. A missing file is no such thing.
bool SomethingElseIsThere(const QString &path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && !S_ISREG(info.st_mode);
}

std::array<QString, kSettingCount> Read(const QString &path) {
    std::array<QString, kSettingCount> values;
    if (SomethingElseIsThere(path))
        return values;
    const QSettings settings(path, QSettings::IniFormat);
    // Unreadable or damaged: as if nothing had been chosen.
    if (settings.status() != QSettings::NoError)
        return values;
    for (std::size_t i = 0; i < kKeys.size(); ++i)
        values[i] = settings.value(QLatin1String(kKeys[i])).toString();
    return values;
}

// Settings by their keys.
using Pairs = QList<std::pair<QLatin1String, QString>>;

// Runs on the writer's thread: the file with the settings given set (an empty value taken
// away), the other settings it holds kept, and lines that were never settings (what the reader
// turned into odd keys) dropped. Empty when written, otherwise why not.
QString Write(const QString &path, const Pairs &settingsGiven) {
    if (SomethingElseIsThere(path))
        return QStringLiteral("something other than a file is in its place");
    // The program's folder is made in the settings folder, which is the desktop's to make: a
    // settings folder gone (taken away under a running program) is not made again.
    const QFileInfo folder(QFileInfo(path).path());
    if (!folder.dir().exists())
        return QStringLiteral("there is no folder %1").arg(folder.path());
    if (!QDir().mkpath(folder.filePath()))
        return QStringLiteral("its folder cannot be made");
    QSettings settings(path, QSettings::IniFormat);
    // Never written in place: a full disk or a read-only folder leaves the old file whole.
    settings.setAtomicSyncRequired(true);
    if (settings.status() != QSettings::NoError) {
        settings.clear();
    } else {
        for (const QString &key : settings.allKeys()) {
            if (std::none_of(kKeys.begin(), kKeys.end(),
                             [&](const char *known) { return key == QLatin1String(known); }))
                settings.remove(key);
        }
    }
    for (const auto &[key, value] : settingsGiven) {
        if (value.isEmpty())
            settings.remove(key);
        else
            settings.setValue(key, value);
    }
    settings.sync();
    if (settings.status() != QSettings::NoError)
        return QStringLiteral("it cannot be written");
    return {};
}

// The store in use, for the end of a process that exits with its event loop still running (Qt
// does so when the display goes away): nothing is torn down then, so what still waits is
// written on the way out.
SettingsStore *gInUse = nullptr;
QThread *gInUseThread = nullptr; // the store's

void FlushAtExit() {
    // Only from its own thread: an exit from another one leaves it alone.
    if (gInUse && gInUseThread == QThread::currentThread())
        gInUse->flush();
}

} // namespace

SettingsStore::SettingsStore(QString path)
    : path_(std::move(path))
    , values_(Read(path_))
    , inFile_(values_)
    , failureSaid_(std::make_shared<std::atomic_bool>(false))
    , writer_(new QThreadPool) {
    writer_->setMaxThreadCount(1);
}

SettingsStore::~SettingsStore() {
    if (gInUse == this)
        gInUse = nullptr;
    if (flush())
        delete writer_;
    else
        qCInfo(lcRuntime,
               "the settings were still being written after %d ms: the write is left to end "
               "with the process",
               kExitWaitMs);
}

QString SettingsStore::userFilePath() {
    return QStringLiteral("%1/%2/%3.conf")
        .arg(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
             QLatin1String(facts::kSettingsOrganization),
             QLatin1String(facts::kSettingsApplication));
}

QString SettingsStore::value(Setting setting) const {
    return values_[std::size_t(setting)];
}

void SettingsStore::setValue(Setting setting, const QString &value) {
    values_[std::size_t(setting)] = value;
    chosen_[std::size_t(setting)] = true;
    // Registered after the settings file was first read, so that it runs before what Qt made
    // for reading it is gone: the last to register runs first.
    static const bool registered = std::atexit(&FlushAtExit) == 0;
    if (registered) {
        gInUse = this;
        gInUseThread = QThread::currentThread();
    }
}

void SettingsStore::save() {
    if (values_ == inFile_)
        return;
    inFile_ = values_;
    // Every setting this run chose, so that a write that failed is made good by the next one;
    // the others as the file holds them now.
    Pairs chosen;
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
        if (chosen_[i])
            chosen.append({QLatin1String(kKeys[i]), values_[i]});
    }
    writer_->start([path = path_, chosen, said = failureSaid_] {
        const QString why = Write(path, chosen);
        if (!why.isEmpty() && !said->exchange(true))
            qCInfo(lcRuntime, "the settings cannot be saved in %s (%s): this run keeps its choices",
                   qUtf8Printable(path), qUtf8Printable(why));
    });
}

bool SettingsStore::flush() {
    save();
    return writer_->waitForDone(kExitWaitMs);
}

void SettingsStore::reload(QString path) {
    flush();
    path_ = std::move(path);
    values_ = inFile_ = Read(path_);
    chosen_ = {};
    failureSaid_ = std::make_shared<std::atomic_bool>(false);
}

} // namespace runtime
