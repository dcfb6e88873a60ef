// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/soundoutput.h"

#include <QCoreApplication>

#include <algorithm>

namespace runtime {

namespace {

constexpr char kNullOutput[] = "null";
// What a device's output logged is cut to this many characters, so that the tooltip stays
// readable whatever a sound library says.
constexpr qsizetype kDetailLength = 100;

QString Bounded(QString text) {
    text = text.simplified();
    if (text.size() > kDetailLength)
        text = text.left(kDetailLength - 1) + QChar(0x2026);
    return text;
}

} // namespace

void SoundOutput::beginAttempt() {
    failures_.clear();
}

void SoundOutput::noteFailure(const QString &module, const QString &text) {
    QString output = module;
    output.remove(QLatin1String("ao/"));
    if (output == QLatin1String(kNullOutput) || output == QLatin1String("ao"))
        return;
    if (std::none_of(failures_.begin(), failures_.end(),
                     [&](const auto &failure) { return failure.first == output; }))
        failures_.emplace_back(output, Bounded(text));
}

QString SoundOutput::problemWith(const QString &output) const {
    if (output != QLatin1String(kNullOutput))
        return {};
    //: The mute button's and the volume slider's tip, and what a screen reader says of them,
    //: when no sound can be heard; the sound outputs tried and their failures follow.
    QString problem = QCoreApplication::translate("runtime::SoundOutput",
                                                  "No sound: no sound device could be opened.");
    for (const auto &[failed, what] : failures_)
        problem += QStringLiteral("\n%1: %2").arg(failed, what);
    return problem;
}

} // namespace runtime
