// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/mpvcore.h"

#include "base/logging.h"
#include "engine/glrenderer.h"
#include "engine/mpvoptions.h"
#include "engine/renderchoice.h"
#include "engine/soundlibraries.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLibrary>
#include <QThread>

#include <mpv/client.h>
#include <mpv/render.h>

#include <algorithm>
#include <clocale>
#include <cstdint>

#include <malloc.h>

extern "C" {
#include <libavutil/mem.h>
}

namespace runtime {

namespace {

// Every engine brings its own threads, and engines come and go as movies are opened and
// controls replaced. glibc would give each new thread an arena of its own and, once large frame
// buffers have been freed, serve later ones from those arenas too: memory that is never given back,
// over 100 MB after a hundred switches. A few shared arenas and a fixed mmap threshold keep it
// flat.
void LimitAllocatorGrowth() {
    static const bool once = [] {
        mallopt(M_ARENA_MAX, 2);
        mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
        // A file's header can declare tables of any size, and the decoding libraries allocate
        // what it declares: a 114 KB file asked for 2 GB. No single block a real clip needs
        // comes near this cap.
        av_max_alloc(std::size_t{256} << 20);
        return true;
    }();
    (void)once;
}

// Whether CUDA's driver library is there to be loaded (NVIDIA's driver brings it); loaded once
// to find out, quietly, and kept, as the engine would load it again at once.
bool HasCuda() {
    static const bool present = QLibrary(QStringLiteral("cuda"), 1).load();
    return present;
}

} // namespace

// Stops playback and waits (briefly) for the video output to unconfigure: once it has let
// go of the render context, freeing that context is quick. ("idle-active" turns true as soon
// as the stop is queued, so it cannot tell.)
void MpvCore::stopAndWaitForVideoOutput() {
    const char *stop[] = {"stop", nullptr};
    if (mpv_command(handle_, stop) < 0)
        return;
    waitForVideoOutputGone(true);
}

// Frames that arrive meanwhile are taken without drawing, or the output would wait for them to
// be shown. The engine's events are dropped only where nobody will read them any more.
void MpvCore::waitForVideoOutputGone(bool dropEvents) {
    const QDeadlineTimer deadline(500);
    while (!deadline.hasExpired()) {
        if (frameWaiting())
            skipFrame();
        int configured = 0;
        if (mpv_get_property(handle_, "vo-configured", MPV_FORMAT_FLAG, &configured) < 0 ||
            !configured)
            return;
        if (dropEvents)
            mpv_wait_event(handle_, 0.005);
        else
            QThread::msleep(2);
    }
}

bool MpvCore::frameWaiting() {
    return render_ && (mpv_render_context_update(render_) & MPV_RENDER_UPDATE_FRAME);
}

int MpvCore::skipFrame() {
    return gl_ ? gl_->skipFrame(render_) : render({}, nullptr, 0);
}

// Each pixel as Format_RGB32 lays it out in memory, with the fourth byte 0xFF over the picture:
// a window's buffer where a compositor reads that byte as the alpha takes the picture as it is,
// with no pass of ours over the frame (the engine leaves that byte undefined in "bgr0").
constexpr const char *kPixelFormat = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? "bgra" : "argb";

int MpvCore::render(QSize size, void *pixels, size_t stride) {
    if (!render_)
        return MPV_ERROR_UNINITIALIZED;
    int skip = pixels == nullptr;
    int target[2] = {std::max(size.width(), 1), std::max(size.height(), 1)};
    std::uint32_t scratch[16] = {}; // a target for the skipped case, never drawn into
    if (skip)
        stride = sizeof(scratch);
    int block = 0; // never wait for the frame's display time on the GUI thread
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_SW_SIZE, target},
        {MPV_RENDER_PARAM_SW_FORMAT, const_cast<char *>(kPixelFormat)},
        {MPV_RENDER_PARAM_SW_STRIDE, &stride},
        {MPV_RENDER_PARAM_SW_POINTER, skip ? static_cast<void *>(scratch) : pixels},
        {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &block},
        {MPV_RENDER_PARAM_SKIP_RENDERING, &skip},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    return mpv_render_context_render(render_, params);
}

QString MpvErrorName(int status) {
    return QString::fromUtf8(mpv_error_string(status));
}

std::unique_ptr<MpvCore> MpvCore::create(Callback wakeup, Callback renderUpdate, void *context,
                                         const QString &preferredAudioOutput, QString *error,
                                         const char *softwareApi) {
    // libmpv refuses to run unless numbers are formatted the C way.
    std::setlocale(LC_NUMERIC, "C");
    LimitAllocatorGrowth();
    QuietSoundLibraries();

    std::unique_ptr<MpvCore> core(new MpvCore);
    core->softwareApi_ = softwareApi ? softwareApi : MPV_RENDER_API_TYPE_SW;
    core->handle_ = mpv_create();
    if (!core->handle_) {
        //: Follows "The video engine could not start", in parentheses.
        *error = QCoreApplication::translate("runtime::Engine", "the engine could not be created");
        return nullptr;
    }
    // A refused option is not fatal: the engine plays on without it (the tests make sure
    // the engine accepts the whole list).
    ApplyEngineOptions(core->handle_, preferredAudioOutput);
    if (const int status = mpv_initialize(core->handle_); status < 0) {
        *error = MpvErrorName(status);
        return nullptr;
    }

    if (ChosenRenderPath() == RenderPath::OpenGL) {
        if (QString why; core->createOpenGLContext(&why) < 0)
            AbandonOpenGL(why);
    }
    if (!core->render_) {
        if (const int status = core->createSoftwareContext(); status < 0) {
            *error = MpvErrorName(status);
            return nullptr;
        }
    }
    core->renderUpdate_ = renderUpdate;
    core->context_ = context;
    mpv_set_wakeup_callback(core->handle_, wakeup, context);
    mpv_render_context_set_update_callback(core->render_, renderUpdate, context);
    return core;
}

int MpvCore::createSoftwareContext() {
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(softwareApi_)},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    const int status = mpv_render_context_create(&render_, handle_, params);
    if (status < 0)
        render_ = nullptr;
    return status;
}

// On the OpenGL path the engine may decode on the graphics card too: where the card cannot
// decode a codec (Sorenson, VP6 and Screen video always), the engine decodes it on the
// processor as before.
int MpvCore::createOpenGLContext(QString *error) {
    gl_ = GlRenderer::create(error);
    if (!gl_)
        return MPV_ERROR_UNSUPPORTED;
    const auto [interop, decoders] = HardwareDecodingOptions(HasCuda());
    ApplyOptions(handle_, {&interop, 1});
    if (const int status = gl_->createRenderContext(handle_, &render_); status < 0) {
        render_ = nullptr;
        gl_.reset();
        *error = QStringLiteral("the engine cannot render with it: %1").arg(MpvErrorName(status));
        return status;
    }
    ApplyOptions(handle_, {&decoders, 1});
    return 0;
}

// An OpenGL render context is freed with its context current, or the engine's OpenGL calls go
// nowhere (or, with some drivers, crash).
void MpvCore::freeRenderContext() {
    if (gl_)
        gl_->freeRenderContext(render_);
    else
        mpv_render_context_free(render_);
    render_ = nullptr;
    gl_.reset();
}

bool MpvCore::fallBackToSoftware() {
    if (!gl_)
        return render_ != nullptr;
    std::int64_t track = 0;
    const bool hadVideo = mpv_get_property(handle_, "vid", MPV_FORMAT_INT64, &track) >= 0;
    mpv_render_context_set_update_callback(render_, nullptr, nullptr);
    // Freeing the context under a video output ends the file; with the video track off for a
    // moment, the output goes first, and the track comes back on the new context where the
    // file has got to.
    mpv_set_property_string(handle_, "vid", "no");
    waitForVideoOutputGone(false);
    freeRenderContext();
    mpv_set_property_string(handle_, "hwdec", "no");
    if (createSoftwareContext() < 0)
        return false;
    mpv_render_context_set_update_callback(render_, renderUpdate_, context_);
    if (hadVideo)
        mpv_set_property_async(handle_, 0, "vid", MPV_FORMAT_INT64, &track);
    return true;
}

// How many frames the engine dropped to keep time, for a user's report and the benchmark.
void MpvCore::logDroppedFrames() {
    if (!lcRuntime().isInfoEnabled())
        return;
    std::int64_t output = 0;
    std::int64_t decoder = 0;
    // Unavailable with no file playing.
    if (mpv_get_property(handle_, "frame-drop-count", MPV_FORMAT_INT64, &output) < 0)
        return;
    mpv_get_property(handle_, "decoder-frame-drop-count", MPV_FORMAT_INT64, &decoder);
    qCInfo(lcRuntime, "frames dropped: %lld by the output, %lld by the decoder",
           static_cast<long long>(output), static_cast<long long>(decoder));
}

MpvCore::~MpvCore() {
    // This order is the one libmpv survives; another aborts inside it.
    if (render_) {
        logDroppedFrames();
        mpv_render_context_set_update_callback(render_, nullptr, nullptr);
        stopAndWaitForVideoOutput();
        freeRenderContext();
    }
    if (handle_) {
        mpv_set_wakeup_callback(handle_, nullptr, nullptr);
        mpv_terminate_destroy(handle_);
    }
}

} // namespace runtime
