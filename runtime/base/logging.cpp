#include "base/logging.h"

namespace runtime {

Q_LOGGING_CATEGORY(lcRuntime, "kestrow.runtime", QtWarningMsg)

} // namespace runtime
