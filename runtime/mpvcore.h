#pragma once

#include <QSize>
#include <QString>

#include <cstddef>

#include <memory>

struct mpv_handle;
struct mpv_render_context;

namespace runtime {

// The readable name of an engine status code (negative codes are errors).
QString MpvErrorName(int status);

// One engine instance with its software render context, torn down in the one order libmpv
// accepts. The callbacks run on engine threads: they may only queue work.
class MpvCore {
public:
    using Callback = void (*)(void *context);

    // Creates, configures and initialises an engine. On failure returns null and sets error.
    static std::unique_ptr<MpvCore> create(Callback wakeup, Callback renderUpdate, void *context,
                                           QString *error);
    ~MpvCore();
    MpvCore(const MpvCore &) = delete;
    MpvCore &operator=(const MpvCore &) = delete;

    mpv_handle *handle() const { return handle_; }
    mpv_render_context *renderContext() const { return render_; }

    // Renders the current frame as "bgr0" into pixels (size in pixels, stride in bytes);
    // with null pixels the frame is consumed without drawing. Returns an engine status.
    int render(QSize size, void *pixels, size_t stride);

private:
    MpvCore() = default;
    void stopAndWaitForVideoOutput();

    mpv_handle *handle_ = nullptr;
    mpv_render_context *render_ = nullptr;
};

} // namespace runtime
