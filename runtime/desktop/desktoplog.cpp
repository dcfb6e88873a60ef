#include "desktop/desktoplog.h"

Q_LOGGING_CATEGORY(lcDesktop, "kestrow.runtime.desktop", QtWarningMsg)
