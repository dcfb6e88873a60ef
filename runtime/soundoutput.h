#pragma once

#include <QString>
#include <QStringList>

namespace runtime {

// Whether an engine's sound can be heard and, when it cannot, why. The engine falls back to
// its "null" output, which plays to nowhere, when no device opens; what each device's output
// logged on failing is the reason. An engine started after such a fall-back goes straight to
// "null" and fails at nothing, so the reason is remembered for it.
class SoundOutput {
public:
    // An error or warning an audio output logged (module "ao/alsa", its text).
    void noteFailure(const QString &module, const QString &text);
    // The output the engine now plays through (its "current-ao"). Returns the problem with it:
    // empty for a device, otherwise a sentence saying that nothing is heard and why.
    QString problemWith(const QString &output);

private:
    QStringList failures_;
};

} // namespace runtime
