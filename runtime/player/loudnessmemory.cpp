#include "player/loudnessmemory.h"

#include "base/logging.h"
#include "facts.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace runtime {

namespace {

constexpr char kVolumeKey[] = "volume";
constexpr char kMutedKey[] = "muted";
// Every key the program keeps in the file, its own and those of its other settings.
const QStringList kKnownKeys{QLatin1String(kVolumeKey), QLatin1String(kMutedKey),
                             QStringLiteral("renderer")};

// Whether path names something other than a regular file, which is then neither read (a FIFO
// would block the reader for good) nor written over. A missing file is no such thing.
bool SomethingElseIsThere(const QString &path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && !S_ISREG(info.st_mode);
}

std::optional<Loudness> Read(const QString &path, int defaultVolume) {
    if (SomethingElseIsThere(path))
        return std::nullopt;
    const QSettings settings(path, QSettings::IniFormat);
    // Unreadable or damaged: as if nothing had been chosen.
    if (settings.status() != QSettings::NoError)
        return std::nullopt;
    Loudness loudness{defaultVolume, false};
    bool ok = false;
    const int volume = settings.value(kVolumeKey).toInt(&ok);
    if (ok && volume >= 0 && volume <= 100)
        loudness.volume = volume;
    loudness.muted = settings.value(kMutedKey).toString() == QLatin1String("true");
    return loudness;
}

// Runs on the writer's thread. Keys of ours that the file holds are kept; lines that were
// never settings (what the reader turned into odd keys) are not written back.
void Write(const QString &path, Loudness loudness) {
    // The program's folder is made in the settings folder, which is the desktop's to make: a
    // settings folder gone (taken away under a running program) is not made again.
    const QFileInfo folder(QFileInfo(path).path());
    if (SomethingElseIsThere(path) || !folder.dir().exists() || !QDir().mkpath(folder.filePath()))
        return;
    QSettings settings(path, QSettings::IniFormat);
    // Never written in place: a full disk or a read-only folder leaves the old file whole.
    settings.setAtomicSyncRequired(true);
    if (settings.status() != QSettings::NoError) {
        settings.clear();
    } else {
        for (const QString &key : settings.allKeys()) {
            if (!kKnownKeys.contains(key))
                settings.remove(key);
        }
    }
    settings.setValue(kVolumeKey, loudness.volume);
    settings.setValue(kMutedKey, loudness.muted);
    settings.sync();
    if (settings.status() != QSettings::NoError)
        qCDebug(lcRuntime) << "the volume could not be saved in" << path;
}

// The memory in use, for the end of a process that exits with its event loop still running
// (Qt does so when the display goes away): nothing is torn down then, so what still waits
// is written on the way out.
LoudnessMemory *gInUse = nullptr;

void FlushAtExit() {
    // Only from its own thread: an exit from another one leaves it alone.
    if (gInUse && gInUse->thread() == QThread::currentThread())
        gInUse->flush();
}

} // namespace

LoudnessMemory::LoudnessMemory(QObject *parent)
    : QObject(parent) {
    quiet_.setSingleShot(true);
    quiet_.setInterval(kQuietMs);
    connect(&quiet_, &QTimer::timeout, this, &LoudnessMemory::settle);
    writer_.setMaxThreadCount(1);
}

LoudnessMemory::~LoudnessMemory() {
    flush();
    if (gInUse == this)
        gInUse = nullptr;
}

void LoudnessMemory::flush() {
    settle();
    writer_.waitForDone();
}

QString LoudnessMemory::filePath() {
    return QStringLiteral("%1/%2/%3.conf")
        .arg(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
             QLatin1String(facts::kSettingsOrganization),
             QLatin1String(facts::kSettingsApplication));
}

Loudness LoudnessMemory::recall(int defaultVolume) {
    // A choice not yet in the file is newer than it; otherwise the file, which another
    // instance may have written since.
    if (chosen_)
        return *chosen_;
    writer_.waitForDone();
    stored_ = Read(filePath(), defaultVolume);
    return stored_.value_or(Loudness{defaultVolume, false});
}

void LoudnessMemory::chooseVolume(int percent) {
    Loudness loudness = chosen_.value_or(stored_.value_or(Loudness{}));
    loudness.volume = percent;
    choose(loudness);
}

void LoudnessMemory::chooseMuted(bool muted) {
    Loudness loudness = chosen_.value_or(stored_.value_or(Loudness{}));
    loudness.muted = muted;
    choose(loudness);
}

void LoudnessMemory::choose(Loudness loudness) {
    chosen_ = loudness;
    quiet_.start();
    // Registered after the settings file was first read, so that it runs before what Qt made
    // for reading it is gone: the last to register runs first.
    static const bool registered = std::atexit(&FlushAtExit) == 0;
    if (registered)
        gInUse = this;
}

void LoudnessMemory::settle() {
    quiet_.stop();
    if (!chosen_)
        return;
    const Loudness loudness = *std::exchange(chosen_, std::nullopt);
    if (stored_ == loudness)
        return;
    stored_ = loudness;
    writer_.start([path = filePath(), loudness] { Write(path, loudness); });
}

} // namespace runtime
