// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QObject>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

class QThread;

namespace runtime {

struct KeyframePicture;

// The look ahead's pictures of one movie: a keyframe decoder of its own on a thread of its
// own, at a low priority, and the last few dozen pictures it made. The pointer asks for the
// moment under it as it moves; the decoder only ever works on the last moment asked for, and
// a picture of a moment the pointer has left is kept, not shown. GUI thread only, but for the
// decoder's thread, which this owns.
class LookAheadSource : public QObject {
    Q_OBJECT
public:
    // A few dozen pictures of 160 pixels: well under 4 MB.
    static constexpr int kCachedPictures = 40;

    explicit LookAheadSource(QObject *parent = nullptr);
    ~LookAheadSource() override;

    // The movie to look into (its name as the file system knows it), its pictures width
    // pixels wide at a device pixel ratio of ratio (so width / ratio wide on the screen); the
    // decoder opens it at once, so that the first picture asked for comes sooner. An empty
    // path closes it. What was cached or wanted of another movie goes.
    void open(const QByteArray &path, int width, qreal ratio = 1);
    const QByteArray &path() const { return path_; }
    // Whether the movie may have pictures: until the decoder finds none (sound alone, or a
    // file it cannot read), it may.
    bool hasPictures() const { return hasPictures_; }

    // The picture of the moment at seconds when the cache holds it; otherwise null, and the
    // decoder is asked for it once the events in hand have been handled, so that of a burst of
    // moves only the last one is decoded. pictureReady follows unless a later want or forget
    // came first.
    QImage want(double seconds);
    // Nothing is wanted any more (the pointer left): a moment not yet taken by the decoder is
    // dropped, and what it is making is cached, not shown.
    void forget();

    int cachedPictures() const { return int(cache_.size()); }

signals:
    // The picture of the moment last wanted.
    void pictureReady(double seconds, const QImage &picture);
    // The decoder found no pictures in the movie.
    void noPictures();

private:
    // A picture and the moments known to show it.
    struct Cached {
        QImage image;
        double keyframe = 0;
        // The moments asked for that it answered, from the first to the last.
        double from = 0;
        double to = 0;
        std::optional<double> next; // where the next keyframe starts, when the index knows
        quint64 used = 0;
        bool covers(double seconds) const {
            return seconds >= from && (seconds <= to || (next && seconds < *next));
        }
    };
    // What the decoder's thread is asked to do next, written under the lock.
    struct Orders {
        std::mutex lock;
        std::condition_variable wake;
        bool stop = false;
        quint64 generation = 0;         // the movie the orders are for
        std::optional<QByteArray> open; // a movie to open, before any picture
        int width = 0;
        qreal ratio = 1;
        std::optional<double> seconds; // the moment to picture, the last one wanted
    };

    void decodeUntilStopped();
    void dispatch();
    void onOpened(quint64 generation, bool hasPictures);
    void onDecoded(quint64 generation, double seconds, std::optional<KeyframePicture> picture,
                   qint64 decodingMs);
    Cached *find(double seconds);

    QByteArray path_;
    bool hasPictures_ = false;
    quint64 generation_ = 0;
    std::optional<double> wanted_;
    // Since the pointer came to the moment wanted: the time a person waits for its picture.
    QElapsedTimer wantedFor_;
    // The moment the decoder is working on or was last asked for; none once it answered.
    std::optional<double> asked_;
    bool dispatchQueued_ = false;
    QList<Cached> cache_;
    quint64 uses_ = 0;
    Orders orders_;
    // Stops what the decoder is reading as the source goes.
    std::atomic<bool> stopping_{false};
    std::unique_ptr<QThread> thread_;
};

} // namespace runtime
