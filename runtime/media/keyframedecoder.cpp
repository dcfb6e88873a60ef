// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/keyframedecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>

namespace runtime {

namespace {

// Enough of the start to find the video's form; the look ahead needs no more.
constexpr qint64 kProbeBytes = 2 << 20;
constexpr double kProbeSeconds = 1;
// Past this many packets after a seek without a keyframe that decodes, the moment has none.
constexpr int kPacketsLooked = 600;

double SecondsOf(std::int64_t timestamp, const AVStream &stream) {
    const std::int64_t start = stream.start_time == AV_NOPTS_VALUE ? 0 : stream.start_time;
    return double(timestamp - start) * av_q2d(stream.time_base);
}

} // namespace

KeyframeDecoder::~KeyframeDecoder() {
    close();
}

void KeyframeDecoder::close() {
    sws_freeContext(scaler_);
    scaler_ = nullptr;
    av_packet_free(&packet_);
    av_frame_free(&frame_);
    avcodec_free_context(&codec_);
    stream_ = -1;
    input_.close();
}

QString KeyframeDecoder::open(const QByteArray &path, int width) {
    close();
    if (const QString refused = input_.open(path, kProbeBytes, kProbeSeconds, kOpenTimeLimitMs);
        !refused.isEmpty())
        return refused;
    AVFormatContext *context = input_.context();
    const AVCodec *decoder = nullptr;
    stream_ = av_find_best_stream(context, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (stream_ < 0 || !decoder) {
        stream_ = -1;
        return {};
    }
    // Only the video's keyframes are read; the demuxer skips the rest without reading it.
    for (unsigned i = 0; i < context->nb_streams; ++i)
        context->streams[i]->discard = int(i) == stream_ ? AVDISCARD_NONKEY : AVDISCARD_ALL;

    const AVStream &stream = *context->streams[stream_];
    codec_ = avcodec_alloc_context3(decoder);
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (!codec_ || !frame_ || !packet_ ||
        avcodec_parameters_to_context(codec_, stream.codecpar) < 0) {
        close();
        return QStringLiteral("there is not enough memory");
    }
    // One thread: the playing movie keeps the others.
    codec_->thread_count = 1;
    codec_->skip_frame = AVDISCARD_NONKEY;
    codec_->skip_loop_filter = AVDISCARD_ALL;
    codec_->flags2 |= AV_CODEC_FLAG2_FAST;
    if (const int opened = avcodec_open2(codec_, decoder, nullptr); opened < 0) {
        close();
        return AvErrorText(opened);
    }

    // As high as the picture's shape (its pixels' own shape too) makes it at that width.
    const AVCodecParameters &p = *stream.codecpar;
    AVRational pixel = av_guess_sample_aspect_ratio(context, context->streams[stream_], nullptr);
    if (pixel.num <= 0 || pixel.den <= 0)
        pixel = {1, 1};
    const double shape =
        p.width > 0 && p.height > 0 ? double(p.width) * av_q2d(pixel) / p.height : 4.0 / 3;
    const int height = std::clamp(int(std::lround(width / shape / 2)) * 2, 2, width * 2);
    size_ = QSize(width, height);
    return {};
}

bool KeyframeDecoder::decode(const AVPacket &packet) {
    avcodec_flush_buffers(codec_);
    // The keyframe alone, then the end: the decoder gives up its picture at once, whatever
    // delay its reordering would keep.
    if (avcodec_send_packet(codec_, &packet) < 0 || avcodec_send_packet(codec_, nullptr) < 0)
        return false;
    // The first picture is the keyframe's; what else the drain holds goes with the next flush.
    return avcodec_receive_frame(codec_, frame_) >= 0 && frame_->width > 0 && frame_->height > 0;
}

QImage KeyframeDecoder::scaled() {
    scaler_ = sws_getCachedContext(scaler_, frame_->width, frame_->height,
                                   AVPixelFormat(frame_->format), size_.width(), size_.height(),
                                   AV_PIX_FMT_BGRA, SWS_AREA, nullptr, nullptr, nullptr);
    if (!scaler_)
        return {};
    // BGRA in memory with an opaque alpha: what Format_RGB32 is on a little-endian machine.
    QImage image(size_, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    uint8_t *const planes[4] = {image.bits(), nullptr, nullptr, nullptr};
    const int strides[4] = {int(image.bytesPerLine()), 0, 0, 0};
    if (sws_scale(scaler_, frame_->data, frame_->linesize, 0, frame_->height, planes, strides) <= 0)
        return {};
    return image;
}

std::optional<KeyframePicture> KeyframeDecoder::pictureAt(double seconds) {
    if (!codec_ || !std::isfinite(seconds))
        return std::nullopt;
    AVFormatContext *context = input_.context();
    AVStream *stream = context->streams[stream_];
    input_.allowTime(kPictureTimeLimitMs);
    const std::int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    const std::int64_t target =
        start + std::int64_t(std::max(seconds, 0.0) / av_q2d(stream->time_base));
    if (av_seek_frame(context, stream_, target, AVSEEK_FLAG_BACKWARD) < 0 &&
        av_seek_frame(context, stream_, target, 0) < 0)
        return std::nullopt;

    std::optional<KeyframePicture> picture;
    for (int looked = 0; !picture && looked < kPacketsLooked; ++looked) {
        if (av_read_frame(context, packet_) < 0)
            break;
        if (packet_->stream_index == stream_ && (packet_->flags & AV_PKT_FLAG_KEY) &&
            decode(*packet_)) {
            const std::int64_t at = packet_->dts != AV_NOPTS_VALUE ? packet_->dts : packet_->pts;
            QImage image = scaled();
            av_frame_unref(frame_);
            if (!image.isNull()) {
                picture = KeyframePicture{std::move(image), SecondsOf(at, *stream), {}};
                // The index lists keyframes from the start on up to as far as it was read, and
                // the whole file where the file carries one: the next entry is the next
                // keyframe.
                if (const AVIndexEntry *next =
                        avformat_index_get_entry_from_timestamp(stream, at + 1, 0);
                    next && next->timestamp > at)
                    picture->nextKeyframe = SecondsOf(next->timestamp, *stream);
            }
        }
        av_packet_unref(packet_);
    }
    // Let the decoder's buffers go until the next picture: it may be a while.
    avcodec_flush_buffers(codec_);
    return picture;
}

} // namespace runtime
