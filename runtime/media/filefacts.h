// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/flvmetadata.h"

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>

namespace runtime {

// What a movie file is, as the file info window tells it: the container, the duration, each
// stream's codec and form, and what the file says of itself.
struct FileFacts {
    struct Stream {
        enum class Kind { Video, Audio, Other };
        Kind kind = Kind::Other;
        QString codec;   // its full name: "H.264 / AVC / MPEG-4 AVC / MPEG-4 part 10"
        QString profile; // empty when the codec has none or it is not known
        QSize size;      // video
        double frameRate = 0;
        int sampleRate = 0; // audio
        int channels = 0;
        QString channelLayout; // "mono", "stereo"
        qint64 bitRate = 0;    // bits a second; 0 when not known
    };

    qint64 size = -1; // bytes; -1 when the file cannot be looked at
    QString container;
    double duration = 0; // seconds; 0 when not known
    qint64 bitRate = 0;
    QList<Stream> streams;
    // An FLV file's onMetaData.
    FlvMetadata flvMetadata;
    // The container's own tags, where it is not FLV (whose are in flvMetadata).
    QList<FlvMetadata::Entry> tags;
    // Why the file could not be read, or read whole: ends "Cannot read the file: ...".
    QString problem;
    // The file is shorter than its metadata says it is: it was cut short.
    qint64 declaredSize = 0;
};

// Reads what a file is; path is its name as the file system knows it. Slow on a slow disk
// (it reads the file's start and its metadata, a few megabytes at most, within
// kFactsTimeLimitMs): call it away from the GUI thread.
FileFacts ReadFileFacts(const QByteArray &path);
inline constexpr int kFactsTimeLimitMs = 5000;

} // namespace runtime
