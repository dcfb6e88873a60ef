// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/fileinfotext.h"

#include "media/filefacts.h"
#include "ui/controlbar.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace runtime {

namespace {

// The keys writers put their name under, and the creation date under.
constexpr const char16_t *kWriterKeys[] = {u"metadatacreator", u"creator", u"encoder"};
constexpr const char16_t *kDateKeys[] = {u"creationdate", u"creation_time"};

template <std::size_t N> bool OneOf(const QString &key, const char16_t *const (&keys)[N]) {
    return std::any_of(std::begin(keys), std::end(keys),
                       [&](const char16_t *k) { return key == QStringView(k); });
}

// A line under a heading (a stream, the metadata).
QString Indented(const QString &line) {
    return QStringLiteral("  ") + line;
}

QString Bytes(qint64 bytes) {
    const QLocale locale;
    //: The file's size: %1 in kB or MB, %2 the exact number of bytes.
    return QCoreApplication::translate("runtime::FileInfo", "%1 (%2 bytes)")
        .arg(locale.formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat), locale.toString(bytes));
}

QString BitRate(qint64 bitsPerSecond) {
    //: A bit rate in kilobits a second.
    return QCoreApplication::translate("runtime::FileInfo", "%1 kb/s")
        .arg(QLocale().toString(std::llround(double(bitsPerSecond) / 1000)));
}

// A reason as the end of a sentence: one full stop, whether or not it came with one.
QString Ending(QString reason) {
    while (reason.endsWith(u'.'))
        reason.chop(1);
    return reason + u'.';
}

QString Number(double value) {
    return QLocale().toString(value, 'g', 6);
}

void AddStream(QStringList &lines, const FileFacts::Stream &stream) {
    using Kind = FileFacts::Stream::Kind;
    const QString codec = stream.profile.isEmpty()
                              ? stream.codec
                              : QStringLiteral("%1, %2").arg(stream.codec, stream.profile);
    switch (stream.kind) {
    case Kind::Video:
        //: The heading of a video stream; %1 is its codec's name, as FFmpeg gives it.
        lines << QCoreApplication::translate("runtime::FileInfo", "Video: %1").arg(codec);
        if (!stream.size.isEmpty())
            //: A video's picture size in pixels: %1 wide, %2 high.
            lines << Indented(QCoreApplication::translate("runtime::FileInfo", "Size: %1 \u00d7 %2")
                                  .arg(stream.size.width())
                                  .arg(stream.size.height()));
        if (stream.frameRate > 0)
            //: Frames a second.
            lines << Indented(QCoreApplication::translate("runtime::FileInfo", "Frame rate: %1 fps")
                                  .arg(Number(stream.frameRate)));
        break;
    case Kind::Audio:
        //: The heading of a sound stream; %1 is its codec's name, as FFmpeg gives it.
        lines << QCoreApplication::translate("runtime::FileInfo", "Audio: %1").arg(codec);
        if (stream.sampleRate > 0)
            lines << Indented(QCoreApplication::translate("runtime::FileInfo", "Sample rate: %1 Hz")
                                  .arg(stream.sampleRate));
        if (stream.channels > 0 && stream.channelLayout.isEmpty())
            //: How many sound channels the stream has.
            lines << Indented(QCoreApplication::translate("runtime::FileInfo", "Channels: %1")
                                  .arg(stream.channels));
        else if (stream.channels > 0)
            //: How many sound channels the stream has, and their layout as FFmpeg names it
            //: ("mono", "stereo", "5.1").
            lines << Indented(QCoreApplication::translate("runtime::FileInfo", "Channels: %1 (%2)")
                                  .arg(stream.channels)
                                  .arg(stream.channelLayout));
        break;
    case Kind::Other:
        //: The heading of a stream that is neither pictures nor sound.
        lines << QCoreApplication::translate("runtime::FileInfo", "Data: %1").arg(codec);
        break;
    }
    if (stream.bitRate > 0)
        //: A stream's bit rate; %1 is in kb/s.
        lines << Indented(QCoreApplication::translate("runtime::FileInfo", "Bit rate: %1")
                              .arg(BitRate(stream.bitRate)));
}

void AddFlvMetadata(QStringList &lines, const FlvMetadata &metadata) {
    if (!metadata.present) {
        //: onMetaData is the name of the FLV format's metadata, and stays as it is.
        lines << QCoreApplication::translate("runtime::FileInfo",
                                             "The file carries no metadata (onMetaData).");
        return;
    }
    //: The heading of what an FLV file says of itself; onMetaData is the name of the FLV
    //: format's metadata, and stays as it is.
    lines << QCoreApplication::translate("runtime::FileInfo", "Metadata (onMetaData):");
    for (const FlvMetadata::Entry &entry : metadata.entries)
        if (OneOf(entry.key, kWriterKeys))
            //: The tool that wrote the file; %1 is its name, %2 the metadata's key it is under.
            lines << Indented(
                QCoreApplication::translate("runtime::FileInfo", "Written by: %1 (%2)")
                    .arg(entry.value, entry.key));
    for (const FlvMetadata::Entry &entry : metadata.entries)
        if (OneOf(entry.key, kDateKeys))
            //: When the file was made, as the file writes it; %2 is the metadata's key.
            lines << Indented(QCoreApplication::translate("runtime::FileInfo", "Created: %1 (%2)")
                                  .arg(entry.value, entry.key));
    const std::optional<FlvMetadata::KeyframeIndex> &index = metadata.keyframes;
    if (!index)
        //: The file lists no keyframes for players to seek by.
        lines << Indented(QCoreApplication::translate("runtime::FileInfo", "Keyframe index: none"));
    else if (index->count == 0)
        //: The file's list of keyframes is there, with nothing in it.
        lines << Indented(
            QCoreApplication::translate("runtime::FileInfo", "Keyframe index: empty"));
    else
        //: The file's list of keyframes for players to seek by: %1 how many, %2 the time of
        //: the first and %3 of the last (as 0:05).
        lines << Indented(QCoreApplication::translate("runtime::FileInfo",
                                                      "Keyframe index: %1 keyframes, from %2 to %3")
                              .arg(QLocale().toString(index->count),
                                   FormatTime(index->firstSeconds, index->lastSeconds),
                                   FormatTime(index->lastSeconds, index->lastSeconds)));
    for (const FlvMetadata::Entry &entry : metadata.entries)
        if (!OneOf(entry.key, kWriterKeys) && !OneOf(entry.key, kDateKeys))
            lines << Indented(QStringLiteral("%1: %2").arg(entry.key, entry.value));
    if (!metadata.problem.isEmpty())
        //: After what could be read of the metadata; %1 says why the rest could not be.
        lines << Indented(
            QCoreApplication::translate("runtime::FileInfo", "The rest cannot be read: %1")
                .arg(Ending(metadata.problem)));
}

} // namespace

QString FileInfoText(const QString &name, const FileFacts &facts) {
    QStringList lines;
    //: The first line of the file info window; %1 is the file's name.
    lines << QCoreApplication::translate("runtime::FileInfo", "File: %1").arg(name);
    if (facts.size >= 0)
        //: The file's size on the disk.
        lines
            << QCoreApplication::translate("runtime::FileInfo", "Size: %1").arg(Bytes(facts.size));
    if (facts.declaredSize > facts.size && facts.size >= 0)
        //: %1 is the file's size in bytes, %2 the size its metadata says it has.
        lines << QCoreApplication::translate(
                     "runtime::FileInfo",
                     "The file is cut short: it holds %1 of the %2 bytes its metadata declares.")
                     .arg(QLocale().toString(facts.size), QLocale().toString(facts.declaredSize));
    if (!facts.problem.isEmpty())
        //: %1 says why, as "the file does not exist.".
        lines << QCoreApplication::translate("runtime::FileInfo", "Cannot read the file: %1")
                     .arg(Ending(facts.problem));
    if (!facts.container.isEmpty())
        //: The file's format; %1 is its name, as FFmpeg gives it.
        lines << QCoreApplication::translate("runtime::FileInfo", "Container: %1")
                     .arg(facts.container);
    if (facts.duration > 0)
        //: How long the movie lasts: %1 as the bar shows it (0:30), %2 in seconds.
        lines << QCoreApplication::translate("runtime::FileInfo", "Duration: %1 (%2 s)")
                     .arg(FormatTime(facts.duration, facts.duration), Number(facts.duration));
    if (facts.bitRate > 0)
        //: The whole file's bit rate; %1 is in kb/s.
        lines << QCoreApplication::translate("runtime::FileInfo", "Bit rate: %1")
                     .arg(BitRate(facts.bitRate));
    for (const FileFacts::Stream &stream : facts.streams) {
        lines << QString();
        AddStream(lines, stream);
    }
    // What the file says of itself, whenever it was an FLV or had tags, also when the rest
    // could not be read.
    if (facts.flvMetadata.present || facts.container.startsWith(QLatin1String("FLV"))) {
        lines << QString();
        AddFlvMetadata(lines, facts.flvMetadata);
    } else if (!facts.tags.isEmpty()) {
        //: The heading of the tags an MP4 file carries (its title, the tool that wrote it).
        lines << QString() << QCoreApplication::translate("runtime::FileInfo", "Tags:");
        for (const FlvMetadata::Entry &tag : facts.tags)
            lines << Indented(QStringLiteral("%1: %2").arg(tag.key, tag.value));
    }
    return lines.join(u'\n');
}

} // namespace runtime
