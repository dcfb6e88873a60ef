// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the program tells the desktop's media controls on a test's private session bus about
// the movie it plays: read from outside, on either platform, as a panel reads it.

#include "sessionbus.h"

#include <QtGlobal>

namespace mpris {

// The program's service on the bus.
QString ServiceOf(qint64 pid);
// The position in microseconds, or 0 when the program does not answer.
qlonglong PositionTold(const SessionBus &bus, qint64 pid);
// The length of the movie in microseconds, or 0 when the program does not tell it.
qlonglong LengthTold(const SessionBus &bus, qint64 pid);
// "Playing", "Paused" or "Stopped"; empty when the program does not answer.
QString StatusTold(const SessionBus &bus, qint64 pid);
// The volume in percent, or -1 when the program does not answer.
int VolumeTold(const SessionBus &bus, qint64 pid);
// The track's object path, a new one for each control that plays; empty when the program does
// not answer.
QString TrackTold(const SessionBus &bus, qint64 pid);
// Asks for a volume in percent, as a panel's slider does; whether the program took the call.
bool AskVolume(SessionBus &bus, qint64 pid, int percent);

} // namespace mpris
