// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace runtime {

// "m:ss", or "h:mm:ss" when the time or the duration it belongs to is an hour or longer, so
// that both times of a long movie read alike.
QString FormatTime(double seconds, double duration);

} // namespace runtime
