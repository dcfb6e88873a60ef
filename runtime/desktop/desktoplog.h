// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

// What the runtime says to and hears from the desktop; off unless asked for with
// QT_LOGGING_RULES="kestrow.runtime.desktop.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcDesktop)
