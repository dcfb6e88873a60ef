#include "mpvcore.h"

#include "mpvoptions.h"
#include "soundlibraries.h"

#include <QDeadlineTimer>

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

} // namespace

// Stops playback and waits (briefly) for the video output to unconfigure: once it has let
// go of the render context, freeing that context is quick. Frames that arrive meanwhile are
// taken without drawing, or the output would wait for them to be shown. ("idle-active"
// turns true as soon as the stop is queued, so it cannot tell.)
void MpvCore::stopAndWaitForVideoOutput() {
    const char *stop[] = {"stop", nullptr};
    if (mpv_command(handle_, stop) < 0)
        return;
    const QDeadlineTimer deadline(500);
    while (!deadline.hasExpired()) {
        if (mpv_render_context_update(render_) & MPV_RENDER_UPDATE_FRAME)
            render({}, nullptr, 0);
        int configured = 0;
        if (mpv_get_property(handle_, "vo-configured", MPV_FORMAT_FLAG, &configured) < 0 ||
            !configured)
            return;
        mpv_wait_event(handle_, 0.005);
    }
}

int MpvCore::render(QSize size, void *pixels, size_t stride) {
    int skip = pixels == nullptr;
    int target[2] = {std::max(size.width(), 1), std::max(size.height(), 1)};
    std::uint32_t scratch[16] = {}; // a target for the skipped case, never drawn into
    if (skip)
        stride = sizeof(scratch);
    int block = 0; // never wait for the frame's display time on the GUI thread
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_SW_SIZE, target},
        {MPV_RENDER_PARAM_SW_FORMAT, const_cast<char *>("bgr0")},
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
                                         QString *error) {
    // libmpv refuses to run unless numbers are formatted the C way.
    std::setlocale(LC_NUMERIC, "C");
    LimitAllocatorGrowth();
    QuietSoundLibraries();

    std::unique_ptr<MpvCore> core(new MpvCore);
    core->handle_ = mpv_create();
    if (!core->handle_) {
        *error = QStringLiteral("the engine could not be created");
        return nullptr;
    }
    // A refused option is not fatal: the engine plays on without it (the tests make sure
    // the engine accepts the whole list).
    ApplyEngineOptions(core->handle_);
    if (const int status = mpv_initialize(core->handle_); status < 0) {
        *error = MpvErrorName(status);
        return nullptr;
    }

    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_SW)},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (const int status = mpv_render_context_create(&core->render_, core->handle_, params);
        status < 0) {
        core->render_ = nullptr;
        *error = MpvErrorName(status);
        return nullptr;
    }
    mpv_set_wakeup_callback(core->handle_, wakeup, context);
    mpv_render_context_set_update_callback(core->render_, renderUpdate, context);
    return core;
}

MpvCore::~MpvCore() {
    // This order is the one libmpv survives; another aborts inside it.
    if (render_) {
        mpv_render_context_set_update_callback(render_, nullptr, nullptr);
        stopAndWaitForVideoOutput();
        mpv_render_context_free(render_);
    }
    if (handle_) {
        mpv_set_wakeup_callback(handle_, nullptr, nullptr);
        mpv_terminate_destroy(handle_);
    }
}

} // namespace runtime
