// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <chrono>
#include <memory>

struct mpv_handle;
struct mpv_render_context;
class QOffscreenSurface;
class QOpenGLContext;

namespace runtime {

// An OpenGL context of the engine's own on an offscreen surface, with the framebuffer the
// engine renders into and two pixel buffers the frames are read back through. A frame is read
// into one buffer while the other may still be copied out, so starting a read never waits
// for the last one; and it is read only once it has been drawn, so that no call waits for the
// drawing (a rasteriser on the processor finishes a frame long after the engine has issued
// it). The window's widgets know nothing of it: they paint the frames as any other image. GUI
// thread only; each call makes the context current for its work and gives the thread back
// another context that was current before.
class GlRenderer {
public:
    // How long a frame may take to be drawn and read back: more is a driver that hangs.
    static constexpr std::chrono::milliseconds kReadBound{1000};

    // The renderer's name (GL_RENDERER) of a context made current on an offscreen surface, or
    // empty with error set when none can be.
    static QString probe(QString *error);
    // A context made current; null with error set when it cannot be.
    static std::unique_ptr<GlRenderer> create(QString *error);
    ~GlRenderer();
    GlRenderer(const GlRenderer &) = delete;
    GlRenderer &operator=(const GlRenderer &) = delete;

    // The context was lost (a driver reset, a device gone).
    bool lost() const;
    // Why the last frame failed, readably.
    QString failure() const;
    // The engine's OpenGL render context on this context, given the window system's display so
    // that hardware decoders can hand their frames over without a copy. An engine status.
    int createRenderContext(mpv_handle *handle, mpv_render_context **render);

    // Frees the engine's render context, and this one's framebuffer and buffers, with this
    // context current; the thread then has the context back that was current before.
    void freeRenderContext(mpv_render_context *render);

    // Renders the engine's current frame at size into the framebuffer; it is read back once
    // drawn. An engine status; failures of OpenGL read as MPV_ERROR_GENERIC.
    int startFrame(mpv_render_context *render, QSize size);
    // Takes the engine's frame without drawing it.
    int skipFrame(mpv_render_context *render);
    // Whether a frame of this size has been started and not yet copied.
    bool hasFrame(QSize size) const { return stage_ != Stage::None && pendingSize_ == size; }
    // Whether the started frame has been drawn and read back, starting the read once it has
    // been drawn (never waits). A failure counts as arrived: copyFrame tells it.
    bool frameArrived();
    // Copies the started frame into frame, of the same size, waiting at most bound for it to be
    // drawn and read back; it is then taken. A frame not back within the bound is not copied
    // (nor its buffer touched) and stays started; failure() says so.
    bool copyFrame(QImage &frame, std::chrono::milliseconds bound = kReadBound);

private:
    // What the started frame waits for; Failed keeps why for copyFrame to tell.
    enum class Stage { None, Drawing, Reading, Failed };
    enum class Wait { Over, NotYet, Failed };

    GlRenderer() = default;
    bool resizeFramebuffer(QSize size);
    bool fence();
    void startRead();
    Wait await(std::chrono::milliseconds bound);
    void releaseObjects();
    int fail(const QString &why);

    std::unique_ptr<QOpenGLContext> context_;
    std::unique_ptr<QOffscreenSurface> surface_;
    unsigned framebuffer_ = 0;
    unsigned texture_ = 0;
    QSize framebufferSize_;
    unsigned pixelBuffers_[2] = {};
    QSize bufferSizes_[2];
    Stage stage_ = Stage::None;
    int pending_ = -1; // the buffer the started frame is read into
    QSize pendingSize_;
    void *fence_ = nullptr; // the end of the started frame's drawing, then of its read
    QString failure_;
};

} // namespace runtime
