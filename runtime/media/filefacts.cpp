// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/filefacts.h"

#include "base/regularfile.h"
#include "media/avinput.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
}

#include <algorithm>
#include <cmath>

namespace runtime {

namespace {

// Enough of the start of a file to find each stream's form, even at high bit rates.
constexpr qint64 kProbeBytes = 4 << 20;
constexpr double kProbeSeconds = 3;

// libavformat and libavcodec return null for a name they do not have; it becomes an empty string
// here, so callers need no check of their own.
QString Text(const char *text) {
    return text ? QString::fromUtf8(text) : QString();
}

FileFacts::Stream StreamFacts(const AVStream &stream) {
    const AVCodecParameters &p = *stream.codecpar;
    FileFacts::Stream s;
    switch (p.codec_type) {
    case AVMEDIA_TYPE_VIDEO:
        s.kind = FileFacts::Stream::Kind::Video;
        s.size = QSize(p.width, p.height);
        // The average rate wins unless its numerator is 0, as when it is unknown. Both parts must
        // be positive, which also keeps av_q2d from dividing by zero: 30000/1001 gives about
        // 29.97, 0/0 leaves 0.
        if (const AVRational rate =
                stream.avg_frame_rate.num ? stream.avg_frame_rate : stream.r_frame_rate;
            rate.num > 0 && rate.den > 0)
            s.frameRate = av_q2d(rate);
        break;
    case AVMEDIA_TYPE_AUDIO: {
        s.kind = FileFacts::Stream::Kind::Audio;
        s.sampleRate = p.sample_rate;
        s.channels = p.ch_layout.nb_channels;
        char layout[64] = {};
        if (s.channels > 0 && av_channel_layout_describe(&p.ch_layout, layout, sizeof layout) > 0)
            s.channelLayout = Text(layout);
        break;
    }
    // Other streams, such as subtitles or data, keep Kind::Other but still get their codec and bit
    // rate below.
    default:
        break;
    }
    if (const AVCodecDescriptor *codec = avcodec_descriptor_get(p.codec_id)) {
        s.codec = Text(codec->long_name ? codec->long_name : codec->name);
        s.profile = Text(avcodec_profile_name(p.codec_id, p.profile));
    } else {
        s.codec = QStringLiteral("unknown (%1)").arg(p.codec_tag);
    }
    s.bitRate = p.bit_rate > 0 ? p.bit_rate : 0;
    return s;
}

// An empty key with AV_DICT_IGNORE_SUFFIX matches every entry, and passing the last one found
// moves on to the next.
QList<FlvMetadata::Entry> Tags(const AVDictionary *dictionary) {
    QList<FlvMetadata::Entry> tags;
    const AVDictionaryEntry *tag = nullptr;
    while ((tag = av_dict_get(dictionary, "", tag, AV_DICT_IGNORE_SUFFIX)))
        tags.append({ReadableText(tag->key), ReadableText(tag->value), {}});
    return tags;
}

} // namespace

FileFacts ReadFileFacts(const QByteArray &path) {
    FileFacts facts;
    const RegularFile file = OpenRegularFile(path);
    if (!file.file) {
        facts.problem = file.problem;
        return facts;
    }
    // Set before libavformat opens the file, so the size and the FLV metadata are still there when
    // it refuses.
    facts.size = file.file->size();
    facts.flvMetadata = ReadFlvMetadata(*file.file);
    // A file of 6000000 bytes that declares 10000000 gets declaredSize 10000000; one as long as
    // declared, or longer, keeps 0. The cap stays below the largest qint64 (about 9.22e18), since
    // converting a larger or infinite double would be undefined.
    if (const FlvMetadata::Entry *declared = facts.flvMetadata.find(u"filesize");
        declared && declared->number && *declared->number > double(facts.size))
        facts.declaredSize = qint64(std::min(*declared->number, 9e18));

    AvInput input;
    if (const QString refused = input.open(path, kProbeBytes, kProbeSeconds, kFactsTimeLimitMs);
        !refused.isEmpty()) {
        facts.problem = refused;
        return facts;
    }
    const AVFormatContext &context = *input.context();
    facts.container =
        Text(context.iformat->long_name ? context.iformat->long_name : context.iformat->name);
    // Counted in AV_TIME_BASE units, microseconds: 12500000 gives 12.5. An unknown duration is
    // AV_NOPTS_VALUE, which is negative and so leaves 0.
    if (context.duration > 0)
        facts.duration = double(context.duration) / AV_TIME_BASE;
    facts.bitRate = context.bit_rate > 0 ? context.bit_rate : 0;
    for (unsigned i = 0; i < context.nb_streams; ++i)
        facts.streams.append(StreamFacts(*context.streams[i]));
    if (!facts.flvMetadata.present)
        facts.tags = Tags(context.metadata);
    return facts;
}

} // namespace runtime
