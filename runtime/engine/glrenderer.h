#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

struct mpv_handle;
struct mpv_render_context;
class QOffscreenSurface;
class QOpenGLContext;

namespace runtime {

// An OpenGL context of the engine's own on an offscreen surface, with the framebuffer the
// engine renders into and two pixel buffers the frames are read back through. A frame is read
// into one buffer while the other may still be copied out, so starting a read never waits
// for the last one. The window's widgets know nothing of it: they paint the frames as any
// other image. GUI thread only; each call makes the context current for its work and gives
// the thread back another context that was current before.
class GlRenderer {
public:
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

    // Renders the engine's current frame at size into the framebuffer and starts reading it
    // back. An engine status; failures of OpenGL read as MPV_ERROR_GENERIC.
    int startFrame(mpv_render_context *render, QSize size);
    // Takes the engine's frame without drawing it.
    int skipFrame(mpv_render_context *render);
    // Whether a frame of this size has been started and not yet copied.
    bool hasFrame(QSize size) const { return pending_ >= 0 && pendingSize_ == size; }
    // Whether reading the started frame back is over (never waits).
    bool frameArrived();
    // Copies the frame read back into frame, of the same size, waiting for the read to end;
    // it is then taken.
    bool copyFrame(QImage &frame);

private:
    GlRenderer() = default;
    bool resizeFramebuffer(QSize size);
    void releaseObjects();
    int fail(const QString &why);

    std::unique_ptr<QOpenGLContext> context_;
    std::unique_ptr<QOffscreenSurface> surface_;
    unsigned framebuffer_ = 0;
    unsigned texture_ = 0;
    QSize framebufferSize_;
    unsigned pixelBuffers_[2] = {};
    QSize bufferSizes_[2];
    int pending_ = -1; // the buffer the last frame was read into
    QSize pendingSize_;
    void *fence_ = nullptr; // set when the last read is issued
    QString failure_;
};

} // namespace runtime
