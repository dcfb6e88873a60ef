// SPDX-License-Identifier: GPL-3.0-or-later
// A preload library for looking inside one run of a player: it times the calls into libmpv
// that build, feed and tear down the engine, the loading of shared modules and the mapping
// of windows, and writes
// one line per call to the file named by BENCH_TRACE_FILE:
//   <start, CLOCK_MONOTONIC ns> <duration, ms> <call> [argument]
// The first frame a player draws shows as the first "render" line with a non-zero size.
// bench/trace.py runs Kestrow with it; nothing else in the project uses it.

#include <dlfcn.h>
#include <mpv/client.h>
#include <mpv/render.h>
#include <time.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

std::int64_t Now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

void Log(std::int64_t start, const char *call, const char *argument = "") {
    static std::mutex lock;
    static FILE *out = [] {
        const char *path = std::getenv("BENCH_TRACE_FILE");
        FILE *f = path ? std::fopen(path, "a") : nullptr;
        if (f)
            std::setvbuf(f, nullptr, _IOLBF, 0);
        return f;
    }();
    if (!out)
        return;
    const double ms = double(Now() - start) / 1e6;
    std::lock_guard guard(lock);
    std::fprintf(out, "%lld %.3f %s %s\n", static_cast<long long>(start), ms, call, argument);
}

// The real function. The player module loads libmpv privately, so its symbols are not in
// the global scope that RTLD_NEXT searches: those are looked up in libmpv itself.
template <typename Fn> Fn Next(const char *name) {
    void *symbol = dlsym(RTLD_NEXT, name);
    if (!symbol) {
        static void *mpv = dlopen("libmpv.so.2", RTLD_LAZY | RTLD_NOLOAD);
        symbol = mpv ? dlsym(mpv, name) : nullptr;
    }
    if (!symbol) {
        std::fprintf(stderr, "apitrace: %s not found\n", name);
        std::abort();
    }
    return reinterpret_cast<Fn>(symbol);
}

// Calls the real function and logs how long it took.
#define TRACED(ret, name, params, args, argument)                                                  \
    extern "C" ret name params {                                                                   \
        static auto real = Next<ret(*) params>(#name);                                             \
        const std::int64_t start = Now();                                                          \
        ret returned = real args;                                                                  \
        Log(start, #name, argument);                                                               \
        return returned;                                                                           \
    }

} // namespace

__attribute__((constructor)) static void Started() {
    Log(Now(), "preload");
}

TRACED(void *, dlopen, (const char *file, int mode), (file, mode), file ? file : "")
TRACED(xcb_void_cookie_t, xcb_map_window, (xcb_connection_t * c, xcb_window_t window), (c, window),
       "")
TRACED(mpv_handle *, mpv_create, (), (), "")
TRACED(int, mpv_initialize, (mpv_handle * ctx), (ctx), "")
TRACED(int, mpv_render_context_create,
       (mpv_render_context * *res, mpv_handle *mpv, mpv_render_param *params), (res, mpv, params),
       "")
TRACED(int, mpv_command, (mpv_handle * ctx, const char **args), (ctx, args),
       args &&args[0] ? args[0] : "")
TRACED(int, mpv_command_ret, (mpv_handle * ctx, const char **args, mpv_node *node),
       (ctx, args, node), args &&args[0] ? args[0] : "")

namespace {

// The size a software render call draws at, as "WxH", or "skip".
const char *RenderSize(mpv_render_param *params, char *text, std::size_t size) {
    std::snprintf(text, size, "skip");
    for (mpv_render_param *p = params; p && p->type != MPV_RENDER_PARAM_INVALID; ++p) {
        if (p->type == MPV_RENDER_PARAM_SKIP_RENDERING && *static_cast<int *>(p->data))
            return text;
    }
    for (mpv_render_param *p = params; p && p->type != MPV_RENDER_PARAM_INVALID; ++p) {
        if (p->type == MPV_RENDER_PARAM_SW_SIZE) {
            const int *wh = static_cast<int *>(p->data);
            std::snprintf(text, size, "%dx%d", wh[0], wh[1]);
        }
    }
    return text;
}

} // namespace

extern "C" int mpv_render_context_render(mpv_render_context *ctx, mpv_render_param *params) {
    static auto real =
        Next<int (*)(mpv_render_context *, mpv_render_param *)>("mpv_render_context_render");
    const std::int64_t start = Now();
    const int result = real(ctx, params);
    char text[32];
    Log(start, "render", RenderSize(params, text, sizeof text));
    return result;
}

extern "C" void mpv_render_context_free(mpv_render_context *ctx) {
    static auto real = Next<void (*)(mpv_render_context *)>("mpv_render_context_free");
    const std::int64_t start = Now();
    real(ctx);
    Log(start, "mpv_render_context_free");
}

extern "C" void mpv_terminate_destroy(mpv_handle *ctx) {
    static auto real = Next<void (*)(mpv_handle *)>("mpv_terminate_destroy");
    const std::int64_t start = Now();
    real(ctx);
    Log(start, "mpv_terminate_destroy");
}
