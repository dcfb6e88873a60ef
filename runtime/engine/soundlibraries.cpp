// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/soundlibraries.h"

#include "base/logging.h"

#include <QByteArray>

#include <alsa/asoundlib.h>

#include <cstdarg>
#include <cstdio>

namespace runtime {

namespace {

// ALSA calls this, on the engine's audio thread, instead of printing.
void LogAlsaMessage(const char *file, int line, const char *function, int error, const char *format,
                    ...) {
    if (!lcRuntime().isDebugEnabled())
        return;
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    qCDebug(lcRuntime, "ALSA %s:%d (%s): %s%s%s", file, line, function, text, error ? ": " : "",
            error ? snd_strerror(error) : "");
}

} // namespace

void QuietSoundLibraries() {
    static const bool once = [] {
        snd_lib_error_set_handler(&LogAlsaMessage);
        // PipeWire reads its log level from the environment when a client first starts, which
        // happens on the engine's audio thread: set it here, before any engine runs.
        if (!lcRuntime().isDebugEnabled() && !qEnvironmentVariableIsSet("PIPEWIRE_DEBUG"))
            qputenv("PIPEWIRE_DEBUG", "0");
        return true;
    }();
    (void)once;
}

} // namespace runtime
