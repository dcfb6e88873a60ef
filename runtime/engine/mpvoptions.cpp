// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/mpvoptions.h"

#include "base/logging.h"

#include <mpv/client.h>

#include <iterator>
#include <vector>

namespace runtime {

namespace {

// The sound systems of a Linux desktop, in the engine's own order. Its list goes on to SDL,
// whose outputs are these same systems again: where they all failed, SDL fails too, after up
// to 170 ms of trying, and the first frame waits for it.
constexpr char kAudioOutputs[] = "pipewire,pulse,alsa,jack";

constexpr MpvOption kOptions[] = {
    // Nothing from the user's mpv setup, and no scripts or downloaders.
    {"config", "no"},
    {"load-scripts", "no"},
    {"ytdl", "no"},
    {"osc", "no"},
    {"load-stats-overlay", "no"},
    {"load-osd-console", "no"},
    {"load-auto-profiles", "no"},
    // The control handles input itself; the engine owns no window or terminal.
    {"input-default-bindings", "no"},
    {"input-vo-keyboard", "no"},
    {"input-cursor", "no"},
    {"input-terminal", "no"},
    // Play the one local file given: no side files, no references, no playlists.
    {"sub-auto", "no"},
    {"audio-file-auto", "no"},
    {"cover-art-auto", "no"},
    {"access-references", "no"},
    {"load-unsafe-playlists", "no"},
    // Only FFmpeg's readers, and of them only FLV and MP4 (many FLV downloads are MP4 files
    // under an FLV name). Others read kinds of file the program does not play, and some open
    // further files themselves, past the engine's own checks: the engine's Matroska reader
    // (linked files), playlists and edit lists, FFmpeg's concatenation list and HLS. The MP4
    // reader follows a track's data reference into another file unless told not to: that
    // stays off, whatever FFmpeg's default.
    {"demuxer", "lavf"},
    {"demuxer-lavf-o", "protocol_whitelist=file,format_whitelist=[flv,mov],enable_drefs=0"},
    // Exact seeks start reading a second before their target. FFmpeg's FLV reader, with no
    // index of keyframes in the file, otherwise can land past a target near the end: the seek
    // then ends at the end of the file with no new picture, and the one from before the seek
    // stays on the screen.
    {"hr-seek-demuxer-offset", "1"},
    // Stay alive between files and keep the last frame on screen at the end.
    {"idle", "yes"},
    {"keep-open", "yes"},
    // Frames come to us through the software render API; no engine drawing on them.
    {"vo", "libmpv"},
    {"hwdec", "no"},
    {"osd-level", "0"},
    {"alpha", "blend"},
    {"background", "#000000"},
    // Faster or slower, the sound keeps its pitch (the engine's tempo filter). On by the
    // engine's default; said here so that nothing turns it off.
    {"audio-pitch-correction", "yes"},
    // No sound device is not an error: play the video silently.
    {"audio-fallback-to-null", "yes"},
};

// A conversion by libswscale (fast: its SIMD paths, a little less exact) with the scaler named.
constexpr ConversionOptions Swscale(const char *name, const char *fast, const char *scaler) {
    return {name,
            {{{"sws-allow-zimg", "no"},
              {"sws-fast", fast},
              {"sws-scaler", scaler},
              {"zimg-scaler", "bilinear"},
              {"zimg-dither", "random"}}}};
}

// A conversion by zimg, which the engine prefers where it can, bilinear, with the dither named.
constexpr ConversionOptions Zimg(const char *name, const char *dither) {
    return {name,
            {{{"sws-allow-zimg", "yes"},
              {"sws-fast", "no"},
              {"sws-scaler", "bilinear"},
              {"zimg-scaler", "bilinear"},
              {"zimg-dither", dither}}}};
}

// The ways the software path can turn decoded frames into the screen's pixels, scaled to the
// size shown, each naming every option of the conversion so that none is left to the engine's
// default. bench/run.sh --fidelity measures each one's cost and its picture against a
// reference conversion; the first is the program's choice.
constexpr ConversionOptions kConversions[] = {
    // libswscale's SIMD paths. At the video's own size they convert through a table and the
    // scaler plays no part; scaled, Lanczos keeps the finest detail where bicubic and bilinear
    // blur or alias it. The cheapest that a viewer does not tell from the reference picture,
    // at the video's own size and scaled up alike.
    Swscale("sws-fast-lanczos", "yes", "lanczos"),
    Swscale("sws-fast-bicubic", "yes", "bicubic"),
    Swscale("sws-fast-spline", "yes", "spline"),
    Swscale("sws-fast-bilinear", "yes", "bilinear"),
    Swscale("sws-fast-fast-bilinear", "yes", "fast-bilinear"),
    Swscale("sws-bilinear", "no", "bilinear"),
    // What the path used before: zimg converts the gamut of a file that states other primaries
    // than the screen's (BT.601's), which moves saturated colours by tens of levels.
    Zimg("zimg-bilinear", "random"),
    Zimg("zimg-bilinear-nodither", "no"),
};

} // namespace

// KESTROW_CONVERSION names another conversion, for measuring them side by side; a name not
// in the list is said in the log and the program's choice stays.
const ConversionOptions &ChosenConversion() {
    const QByteArray asked = qgetenv("KESTROW_CONVERSION");
    if (asked.isEmpty())
        return kConversions[0];
    for (const ConversionOptions &conversion : kConversions)
        if (asked == conversion.name)
            return conversion;
    qCWarning(lcRuntime, "KESTROW_CONVERSION=%s is none of the conversions; using %s",
              asked.constData(), kConversions[0].name);
    return kConversions[0];
}

// Finding an output probes each in turn (about 130 ms before the first frame when there is no
// sound device at all), so the one the last engine played through goes first; the others
// follow, so that a server gone away since is not the end of the sound.
QByteArray AudioOutputList(const QString &preferred) {
    QByteArray outputs = kAudioOutputs;
    if (preferred.isEmpty())
        return outputs;
    const QByteArray chosen = preferred.toUtf8();
    QList<QByteArray> list = outputs.split(',');
    list.removeAll(chosen);
    list.prepend(chosen);
    return list.join(',');
}

// The engine's own log goes to the standard error only when the runtime's log is on.
constexpr MpvOption kQuiet[] = {{"terminal", "no"}, {"msg-level", "all=no"}};
constexpr MpvOption kLogging[] = {{"terminal", "yes"}, {"msg-level", "all=v"}};

QStringList ApplyOptions(mpv_handle *handle, std::span<const MpvOption> options) {
    QStringList refused;
    for (const MpvOption &option : options) {
        const int status = mpv_set_option_string(handle, option.name, option.value);
        if (status < 0)
            refused << QStringLiteral("%1=%2: %3")
                           .arg(QLatin1String(option.name), QLatin1String(option.value),
                                QLatin1String(mpv_error_string(status)));
    }
    return refused;
}

QStringList ApplyEngineOptions(mpv_handle *handle, const QString &preferredAudioOutput) {
    std::vector<MpvOption> options(std::begin(kOptions), std::end(kOptions));
    const std::span<const MpvOption> log =
        lcRuntime().isDebugEnabled() ? std::span(kLogging) : std::span(kQuiet);
    options.insert(options.end(), log.begin(), log.end());
    const ConversionOptions &conversion = ChosenConversion();
    options.insert(options.end(), conversion.options.begin(), conversion.options.end());
    qCInfo(lcRuntime, "conversion: %s", conversion.name);
    const QStringList refused = ApplyOptions(handle, options);
    mpv_set_option_string(handle, "ao", AudioOutputList(preferredAudioOutput).constData());
    return refused;
}

// VA-API's interop works on EGL only (Wayland's, and X11's where Qt uses EGL); on GLX it refuses
// in the engine's log alone. With CUDA the engine loads every interop it has, CUDA's among them;
// the others it has (for the DRM frames of boards' decoders) fail quietly too.
std::array<MpvOption, 2> HardwareDecodingOptions(bool withCuda) {
    if (withCuda)
        return {{{"gpu-hwdec-interop", "auto"}, {"hwdec", "nvdec,vaapi,nvdec-copy,vaapi-copy"}}};
    return {{{"gpu-hwdec-interop", "vaapi"}, {"hwdec", "vaapi,vaapi-copy"}}};
}

} // namespace runtime
