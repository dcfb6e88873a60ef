// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/glrenderer.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>

#include <mpv/client.h>
#include <mpv/render_gl.h>

#include <cstring>
#include <vector>

#include <qpa/qplatformnativeinterface.h>

namespace runtime {

namespace {

void *ProcAddress(void *context, const char *name) {
    return reinterpret_cast<void *>(static_cast<QOpenGLContext *>(context)->getProcAddress(name));
}

// Makes a context current for one piece of work, then gives the thread back the context that
// was current before when that was another one: a host drawing with OpenGL on this thread
// never finds its context replaced. With none before, ours stays current for the next frame.
class CurrentFor {
public:
    CurrentFor(QOpenGLContext &context, QSurface &surface)
        : context_(context)
        , previous_(QOpenGLContext::currentContext())
        , previousSurface_(previous_ ? previous_->surface() : nullptr)
        , current_(context.isValid() && context.makeCurrent(&surface)) {}
    ~CurrentFor() {
        if (previous_ && previous_ != &context_)
            previous_->makeCurrent(previousSurface_);
    }
    CurrentFor(const CurrentFor &) = delete;
    CurrentFor &operator=(const CurrentFor &) = delete;
    explicit operator bool() const { return current_; }

private:
    QOpenGLContext &context_;
    QOpenGLContext *previous_;
    QSurface *previousSurface_;
    bool current_;
};

// Errors left from before, so that the next check sees only its own work's.
void ClearErrors(QOpenGLExtraFunctions &f) {
    while (f.glGetError() != GL_NO_ERROR) {
    }
}

} // namespace

std::unique_ptr<GlRenderer> GlRenderer::create(QString *error) {
    std::unique_ptr<GlRenderer> gl(new GlRenderer);
    QSurfaceFormat format;
    // Desktop OpenGL: its framebuffer reads back as BGRA, the byte order of the frames painted.
    format.setRenderableType(QSurfaceFormat::OpenGL);
    gl->context_ = std::make_unique<QOpenGLContext>();
    gl->context_->setFormat(format);
    if (!gl->context_->create() || gl->context_->isOpenGLES()) {
        *error = QStringLiteral("no desktop OpenGL context can be made");
        return nullptr;
    }
    gl->surface_ = std::make_unique<QOffscreenSurface>();
    gl->surface_->setFormat(gl->context_->format());
    gl->surface_->create();
    if (!gl->surface_->isValid()) {
        *error = QStringLiteral("no offscreen surface can be made");
        return nullptr;
    }
    const CurrentFor current(*gl->context_, *gl->surface_);
    if (!current) {
        *error = QStringLiteral("no OpenGL context can be made current offscreen");
        return nullptr;
    }
    // Reading back through buffers the processor maps, with fences that tell when a read is
    // over.
    const QSurfaceFormat made = gl->context_->format();
    if (made.version() < qMakePair(3, 0) ||
        (made.version() < qMakePair(3, 2) &&
         !gl->context_->hasExtension(QByteArrayLiteral("GL_ARB_sync")))) {
        *error = QStringLiteral("OpenGL %1.%2 reads frames back only with a stall")
                     .arg(made.majorVersion())
                     .arg(made.minorVersion());
        return nullptr;
    }
    return gl;
}

QString GlRenderer::probe(QString *error) {
    const std::unique_ptr<GlRenderer> gl = create(error);
    if (!gl)
        return {};
    const CurrentFor current(*gl->context_, *gl->surface_);
    const auto *name = current ? gl->context_->functions()->glGetString(GL_RENDERER) : nullptr;
    return name ? QString::fromUtf8(reinterpret_cast<const char *>(name))
                : QStringLiteral("unnamed");
}

GlRenderer::~GlRenderer() {
    if (context_ && surface_)
        freeRenderContext(nullptr);
}

void GlRenderer::freeRenderContext(mpv_render_context *render) {
    const QOpenGLContext *before = QOpenGLContext::currentContext();
    {
        // A lost context cannot be made current. The engine's render context is freed all the
        // same (its calls then go nowhere): the engine takes a new one only once the old one is
        // gone.
        const CurrentFor current(*context_, *surface_);
        if (render)
            mpv_render_context_free(render);
        if (current)
            releaseObjects();
    }
    if ((!before || before == context_.get()) && QOpenGLContext::currentContext() == context_.get())
        context_->doneCurrent();
}

void GlRenderer::releaseObjects() {
    if (!framebuffer_)
        return;
    QOpenGLExtraFunctions *f = context_->extraFunctions();
    if (fence_)
        f->glDeleteSync(static_cast<GLsync>(fence_));
    fence_ = nullptr;
    f->glDeleteBuffers(2, pixelBuffers_);
    f->glDeleteFramebuffers(1, &framebuffer_);
    f->glDeleteTextures(1, &texture_);
    framebuffer_ = 0;
    texture_ = 0;
    pixelBuffers_[0] = pixelBuffers_[1] = 0;
    stage_ = Stage::None;
    pending_ = -1;
    framebufferSize_ = {};
    bufferSizes_[0] = bufferSizes_[1] = {};
}

bool GlRenderer::lost() const {
    return !context_->isValid();
}

int GlRenderer::createRenderContext(mpv_handle *handle, mpv_render_context **render) {
    const CurrentFor current(*context_, *surface_);
    if (!current)
        return MPV_ERROR_UNSUPPORTED;
    mpv_opengl_init_params init{};
    init.get_proc_address = &ProcAddress;
    init.get_proc_address_ctx = context_.get();
    std::vector<mpv_render_param> params = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_OPENGL)},
        {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &init},
    };
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    if (QGuiApplication::platformName() == QLatin1String("wayland")) {
        if (void *display = native->nativeResourceForIntegration("wl_display"))
            params.push_back({MPV_RENDER_PARAM_WL_DISPLAY, display});
    } else if (auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        if (void *display = x11->display())
            params.push_back({MPV_RENDER_PARAM_X11_DISPLAY, display});
    }
    params.push_back({MPV_RENDER_PARAM_INVALID, nullptr});
    return mpv_render_context_create(render, handle, params.data());
}

bool GlRenderer::resizeFramebuffer(QSize size) {
    if (size == framebufferSize_ && framebuffer_)
        return true;
    QOpenGLExtraFunctions *f = context_->extraFunctions();
    if (!framebuffer_) {
        f->glGenFramebuffers(1, &framebuffer_);
        f->glGenTextures(1, &texture_);
        f->glGenBuffers(2, pixelBuffers_);
    }
    // No alpha: the frame is opaque as read, as the painted image promises.
    f->glBindTexture(GL_TEXTURE_2D, texture_);
    f->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, size.width(), size.height(), 0, GL_RGB,
                    GL_UNSIGNED_BYTE, nullptr);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    f->glBindTexture(GL_TEXTURE_2D, 0);
    f->glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    f->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    const bool complete = f->glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    f->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    framebufferSize_ = complete ? size : QSize();
    return complete && f->glGetError() == GL_NO_ERROR;
}

QString GlRenderer::failure() const {
    return lost() ? QStringLiteral("its context was lost") : failure_;
}

int GlRenderer::fail(const QString &why) {
    failure_ = why;
    return MPV_ERROR_GENERIC;
}

int GlRenderer::startFrame(mpv_render_context *render, QSize size) {
    const CurrentFor current(*context_, *surface_);
    if (!current)
        return fail(QStringLiteral("its context cannot be made current"));
    QOpenGLExtraFunctions *f = context_->extraFunctions();
    ClearErrors(*f);
    if (!resizeFramebuffer(size))
        return fail(QStringLiteral("no framebuffer of %1x%2").arg(size.width()).arg(size.height()));
    mpv_opengl_fbo fbo{int(framebuffer_), size.width(), size.height(), 0};
    // The framebuffer's first row is the frame's top: read back, it is the image's first line.
    int flip = 0;
    int block = 0; // never wait for the frame's display time on the GUI thread
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
        {MPV_RENDER_PARAM_FLIP_Y, &flip},
        {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &block},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    stage_ = Stage::None;
    if (const int status = mpv_render_context_render(render, params); status < 0)
        return fail(QStringLiteral("the engine cannot render: %1")
                        .arg(QString::fromUtf8(mpv_error_string(status))));
    if (f->glGetError() != GL_NO_ERROR || !fence())
        return fail(QStringLiteral("the frame cannot be drawn"));
    // Into the other buffer than the last frame's, which may not have been copied out yet.
    pending_ = pending_ == 0 ? 1 : 0;
    pendingSize_ = size;
    stage_ = Stage::Drawing;
    return 0;
}

// Marks the end of the work issued so far, and hands that work to the driver at once.
bool GlRenderer::fence() {
    QOpenGLExtraFunctions *f = context_->extraFunctions();
    if (fence_)
        f->glDeleteSync(static_cast<GLsync>(fence_));
    fence_ = f->glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    f->glFlush();
    return fence_ != nullptr;
}

// Reads the drawn frame into its buffer. Issued while the frame is still being drawn, the read
// would have some drivers (Mesa's rasteriser on the processor) finish the drawing in it, here on
// the GUI thread.
void GlRenderer::startRead() {
    QOpenGLExtraFunctions *f = context_->extraFunctions();
    ClearErrors(*f);
    const qsizetype bytes = qsizetype(pendingSize_.width()) * pendingSize_.height() * 4;
    f->glBindBuffer(GL_PIXEL_PACK_BUFFER, pixelBuffers_[pending_]);
    if (bufferSizes_[pending_] != pendingSize_) {
        f->glBufferData(GL_PIXEL_PACK_BUFFER, bytes, nullptr, GL_STREAM_READ);
        bufferSizes_[pending_] = pendingSize_;
    }
    f->glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    f->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    f->glReadPixels(0, 0, pendingSize_.width(), pendingSize_.height(), GL_BGRA, GL_UNSIGNED_BYTE,
                    nullptr);
    f->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    f->glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    if (f->glGetError() != GL_NO_ERROR || !fence()) {
        stage_ = Stage::Failed;
        fail(QStringLiteral("the frame cannot be read back"));
        return;
    }
    stage_ = Stage::Reading;
}

// Waits at most bound for the started frame to be drawn, then read back.
GlRenderer::Wait GlRenderer::await(std::chrono::milliseconds bound) {
    QOpenGLExtraFunctions *f = context_->extraFunctions();
    const QDeadlineTimer deadline(bound);
    while (stage_ != Stage::Failed) {
        const GLenum state =
            f->glClientWaitSync(static_cast<GLsync>(fence_), GL_SYNC_FLUSH_COMMANDS_BIT,
                                GLuint64(deadline.remainingTimeNSecs()));
        if (state == GL_TIMEOUT_EXPIRED)
            return Wait::NotYet;
        if (state != GL_ALREADY_SIGNALED && state != GL_CONDITION_SATISFIED) {
            const GLenum error = f->glGetError();
            stage_ = Stage::Failed;
            fail(error == GL_NO_ERROR ? QStringLiteral("waiting for the frame failed")
                                      : QStringLiteral("waiting for the frame failed (error 0x%1)")
                                            .arg(error, 0, 16));
            return Wait::Failed;
        }
        if (stage_ == Stage::Reading)
            return Wait::Over;
        startRead();
    }
    return Wait::Failed;
}

int GlRenderer::skipFrame(mpv_render_context *render) {
    const CurrentFor current(*context_, *surface_);
    if (!current)
        return fail(QStringLiteral("its context cannot be made current"));
    int skip = 1;
    int block = 0;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_SKIP_RENDERING, &skip},
        {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &block},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    return mpv_render_context_render(render, params);
}

bool GlRenderer::frameArrived() {
    if (stage_ == Stage::None)
        return true;
    const CurrentFor current(*context_, *surface_);
    if (!current)
        return true; // copyFrame tells
    return await(std::chrono::milliseconds(0)) != Wait::NotYet;
}

bool GlRenderer::copyFrame(QImage &frame, std::chrono::milliseconds bound) {
    const CurrentFor current(*context_, *surface_);
    if (stage_ == Stage::None || frame.size() != pendingSize_ || !current) {
        fail(QStringLiteral("no frame to copy"));
        return false;
    }
    // Mapping a buffer whose read is not over would wait for it, past any bound.
    switch (await(bound)) {
    case Wait::NotYet:
        fail(QStringLiteral("the frame was not read back within %1 ms").arg(bound.count()));
        return false;
    case Wait::Failed:
        return false;
    case Wait::Over:
        break;
    }
    QOpenGLExtraFunctions *f = context_->extraFunctions();
    const qsizetype line = qsizetype(frame.width()) * 4;
    const qsizetype bytes = line * frame.height();
    f->glBindBuffer(GL_PIXEL_PACK_BUFFER, pixelBuffers_[pending_]);
    const auto *pixels = static_cast<const uchar *>(
        f->glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, bytes, GL_MAP_READ_BIT));
    if (pixels) {
        for (int y = 0; y < frame.height(); ++y)
            std::memcpy(frame.scanLine(y), pixels + y * line, size_t(line));
        f->glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    }
    f->glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    stage_ = Stage::None;
    if (!pixels)
        fail(QStringLiteral("the frame read back cannot be mapped"));
    return pixels != nullptr;
}

} // namespace runtime
