// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

#include <atomic>

struct AVFormatContext;

namespace runtime {

// A movie file opened with libavformat for reading on our own, beside the engine that plays
// it: local files only (the "file" protocol alone, so that nothing in a file can send a read
// over the network), FLV and MP4 alone (the "flv" and "mov" demuxers), references to other
// files never followed, and every read bounded in time and in what it takes in to find the
// streams. Not thread-safe: one thread at a time reads it.
class AvInput {
public:
    AvInput() = default;
    ~AvInput();
    AvInput(const AvInput &) = delete;
    AvInput &operator=(const AvInput &) = delete;

    // Opens the file at path (its name as the file system knows it) and finds its streams,
    // taking in at most probeBytes and probeSeconds of the movie to do so, within timeLimitMs.
    // Returns why it could not, in words that finish "Cannot read the file: ..."; empty
    // when it is open.
    QString open(const QByteArray &path, qint64 probeBytes, double probeSeconds, int timeLimitMs);
    // The next reads (seeks, packets) give up once timeLimitMs have gone by from now.
    void allowTime(int timeLimitMs);
    // Every read gives up as soon as cancel turns true (another thread may set it).
    void cancelWhen(const std::atomic<bool> *cancel) { cancel_ = cancel; }
    void close();
    AVFormatContext *context() const { return context_; }

private:
    static int interrupted(void *self);

    AVFormatContext *context_ = nullptr;
    QDeadlineTimer deadline_;
    const std::atomic<bool> *cancel_ = nullptr;
};

// libavformat's or libavcodec's error code in words.
QString AvErrorText(int error);

} // namespace runtime
