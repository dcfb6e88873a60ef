// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/engine.h"

#include "base/logging.h"
#include "engine/glrenderer.h"
#include "engine/mpvcore.h"
#include "engine/mpvoptions.h"
#include "engine/renderchoice.h"

#include <QTimer>

#include <mpv/client.h>
#include <mpv/render.h>

#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>

#include <sys/mman.h>

namespace runtime {

void ReportAudioOutput(Engine &engine, const mpv_event_property &property);
void ReportEndReached(Engine &engine, const mpv_event_property &property);
void ReportPaused(Engine &engine, const mpv_event_property &property);

namespace {

// The decoder in use ("no" for the processor's), for a user's report.
void LogDecoder(Engine &, const mpv_event_property &p) {
    if (p.format == MPV_FORMAT_STRING)
        qCInfo(lcRuntime, "decoder: %s", *static_cast<const char *const *>(p.data));
}

// Engine property values by format; a property that is not available (no file, no audio)
// reads as zero or false.
double AsDouble(const mpv_event_property &p) {
    return p.format == MPV_FORMAT_DOUBLE ? *static_cast<const double *>(p.data) : 0.0;
}

bool AsFlag(const mpv_event_property &p) {
    return p.format == MPV_FORMAT_FLAG && *static_cast<const int *>(p.data) != 0;
}

template <void (Engine::*Signal)(double)>
void EmitDouble(Engine &engine, const mpv_event_property &p) {
    emit(engine.*Signal)(AsDouble(p));
}

template <void (Engine::*Signal)(bool)> void EmitFlag(Engine &engine, const mpv_event_property &p) {
    emit(engine.*Signal)(AsFlag(p));
}

// The observed properties; an entry's index is the reply id its changes come back with.
// Everything the GUI thread learns from a running engine comes this way, never by asking:
// a synchronous call waits for the engine's core, and while a file starts the core waits
// for its first frame to be rendered here (up to 200 ms).
struct PropertyRoute {
    const char *name;
    mpv_format format;
    void (*deliver)(Engine &, const mpv_event_property &);
};

const PropertyRoute kRoutes[] = {
    {"time-pos", MPV_FORMAT_DOUBLE, &EmitDouble<&Engine::positionChanged>},
    {"duration", MPV_FORMAT_DOUBLE, &EmitDouble<&Engine::durationChanged>},
    {"demuxer-cache-time", MPV_FORMAT_DOUBLE, &EmitDouble<&Engine::bufferedChanged>},
    {"pause", MPV_FORMAT_FLAG, &ReportPaused},
    {"mute", MPV_FORMAT_FLAG, &EmitFlag<&Engine::mutedChanged>},
    {"volume", MPV_FORMAT_DOUBLE, &EmitDouble<&Engine::volumeChanged>},
    {"speed", MPV_FORMAT_DOUBLE, &EmitDouble<&Engine::speedChanged>},
    {"eof-reached", MPV_FORMAT_FLAG, &ReportEndReached},
    {"current-ao", MPV_FORMAT_STRING, &ReportAudioOutput},
    {"hwdec-current", MPV_FORMAT_STRING, &LogDecoder},
};

// The reply ids of the questions whether a loaded file has a video track, and where a seek
// landed.
constexpr std::uint64_t kVideoTrackReply = 1;
constexpr std::uint64_t kLandedReply = 2;
// The replies to our own settings: the engine has taken the request, and what it reports
// from then on is newer than it.
constexpr std::uint64_t kPauseSet = 3;
constexpr std::uint64_t kMuteSet = 4;
constexpr std::uint64_t kVolumeSet = 5;
constexpr std::uint64_t kSpeedSet = 6;
// The reply to a request for a still.
constexpr std::uint64_t kStillReply = 7;
// Where playback came to its end.
constexpr std::uint64_t kEndReply = 8;

// Memory for a frame, mapped with its pages in place. A frame the size of a screen is
// thousands of pages, and faulting them in one by one as the first render writes them costs
// more than the render itself, on the way into full screen. Rows start on 64-byte boundaries,
// where the engine's software renderer is fastest (a mapping starts on a page).
QImage AllocateFrame(QSize size) {
    struct Mapping {
        void *address;
        size_t length;
    };
    const qsizetype stride = (qsizetype(size.width()) * 4 + 63) & ~qsizetype(63);
    const size_t length = size_t(stride) * size_t(size.height());
    void *data = mmap(nullptr, length, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (data == MAP_FAILED)
        return {};
    return QImage(
        static_cast<uchar *>(data), size.width(), size.height(), stride, QImage::Format_RGB32,
        [](void *info) {
            const auto *mapping = static_cast<Mapping *>(info);
            munmap(mapping->address, mapping->length);
            delete mapping;
        },
        new Mapping{data, length});
}

// The engine leaves the fourth byte of each "bgr0" pixel undefined (often 0), while a QImage
// of Format_RGB32 promises 0xFF there. Windows that are drawn without alpha never notice; a
// Wayland window's buffer keeps the byte as its alpha, and the compositor shows such a
// picture as transparent. One pass over the frame makes it keep the promise.
void MakeOpaque(QImage &frame) {
    const int width = frame.width();
    for (int y = 0; y < frame.height(); ++y) {
        auto *pixel = reinterpret_cast<std::uint32_t *>(frame.scanLine(y));
        for (int x = 0; x < width; ++x)
            pixel[x] |= 0xFF000000u;
    }
}

// The engine renders a picture opaque, but clears the bars around a picture of another shape
// than the target's to nothing, the fourth byte too, where a compositor would see through the
// window. Each row is made opaque from its ends inward up to the picture: a pass over the bars
// alone, not over the frame.
void MakeBarsOpaque(uchar *first, QSize size, qsizetype stride) {
    const int width = size.width();
    for (int y = 0; y < size.height(); ++y) {
        auto *pixel = reinterpret_cast<std::uint32_t *>(first + y * stride);
        int left = 0;
        for (; left < width && pixel[left] < 0xFF000000u; ++left)
            pixel[left] |= 0xFF000000u;
        for (int right = width - 1; right > left && pixel[right] < 0xFF000000u; --right)
            pixel[right] |= 0xFF000000u;
    }
}

} // namespace

// No output open reads as an empty name: nothing to remember, and no problem to report.
void ReportAudioOutput(Engine &engine, const mpv_event_property &p) {
    const char *output =
        p.format == MPV_FORMAT_STRING ? *static_cast<const char *const *>(p.data) : "";
    engine.setAudioOutput(QString::fromUtf8(output));
}

// A file changed under the engine ends where what could still be read of it ends: that is
// not the movie's end, and the user is told rather than left at a silent pause. The end
// itself is told once the engine has said where it came, which is where the file's data ended:
// the position last reported may be from before the seek that led there.
void ReportEndReached(Engine &engine, const mpv_event_property &p) {
    const bool atEnd = AsFlag(p);
    engine.endAsked_ = false;
    if (const QString changed = atEnd ? engine.changedSinceOpened() : QString();
        !changed.isEmpty()) {
        emit engine.playbackFailed(changed);
    } else if (atEnd) {
        engine.endAsked_ = true;
        mpv_get_property_async(engine.core_->handle(), kEndReply, "time-pos", MPV_FORMAT_DOUBLE);
    } else {
        emit engine.endReachedChanged(false);
    }
}

// The engine steps to the next frame by playing for that frame alone: the pause it lifts for
// it is no play of the user's, and is not told.
void ReportPaused(Engine &engine, const mpv_event_property &p) {
    const bool paused = AsFlag(p);
    if (engine.stepping_ && !paused)
        return;
    engine.stepping_ = false;
    emit engine.pausedChanged(paused);
}

// The file as it is now, read through the engine's own descriptor: a file removed, or put in
// another's place, is still the one opened and plays on to its end.
QString Engine::changedSinceOpened() const {
    if (!loaded_)
        return {};
    if (IdentityOf(*loaded_->file) != loaded_->identity)
        //: Why a video stopped; follows "Cannot play "name": ".
        return tr("the file was changed while it played.");
    return {};
}

std::unique_ptr<Engine> Engine::create(const QString &preferredAudioOutput, QString *error,
                                       const char *softwareApi) {
    std::unique_ptr<Engine> engine(new Engine);
    engine->core_ = MpvCore::create(&Engine::onWakeup, &Engine::onRenderUpdate, engine.get(),
                                    preferredAudioOutput, error, softwareApi);
    if (!engine->core_)
        return nullptr;
    // What the audio outputs log when they fail is the reason shown for hearing nothing.
    mpv_request_log_messages(engine->core_->handle(), "warn");
    engine->reportStateAgain();
    return engine;
}

Engine::~Engine() {
    // First of all, while every member the callbacks touch is still alive.
    core_.reset();
}

// Both callbacks run on engine threads. They only queue a call to the GUI thread, once until
// it has run; the core clears them before this object goes away.
void Engine::onWakeup(void *context) {
    auto *engine = static_cast<Engine *>(context);
    if (!engine->eventsQueued_.exchange(true))
        QMetaObject::invokeMethod(engine, &Engine::drainEvents, Qt::QueuedConnection);
}

void Engine::onRenderUpdate(void *context) {
    auto *engine = static_cast<Engine *>(context);
    if (!engine->frameQueued_.exchange(true))
        QMetaObject::invokeMethod(engine, &Engine::checkFrame, Qt::QueuedConnection);
}

void Engine::drainEvents() {
    eventsQueued_ = false;
    for (;;) {
        const mpv_event *event = mpv_wait_event(core_->handle(), 0);
        if (event->event_id == MPV_EVENT_NONE)
            return;
        handleEvent(*event);
    }
}

void Engine::checkFrame() {
    frameQueued_ = false;
    // The core says once that a frame waits: opened ahead, the first frame is left waiting,
    // unasked, for the control that takes the engine.
    if (ahead_)
        return;
    if (!core_->frameWaiting())
        return;
    // With OpenGL the frame is rendered now, at the size last asked for, and read back while the
    // GUI thread goes on; the control hears of it once it has arrived.
    if (GlRenderer *gl = core_->gl(); gl && !glSize_.isEmpty()) {
        if (gl->startFrame(core_->renderContext(), glSize_) < 0) {
            fallBackToSoftware();
            if (core_->renderContext())
                emit frameReady();
            return;
        }
        if (!awaitingFrame_)
            awaitFrame();
        return;
    }
    emit frameReady();
}

void Engine::awaitFrame() {
    GlRenderer *gl = core_->gl();
    awaitingFrame_ = gl && !gl->frameArrived();
    if (awaitingFrame_)
        QTimer::singleShot(1, Qt::PreciseTimer, this, &Engine::awaitFrame);
    else
        emit frameReady();
}

// Said once, in the runtime's log; the position stays where it was. Where software cannot
// take over, the movie stops (its sound with it) and the player is told, once.
void Engine::fallBackToSoftware() {
    AbandonOpenGL(core_->gl()->failure());
    glSize_ = {};
    if (!core_->fallBackToSoftware())
        //: Why a video stopped; follows "Cannot play "name": ".
        stopFailing(tr("its pictures cannot be drawn."));
}

bool Engine::renderWithOpenGL(GlRenderer &gl, QImage &frame) {
    glSize_ = frame.size();
    if (!gl.hasFrame(glSize_)) {
        if (gl.startFrame(core_->renderContext(), glSize_) < 0) {
            fallBackToSoftware();
            return false;
        }
    }
    if (gl.copyFrame(frame))
        return true;
    fallBackToSoftware();
    return false;
}

void Engine::handleEvent(const mpv_event &event) {
    switch (event.event_id) {
    case MPV_EVENT_PROPERTY_CHANGE:
        handleProperty(event.reply_userdata, *static_cast<mpv_event_property *>(event.data));
        break;
    case MPV_EVENT_START_FILE:
        // Entries after ours come from a playlist our file turned out to be; earlier ones
        // are files replaced before they started.
        currentEntry_ = static_cast<mpv_event_start_file *>(event.data)->playlist_entry_id;
        if (currentEntry_ > entryId_)
            failNotAVideo();
        break;
    case MPV_EVENT_FILE_LOADED:
        if (currentEntry_ == entryId_) {
            loaded_ = requested_;
            videoKnown_ = false;
            // Asked now rather than observed: an observed value may still be the previous
            // file's when this event arrives.
            mpv_get_property_async(core_->handle(), kVideoTrackReply, "current-tracks/video/id",
                                   MPV_FORMAT_INT64);
            emit fileLoaded();
        }
        break;
    case MPV_EVENT_PLAYBACK_RESTART:
        // After a seek (or the start), playback goes on from a new place.
        if (loaded_)
            mpv_get_property_async(core_->handle(), kLandedReply, "time-pos", MPV_FORMAT_DOUBLE);
        break;
    case MPV_EVENT_GET_PROPERTY_REPLY: {
        const auto *reply = static_cast<const mpv_event_property *>(event.data);
        if (event.reply_userdata == kVideoTrackReply && loaded_) {
            hasVideo_ = event.error >= 0 && reply->format == MPV_FORMAT_INT64;
            videoKnown_ = true;
            emit videoPresenceKnown(hasVideo_);
        } else if (event.reply_userdata == kLandedReply && loaded_ && event.error >= 0) {
            emit seeked(AsDouble(*reply));
        } else if (event.reply_userdata == kEndReply && std::exchange(endAsked_, false)) {
            if (event.error >= 0)
                emit positionChanged(AsDouble(*reply));
            emit endReachedChanged(true);
        }
        break;
    }
    case MPV_EVENT_SET_PROPERTY_REPLY:
        if (event.reply_userdata == kPauseSet)
            emit pauseTaken();
        else if (event.reply_userdata == kMuteSet)
            emit mutedTaken();
        else if (event.reply_userdata == kVolumeSet)
            emit volumeTaken();
        else if (event.reply_userdata == kSpeedSet)
            emit speedTaken();
        break;
    case MPV_EVENT_COMMAND_REPLY:
        if (event.reply_userdata == kStillReply)
            deliverStill(event.error, static_cast<mpv_event_command *>(event.data)->result);
        break;
    case MPV_EVENT_LOG_MESSAGE:
        handleLogMessage(event);
        break;
    case MPV_EVENT_END_FILE: {
        const auto *end = static_cast<mpv_event_end_file *>(event.data);
        if (end->playlist_entry_id != entryId_)
            break;
        const QString changed = changedSinceOpened();
        loaded_.reset();
        requested_.reset();
        if (end->reason == MPV_END_FILE_REASON_REDIRECT)
            failNotAVideo();
        else if (end->reason == MPV_END_FILE_REASON_ERROR && !changed.isEmpty())
            emit playbackFailed(changed);
        else if (end->reason == MPV_END_FILE_REASON_ERROR)
            //: Why a video cannot be played; follows "Cannot play "name": ". %1 is the
            //: engine's own words.
            emit playbackFailed(
                tr("it is not a video the player can read (%1).").arg(MpvErrorName(end->error)));
        break;
    }
    default:
        break;
    }
}

void Engine::handleProperty(std::uint64_t route, const mpv_event_property &property) {
    if (route < std::size(kRoutes))
        kRoutes[route].deliver(*this, property);
}

void Engine::handleLogMessage(const mpv_event &event) {
    const auto *message = static_cast<const mpv_event_log_message *>(event.data);
    const QLatin1String module(message->prefix);
    if (module != QLatin1String("ao") && !module.startsWith(QLatin1String("ao/")))
        return;
    sound_.noteFailure(module, QString::fromUtf8(message->text));
    // A device's output that complains while open has lost its device (a sound server gone).
    if (!audioOutput_.isEmpty() && audioOutput_ != QLatin1String("null") &&
        module != QLatin1String("ao/null"))
        soundLost_ = true;
    // The failures may come after the output they led to.
    setAudioOutput(audioOutput_);
}

// The engine gives a still as a map of its width, height, stride, pixel format ("bgr0") and
// pixels; the image is a copy, opaque as Format_RGB32 promises.
void Engine::deliverStill(int status, const mpv_node &result) {
    if (status < 0) {
        emit stillFailed(
            //: Why a picture cannot be saved; %1 is the engine's own word for it.
            tr("the engine has no picture to give (%1).").arg(MpvErrorName(status)));
        return;
    }
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::int64_t stride = 0;
    const char *format = "";
    const mpv_byte_array *pixels = nullptr;
    if (result.format == MPV_FORMAT_NODE_MAP) {
        const mpv_node_list *map = result.u.list;
        for (int i = 0; i < map->num; ++i) {
            const char *key = map->keys[i];
            const mpv_node &value = map->values[i];
            if (value.format == MPV_FORMAT_INT64 && qstrcmp(key, "w") == 0)
                width = value.u.int64;
            else if (value.format == MPV_FORMAT_INT64 && qstrcmp(key, "h") == 0)
                height = value.u.int64;
            else if (value.format == MPV_FORMAT_INT64 && qstrcmp(key, "stride") == 0)
                stride = value.u.int64;
            else if (value.format == MPV_FORMAT_STRING && qstrcmp(key, "format") == 0)
                format = value.u.string;
            else if (value.format == MPV_FORMAT_BYTE_ARRAY && qstrcmp(key, "data") == 0)
                pixels = value.u.ba;
        }
    }
    if (qstrcmp(format, "bgr0") != 0 || !pixels || width <= 0 || height <= 0 || width > 1 << 15 ||
        height > 1 << 15 || stride < width * 4 || std::int64_t(pixels->size) < stride * height) {
        //: Why a picture cannot be saved.
        emit stillFailed(tr("the engine gave a picture it cannot read."));
        return;
    }
    QImage still = QImage(static_cast<const uchar *>(pixels->data), int(width), int(height),
                          qsizetype(stride), QImage::Format_RGB32)
                       .copy();
    if (still.isNull()) {
        //: Why a picture cannot be saved.
        emit stillFailed(tr("there is no memory for it."));
        return;
    }
    MakeOpaque(still);
    emit stillTaken(still);
}

void Engine::setAudioOutput(const QString &output) {
    audioOutput_ = output;
    if (output.isEmpty())
        return;
    emit audioOutputSettled(output);
    emit soundProblemChanged(sound_.problemWith(output));
}

void Engine::reviveSound() {
    if (!soundLost_ && audioOutput_ != QLatin1String("null"))
        return;
    soundLost_ = false;
    sound_.beginAttempt();
    command({"ao-reload"});
}

void Engine::failNotAVideo() {
    //: Why a file cannot be played; follows "Cannot play "name": ".
    stopFailing(tr("it is not a video file."));
}

void Engine::stopFailing(const QString &reason) {
    entryId_ = std::numeric_limits<std::int64_t>::max(); // nothing that follows is ours
    loaded_.reset();
    requested_.reset();
    command({"stop"});
    emit playbackFailed(reason);
}

bool Engine::hasLoaded(const QByteArray &absolutePath) const {
    return loaded_ && loaded_->path == absolutePath && changedSinceOpened().isEmpty();
}

bool Engine::holds(const QByteArray &absolutePath) const {
    if (hasLoaded(absolutePath))
        return true;
    return ahead_ && !loaded_ && requested_ && requested_->path == absolutePath &&
           IdentityOf(*requested_->file) == requested_->identity;
}

QString Engine::openAhead(const QByteArray &absolutePath, RegularFile file) {
    const QString refused = open(absolutePath, std::move(file), true);
    ahead_ = refused.isEmpty();
    return refused;
}

QString Engine::open(const QByteArray &absolutePath, RegularFile file, bool paused) {
    if (!core_->renderContext())
        return QStringLiteral("its pictures cannot be drawn");
    // An end on its way was the last movie's.
    endAsked_ = false;
    int status = 0;
    const bool carriedOn = ahead_ && holds(absolutePath);
    ahead_ = false;
    if (carriedOn) {
        carryOn(paused);
    } else if (hasLoaded(absolutePath)) {
        restartInPlace(paused);
    } else if (!file.file) {
        return QStringLiteral("the file is not open");
    } else {
        // The engine opens the file through the descriptor's name: the very file that was
        // checked, and that a later control finds here whatever became of its name.
        std::shared_ptr<QFile> opened = std::move(file.file);
        requested_ = OpenFile{absolutePath, opened, file.identity};
        loaded_.reset();
        status = load(NameOfOpenFile(*opened), paused);
    }
    reportStateAgain();
    return status < 0 ? MpvErrorName(status) : QString();
}

// The file is open and decoding: going back to its first frame is all a new start needs.
// fileLoaded is queued, as it would come from the engine, so it reaches the caller after
// open() has returned.
void Engine::restartInPlace(bool paused) {
    reviveSound();
    // A frame from before, still waiting to be drawn, is not the start.
    core_->skipFrame();
    seekTo(0, true);
    setPaused(paused);
    QMetaObject::invokeMethod(
        this,
        [this] {
            emit fileLoaded();
            emit videoPresenceKnown(hasVideo_);
        },
        Qt::QueuedConnection);
}

// Opened ahead, the file has not moved from its start: it goes on from there, and its first
// frame, kept until now, is told of. What the engine told while nobody listened is told again
// (reportStateAgain); fileLoaded comes from the engine itself when the file is still loading.
void Engine::carryOn(bool paused) {
    setPaused(paused);
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (loaded_)
                emit fileLoaded();
            if (loaded_ && videoKnown_)
                emit videoPresenceKnown(hasVideo_);
            checkFrame();
        },
        Qt::QueuedConnection);
}

// The engine reports a property only when it differs from what it last reported, and the
// one who hears it now may not be the one who heard it then (a new control, or a control
// that has just reset its bar). Observing anew sends every current value once more.
void Engine::reportStateAgain() {
    for (std::size_t i = 0; i < std::size(kRoutes); ++i) {
        mpv_unobserve_property(core_->handle(), i);
        mpv_observe_property(core_->handle(), i, kRoutes[i].name, kRoutes[i].format);
    }
}

int Engine::load(const QByteArray &name, bool paused) {
    setPaused(paused);
    const char *args[] = {"loadfile", name.constData(), "replace", nullptr};
    mpv_node result{};
    const int status = mpv_command_ret(core_->handle(), args, &result);
    if (status < 0)
        return status;
    entryId_ = 0;
    if (result.format == MPV_FORMAT_NODE_MAP) {
        const mpv_node_list *map = result.u.list;
        for (int i = 0; i < map->num; ++i) {
            if (qstrcmp(map->keys[i], "playlist_entry_id") == 0 &&
                map->values[i].format == MPV_FORMAT_INT64)
                entryId_ = map->values[i].u.int64;
        }
    }
    mpv_free_node_contents(&result);
    return status;
}

void Engine::command(std::initializer_list<const char *> args) {
    std::vector<const char *> argv(args);
    argv.push_back(nullptr);
    mpv_command_async(core_->handle(), 0, argv.data());
}

void Engine::setPaused(bool paused) {
    stepping_ = false;
    int flag = paused;
    mpv_set_property_async(core_->handle(), kPauseSet, "pause", MPV_FORMAT_FLAG, &flag);
}

void Engine::hold() {
    int flag = 1;
    mpv_set_property_async(core_->handle(), 0, "pause", MPV_FORMAT_FLAG, &flag);
}

void Engine::setMuted(bool muted) {
    int flag = muted;
    mpv_set_property_async(core_->handle(), kMuteSet, "mute", MPV_FORMAT_FLAG, &flag);
}

void Engine::setVolume(double percent) {
    mpv_set_property_async(core_->handle(), kVolumeSet, "volume", MPV_FORMAT_DOUBLE, &percent);
}

void Engine::setSpeed(double factor) {
    mpv_set_property_async(core_->handle(), kSpeedSet, "speed", MPV_FORMAT_DOUBLE, &factor);
}

void Engine::seekTo(double seconds, bool exact) {
    const QByteArray target = QByteArray::number(seconds, 'f', 3);
    command({"seek", target.constData(), exact ? "absolute+exact" : "absolute+keyframes"});
}

void Engine::seekBy(double seconds) {
    const QByteArray offset = QByteArray::number(seconds, 'f', 3);
    command({"seek", offset.constData(), "relative+exact"});
}

void Engine::stepFrame(bool forward) {
    // Back is a seek to the frame before, paused throughout; forward plays one frame.
    stepping_ = forward;
    command({forward ? "frame-step" : "frame-back-step"});
}

void Engine::takeStill() {
    const char *args[] = {"screenshot-raw", "video", nullptr};
    mpv_command_async(core_->handle(), kStillReply, args);
}

bool Engine::render(QImage &frame, QSize size) {
    if (!core_->renderContext())
        return false;
    if (size.isEmpty())
        return core_->skipFrame() >= 0;
    // At a new size the picture goes into a new frame, which replaces the old one only once
    // it holds a picture: a failed render leaves the last good one on screen.
    QImage resized;
    if (frame.size() != size) {
        resized = AllocateFrame(size);
        if (resized.isNull())
            return false;
    }
    QImage &target = resized.isNull() ? frame : resized;
    // Where OpenGL fails, it is left, and software draws the frame.
    if (GlRenderer *gl = core_->gl(); !gl || !renderWithOpenGL(*gl, target)) {
        if (core_->render(size, target.bits(), size_t(target.bytesPerLine())) < 0)
            return false;
        MakeBarsOpaque(target.bits(), size, target.bytesPerLine());
    }
    if (!resized.isNull())
        frame = std::move(resized);
    return true;
}

bool Engine::rendersInSoftware() const {
    return core_->renderContext() && !core_->gl();
}

bool Engine::renderInto(QImage &target, const QRect &area) {
    if (!rendersInSoftware() || area.isEmpty() || !target.rect().contains(area) ||
        target.depth() != 32)
        return false;
    const qsizetype stride = target.bytesPerLine();
    // The memory a painter is at work on: bits() would detach a shared image and leave the
    // picture in a copy nobody shows.
    uchar *first = const_cast<uchar *>(target.constBits()) + area.y() * stride + area.x() * 4;
    if (core_->render(area.size(), first, size_t(stride)) < 0)
        return false;
    MakeBarsOpaque(first, area.size(), stride);
    return true;
}

} // namespace runtime
