/*
 * Gathers the distinct failures that audio outputs log and words them as one sentence when the
 * engine plays through "null"; the remembered reason is shared by all SoundOutput objects in the
 * process.
 */
#include "soundoutput.h"

namespace runtime {

namespace {

// Why the last engine heard nothing; GUI thread only, like the engines.
QString &RememberedReason() {
    static QString reason;
    return reason;
}

} // namespace

void SoundOutput::noteFailure(const QString &module, const QString &text) {
    QString output = module;
    output.remove(QLatin1String("ao/"));
    const QString failure = QStringLiteral("%1: %2").arg(output, text.trimmed());
    if (!failures_.contains(failure))
        failures_ << failure;
}

QString SoundOutput::problemWith(const QString &output) {
    if (output != QLatin1String("null"))
        return {};
    // With no failures of its own, this object leaves the earlier reason in place for the sentence
    // below.
    if (!failures_.isEmpty())
        RememberedReason() = failures_.join(QLatin1String("; "));
    QString problem = QStringLiteral("No sound: no sound device could be opened");
    if (!RememberedReason().isEmpty())
        problem += QStringLiteral(" (%1)").arg(RememberedReason());
    return problem + QLatin1Char('.');
}

} // namespace runtime
