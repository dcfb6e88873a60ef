// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "desktop/awakeroute.h"

#include <QTimer>

#include <memory>

typedef struct _XDisplay Display;

namespace runtime {

// The X server's own screen saver and power saving (DPMS), suspended while this lives. The
// idle counter is reset now and then as well, for screen savers outside the server that
// watch it rather than the server's saver.
class X11ScreenSaver : public AwakeRoute {
public:
    // The time between resets, well under the shortest blanking delay a desktop offers.
    static constexpr int kResetIntervalMs = 10000;

    // Null when the application is not on an X server or the server has no saver extension.
    static std::unique_ptr<X11ScreenSaver> create();
    ~X11ScreenSaver() override;

private:
    explicit X11ScreenSaver(Display *display);
    void reset();

    Display *display_;
    QTimer resets_;
};

} // namespace runtime
