// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/lookaheadsource.h"

#include "base/logging.h"
#include "media/keyframedecoder.h"

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>

#include <sys/resource.h>
#include <unistd.h>

namespace runtime {

namespace {

// Below the engine's threads, so that the playing movie keeps its frames when both want the
// processor, and high enough that a picture still comes quickly on a busy machine.
constexpr int kDecoderNiceness = 10;

} // namespace

// The source starts without a thread: open() makes it with the first non-empty path, so a movie
// whose look ahead is not used costs none.
LookAheadSource::LookAheadSource(QObject *parent)
    : QObject(parent) {}

// Stops the decoder's thread and waits for it, since it uses orders_, stopping_ and this until it
// returns. stopping_ breaks off a read in progress; orders_.stop ends the loop between orders.
LookAheadSource::~LookAheadSource() {
    if (!thread_)
        return;
    stopping_ = true;
    {
        // Set under the lock, so that the thread cannot miss it between testing its condition and
        // going to sleep.
        const std::lock_guard locked(orders_.lock);
        orders_.stop = true;
    }
    orders_.wake.notify_one();
    thread_->wait();
}

void LookAheadSource::open(const QByteArray &path, int width, qreal ratio) {
    // The decoder's thread starts with the first movie.
    if (!thread_ && !path.isEmpty()) {
        // The thread may run before the order below is written: its wait tests the orders
        // themselves, so an early start or an early notify loses nothing.
        thread_.reset(QThread::create([this] { decodeUntilStopped(); }));
        thread_->setObjectName(QStringLiteral("kestrow look ahead"));
        thread_->start();
    }
    path_ = path;
    hasPictures_ = !path.isEmpty();
    wanted_.reset();
    asked_.reset();
    cache_.clear();
    {
        const std::lock_guard locked(orders_.lock);
        // Answers carry the generation they were made for, so those still queued from an earlier
        // movie are told apart and dropped.
        orders_.generation = ++generation_;
        orders_.open = path;
        orders_.width = width;
        orders_.ratio = ratio;
        // A moment of the movie before must not be looked up in this one.
        orders_.seconds.reset();
    }
    orders_.wake.notify_one();
}

LookAheadSource::Cached *LookAheadSource::find(double seconds) {
    const auto at = std::find_if(cache_.begin(), cache_.end(),
                                 [seconds](const Cached &c) { return c.covers(seconds); });
    return at == cache_.end() ? nullptr : &*at;
}

// On a hit, forget() also drops the older wish, so that its late picture does not replace the one
// returned here.
QImage LookAheadSource::want(double seconds) {
    if (!hasPictures_)
        return {};
    if (Cached *cached = find(seconds)) {
        cached->used = ++uses_;
        forget();
        return cached->image;
    }
    // Asking again for the same moment leaves the clock running, so it measures the whole wait.
    if (wanted_ != seconds)
        wantedFor_.start();
    wanted_ = seconds;
    // Only the first miss of a burst queues a dispatch; later ones just replace wanted_. Moves to
    // 10, 11 and 12 s in one go hand over 12 alone.
    if (!std::exchange(dispatchQueued_, true))
        QMetaObject::invokeMethod(this, &LookAheadSource::dispatch, Qt::QueuedConnection);
    return {};
}

void LookAheadSource::forget() {
    wanted_.reset();
    // A moment handed over but not yet taken is dropped: asked for again, it is handed again.
    asked_.reset();
    const std::lock_guard locked(orders_.lock);
    orders_.seconds.reset();
}

void LookAheadSource::dispatch() {
    dispatchQueued_ = false;
    // Nothing is wanted any more, or the decoder already has this very moment.
    if (!wanted_ || wanted_ == asked_)
        return;
    asked_ = wanted_;
    {
        const std::lock_guard locked(orders_.lock);
        orders_.seconds = wanted_;
    }
    orders_.wake.notify_one();
}

void LookAheadSource::onOpened(quint64 generation, bool hasPictures) {
    if (generation != generation_ || hasPictures || path_.isEmpty())
        return;
    hasPictures_ = false;
    wanted_.reset();
    emit noPictures();
}

void LookAheadSource::onDecoded(quint64 generation, double seconds,
                                std::optional<KeyframePicture> picture, qint64 decodingMs) {
    if (generation != generation_)
        return;
    // A later moment may have been handed over meanwhile. If 10 s is answered while asked_ is 12,
    // it stays 12, and 12 is not handed over twice.
    if (asked_ == seconds)
        asked_.reset();
    if (picture) {
        // The keyframe may be cached already, for other moments: they join.
        const auto same = std::find_if(cache_.begin(), cache_.end(), [&](const Cached &c) {
            return c.keyframe == picture->keyframe;
        });
        const bool fresh = same == cache_.end();
        Cached &entry = fresh ? cache_.emplace_back() : *same;
        if (fresh) {
            entry.image = std::move(picture->image);
            entry.keyframe = entry.from = entry.to = picture->keyframe;
        }
        // For a keyframe at 10 s asked for at 12.5 s, the entry covers 10 to 12.5; with the next
        // keyframe known at 15, it covers everything from 10 up to but not including 15.
        entry.from = std::min(entry.from, seconds);
        entry.to = std::max(entry.to, seconds);
        entry.next = picture->nextKeyframe;
        entry.used = ++uses_;
        // The entry just touched has the highest use count, so the one erased is another.
        if (cache_.size() > kCachedPictures)
            cache_.erase(
                std::min_element(cache_.begin(), cache_.end(),
                                 [](const Cached &a, const Cached &b) { return a.used < b.used; }));
    }
    if (!wanted_)
        return;
    if (Cached *cached = find(*wanted_)) {
        // Emptied before the signal, so that a new wish made by a slot is not wiped afterwards.
        const double moment = *std::exchange(wanted_, std::nullopt);
        cached->used = ++uses_;
        qCInfo(lcRuntime, "look ahead: picture of %.3f s after %lld ms, decoded in %lld ms", moment,
               wantedFor_.elapsed(), decodingMs);
        emit pictureReady(moment, cached->image);
    } else {
        // The pointer moved on while this was decoded: the decoder has its moment already,
        // or gets it now.
        dispatch();
    }
}

void LookAheadSource::decodeUntilStopped() {
    // The thread's own niceness: on Linux each thread has one.
    setpriority(PRIO_PROCESS, gettid(), kDecoderNiceness);
    KeyframeDecoder decoder;
    decoder.cancelWhen(&stopping_);
    quint64 generation = 0;
    qreal ratio = 1;
    for (;;) {
        std::unique_lock locked(orders_.lock);
        orders_.wake.wait(locked, [&] { return orders_.stop || orders_.open || orders_.seconds; });
        if (orders_.stop)
            return;
        // Read under the same lock as the order itself, so the two belong together.
        generation = orders_.generation;
        // A movie to open goes first; a moment wanted in it stays in orders_ for the next round.
        if (std::optional<QByteArray> path = std::exchange(orders_.open, std::nullopt)) {
            const int width = orders_.width;
            ratio = orders_.ratio;
            // Opening and decoding run unlocked, so the GUI thread does not wait for them when it
            // writes new orders.
            locked.unlock();
            bool hasPictures = false;
            decoder.close();
            if (!path->isEmpty()) {
                const QString refused = decoder.open(*path, width);
                if (!refused.isEmpty())
                    qCInfo(lcRuntime, "look ahead: cannot read the movie: %s", qPrintable(refused));
                hasPictures = refused.isEmpty() && decoder.hasPictures();
            }
            // Queued to this object, so the answer is handled on its own thread and the members
            // there need no lock.
            QMetaObject::invokeMethod(
                this, [this, generation, hasPictures] { onOpened(generation, hasPictures); },
                Qt::QueuedConnection);
            continue;
        }
        const double seconds = *std::exchange(orders_.seconds, std::nullopt);
        locked.unlock();
        QElapsedTimer took;
        took.start();
        std::optional<KeyframePicture> picture = decoder.pictureAt(seconds);
        const qint64 decodingMs = took.elapsed();
        if (picture)
            picture->image.setDevicePixelRatio(ratio);
        else
            qCInfo(lcRuntime, "look ahead: no picture of %.3f s in %lld ms", seconds, decodingMs);
        QMetaObject::invokeMethod(
            this,
            [this, generation, seconds, picture = std::move(picture), decodingMs]() mutable {
                onDecoded(generation, seconds, std::move(picture), decodingMs);
            },
            Qt::QueuedConnection);
    }
}

} // namespace runtime
