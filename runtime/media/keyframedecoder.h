// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/avinput.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <atomic>
#include <optional>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace runtime {

// A small picture of one moment of a movie: its keyframe at or before that moment (or the
// first, before the first), and the moments known to show the same keyframe.
struct KeyframePicture {
    QImage image;
    double keyframe = 0; // the keyframe's time, in seconds from the movie's start
    // The next keyframe's time, where the file's index knows it.
    std::optional<double> nextKeyframe;
};

// Decodes single keyframes of one movie, scaled down, for the look ahead on the seek bar: a
// reader and a decoder of its own beside the engine's, so that it never seeks or slows the
// movie that plays. It decodes on one thread, skips every picture but keyframes (the demuxer
// does not even read the others) and the deblocking filter (which a picture this small does
// not show). Not thread-safe: one thread uses it.
class KeyframeDecoder {
public:
    // How long opening the file and finding one keyframe may take: a file with no index can
    // make a seek read much of it.
    static constexpr int kOpenTimeLimitMs = 3000;
    static constexpr int kPictureTimeLimitMs = 2000;

    KeyframeDecoder() = default;
    ~KeyframeDecoder();
    KeyframeDecoder(const KeyframeDecoder &) = delete;
    KeyframeDecoder &operator=(const KeyframeDecoder &) = delete;

    // Opens the file at path (its name as the file system knows it); its pictures will be
    // width pixels wide and as high as its shape makes them. Returns why it could not; empty
    // when it is open, also when the movie has no pictures.
    QString open(const QByteArray &path, int width);
    // Lets the file and the decoder go.
    void close();
    // Opening and decoding give up as soon as cancel turns true (another thread may set it).
    void cancelWhen(const std::atomic<bool> *cancel) { input_.cancelWhen(cancel); }
    bool hasPictures() const { return codec_ != nullptr; }
    // The picture at seconds; none when there is none to be had in time.
    std::optional<KeyframePicture> pictureAt(double seconds);

private:
    bool decode(const AVPacket &packet);
    QImage scaled();

    AvInput input_;
    int stream_ = -1;
    AVCodecContext *codec_ = nullptr;
    AVFrame *frame_ = nullptr;
    AVPacket *packet_ = nullptr;
    SwsContext *scaler_ = nullptr;
    QSize size_;
};

} // namespace runtime
