// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <utility>
#include <vector>

namespace runtime {

// Whether an engine's sound can be heard and, when it cannot, why. The engine falls back to
// its "null" output, which plays to nowhere, when no device opens; what each device's output
// logged on failing, in the engine's latest try, is the reason.
class SoundOutput {
public:
    // The engine is about to try the outputs again: what they logged before is forgotten.
    void beginAttempt();
    // An error or warning an audio output logged (module "ao/alsa", its text). Only the
    // first of each device output counts; the null output's own complaints never do.
    void noteFailure(const QString &module, const QString &text);
    // The output the engine now plays through (its "current-ao"). Returns the problem with it:
    // empty for a device, otherwise a line saying that nothing is heard, then a line for each
    // output that failed and how, each line of bounded length.
    QString problemWith(const QString &output) const;

private:
    std::vector<std::pair<QString, QString>> failures_; // output, what it logged
};

} // namespace runtime
