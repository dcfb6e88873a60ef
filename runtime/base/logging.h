// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

namespace runtime {

// The runtime's log, off by default but for its warnings. Its information
// ("kestrow.runtime.info=true") names the render path, the decoder and the frames dropped; its
// debug level ("kestrow.runtime.debug=true") also lets the engine write its own log to the
// standard error, for a user to report.
Q_DECLARE_LOGGING_CATEGORY(lcRuntime)

} // namespace runtime
