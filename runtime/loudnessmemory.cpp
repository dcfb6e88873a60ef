#include "loudnessmemory.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSettings>

#include <algorithm>

namespace runtime {

namespace {

constexpr char kVolumeKey[] = "volume";
constexpr char kMutedKey[] = "muted";

// One settings object for the process, a child of the application: a drag of the volume
// slider changes it many times a second, and Qt writes the file once the changes settle
// (and at the latest when the application ends) rather than at every change.
QSettings *Settings() {
    static QPointer<QSettings> settings;
    if (!settings && QCoreApplication::instance())
        settings =
            new QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("kestrow"),
                          QStringLiteral("kestrow"), QCoreApplication::instance());
    return settings;
}

} // namespace

Loudness RememberedLoudness(int defaultVolume) {
    Loudness loudness{defaultVolume, false};
    QSettings *settings = Settings();
    if (!settings)
        return loudness;
    // Another instance may have written since this one last read.
    settings->sync();
    if (settings->status() != QSettings::NoError)
        return loudness;
    bool ok = false;
    const int volume = settings->value(kVolumeKey).toInt(&ok);
    if (ok && volume >= 0 && volume <= 100)
        loudness.volume = volume;
    const QString muted = settings->value(kMutedKey).toString();
    loudness.muted = muted == QLatin1String("true");
    return loudness;
}

void RememberVolume(int percent) {
    if (QSettings *settings = Settings())
        settings->setValue(kVolumeKey, std::clamp(percent, 0, 100));
}

void RememberMuted(bool muted) {
    if (QSettings *settings = Settings())
        settings->setValue(kMutedKey, muted);
}

} // namespace runtime
