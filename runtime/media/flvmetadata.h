// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

class QIODevice;

namespace runtime {

// What an FLV file says of itself in its onMetaData: every key in the file's order, its value
// as text (never anything run or followed), and the keyframe index, which can hold thousands
// of entries, as a count and a range.
struct FlvMetadata {
    struct Entry {
        QString key;
        QString value;
        // The value when it is a number.
        std::optional<double> number;
    };
    struct KeyframeIndex {
        qsizetype count = 0;
        double firstSeconds = 0;
        double lastSeconds = 0;
    };

    // Whether the file carries an onMetaData at all.
    bool present = false;
    QList<Entry> entries;
    std::optional<KeyframeIndex> keyframes;
    // Why the rest of it could not be read (cut short, too large, a value of a kind unknown);
    // what came before is in entries.
    QString problem;

    // The entry of a key; null when there is none.
    const Entry *find(QStringView key) const;
};

// The onMetaData of the FLV file open in file, read from its first script tags; not present
// when the file is no FLV or has none. Reads at most kMaxScriptBytes of it.
FlvMetadata ReadFlvMetadata(QIODevice &file);
inline constexpr qsizetype kMaxScriptBytes = 16 << 20;

// The body of one script tag: the name of its data ("onMetaData") and the value that follows.
// Not present when the name is another.
FlvMetadata ParseOnMetaData(QByteArrayView body);

// Text from a file as a line to read: UTF-8, with control and formatting characters (line
// breaks, direction overrides) shown as replacement characters, cut to a few hundred.
QString ReadableText(QByteArrayView bytes);

} // namespace runtime
