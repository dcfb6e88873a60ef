// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/desktoplog.h"

// Warnings and worse pass by default, so qCDebug lines stay silent.
Q_LOGGING_CATEGORY(lcDesktop, "kestrow.runtime.desktop", QtWarningMsg)
