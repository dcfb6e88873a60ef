#pragma once

#include <QLoggingCategory>

namespace runtime {

// The runtime's log, off by default. Turned on (QT_LOGGING_RULES="kestrow.runtime.debug=true")
// it also lets the engine write its own log to the standard error, for a user to report.
Q_DECLARE_LOGGING_CATEGORY(lcRuntime)

} // namespace runtime
