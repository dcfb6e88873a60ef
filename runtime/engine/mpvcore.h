// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>
#include <QString>

#include <cstddef>

#include <memory>

struct mpv_handle;
struct mpv_render_context;

namespace runtime {

class GlRenderer;

// The readable name of an engine status code (negative codes are errors).
QString MpvErrorName(int status);

// One engine instance with its render context, torn down in the one order libmpv accepts. The
// context is the software one, or an OpenGL one on a context of its own where that path was
// chosen (see renderchoice.h). The callbacks run on engine threads: they may only queue work.
class MpvCore {
public:
    using Callback = void (*)(void *context);

    // Creates, configures and initialises an engine. On failure returns null and sets error.
    // softwareApi names the render API of the software path: libmpv's own, unless a test names
    // one libmpv does not have, to see an engine whose every path has failed.
    static std::unique_ptr<MpvCore> create(Callback wakeup, Callback renderUpdate, void *context,
                                           const QString &preferredAudioOutput, QString *error,
                                           const char *softwareApi = nullptr);
    ~MpvCore();
    MpvCore(const MpvCore &) = delete;
    MpvCore &operator=(const MpvCore &) = delete;

    mpv_handle *handle() const { return handle_; }
    // Null once the switch from OpenGL to software has failed: the engine draws no more.
    mpv_render_context *renderContext() const { return render_; }
    // Whether the engine has a new frame to draw; false with no render context.
    bool frameWaiting();

    // The OpenGL context the engine renders with; null on the software path.
    GlRenderer *gl() const { return gl_.get(); }

    // Renders the current frame (the new one, or the last one again) into pixels, laid out as a
    // Format_RGB32 image (size in pixels, stride in bytes), opaque but for the bars around a
    // picture of another shape, which are cleared to nothing; software path only. Returns an
    // engine status.
    int render(QSize size, void *pixels, size_t stride);
    // Consumes the current frame without drawing it, on either path.
    int skipFrame();
    // Leaves OpenGL for the software path, for the rest of the engine's life: the video output
    // starts again on the new render context, where the file is. False if the software
    // context cannot be made either; the engine is then left with no render context, and the
    // calls above refuse.
    bool fallBackToSoftware();

private:
    MpvCore() = default;
    void stopAndWaitForVideoOutput();
    void waitForVideoOutputGone(bool dropEvents);
    void logDroppedFrames();
    int createSoftwareContext();
    int createOpenGLContext(QString *error);
    void freeRenderContext();

    mpv_handle *handle_ = nullptr;
    mpv_render_context *render_ = nullptr;
    std::unique_ptr<GlRenderer> gl_;
    Callback renderUpdate_ = nullptr;
    void *context_ = nullptr;
    const char *softwareApi_ = nullptr;
};

} // namespace runtime
