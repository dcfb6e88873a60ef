#include "loudnessmemory.h"

#include <QSettings>

#include <algorithm>

namespace runtime {

namespace {

constexpr char kVolumeKey[] = "volume";
constexpr char kMutedKey[] = "muted";

// $XDG_CONFIG_HOME/kestrow/kestrow.conf. Made for each use: Qt keeps the parsed file and
// reads it again only when it has changed (another instance may have written it), and the
// write happens as the object goes.
QSettings Settings() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("kestrow"),
                     QStringLiteral("kestrow"));
}

} // namespace

Loudness RememberedLoudness(int defaultVolume) {
    Loudness loudness{defaultVolume, false};
    const QSettings settings = Settings();
    // Unreadable or damaged: as if nothing had been chosen.
    if (settings.status() != QSettings::NoError)
        return loudness;
    bool ok = false;
    const int volume = settings.value(kVolumeKey).toInt(&ok);
    if (ok && volume >= 0 && volume <= 100)
        loudness.volume = volume;
    loudness.muted = settings.value(kMutedKey).toString() == QLatin1String("true");
    return loudness;
}

void RememberVolume(int percent) {
    Settings().setValue(kVolumeKey, std::clamp(percent, 0, 100));
}

void RememberMuted(bool muted) {
    Settings().setValue(kMutedKey, muted);
}

} // namespace runtime
