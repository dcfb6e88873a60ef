// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/logging.h"

namespace runtime {

Q_LOGGING_CATEGORY(lcRuntime, "kestrow.runtime", QtWarningMsg)

} // namespace runtime
