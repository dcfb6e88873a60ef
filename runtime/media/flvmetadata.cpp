// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/flvmetadata.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QIODevice>
#include <QStringList>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace runtime {

namespace {

// AMF0, the encoding of script data, by the marker before each value.
enum Marker : quint8 {
    kNumber = 0x00,
    kBoolean = 0x01,
    kString = 0x02,
    kObject = 0x03,
    kNull = 0x05,
    kUndefined = 0x06,
    kReference = 0x07,
    kEcmaArray = 0x08,
    kObjectEnd = 0x09,
    kStrictArray = 0x0a,
    kDate = 0x0b,
    kLongString = 0x0c,
    kUnsupported = 0x0d,
    kXmlDocument = 0x0f,
    kTypedObject = 0x10,
};

constexpr quint8 kScriptTag = 18;
constexpr int kTagHeaderBytes = 11;
// onMetaData comes first in any file a tool wrote; a few tags in, it is not there.
constexpr int kTagsLooked = 8;
// Nesting deeper than this is shown as an ellipsis rather than followed.
constexpr int kDeepest = 8;
// How much of one value the text shows: a value is a line to read, not the file's whole data.
constexpr qsizetype kLongestText = 400;
constexpr qsizetype kItemsShown = 8;

// The script data, read forward; a read past its end marks it cut short and yields zeros.
class Reader {
public:
    explicit Reader(QByteArrayView data)
        : data_(data) {}

    bool cut() const { return cut_; }
    bool atEnd() const { return at_ >= data_.size(); }

    QByteArrayView take(qsizetype n) {
        if (n < 0 || n > data_.size() - at_) {
            cut_ = true;
            at_ = data_.size();
            return {};
        }
        const QByteArrayView bytes = data_.sliced(at_, n);
        at_ += n;
        return bytes;
    }
    template <typename T> T big() {
        const QByteArrayView bytes = take(sizeof(T));
        return bytes.size() == sizeof(T) ? qFromBigEndian<T>(bytes.data()) : T{};
    }
    quint8 byte() { return big<quint8>(); }
    double number() {
        const quint64 bits = big<quint64>();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    QByteArrayView shortString() { return take(big<quint16>()); }
    QByteArrayView longString() { return take(big<quint32>()); }
    // An object's closing marker: an empty key and the end marker, consumed when there.
    bool objectEnds() {
        if (data_.size() - at_ >= 3 && data_[at_] == 0 && data_[at_ + 1] == 0 &&
            quint8(data_[at_ + 2]) == kObjectEnd) {
            at_ += 3;
            return true;
        }
        return false;
    }

private:
    QByteArrayView data_;
    qsizetype at_ = 0;
    bool cut_ = false;
};

QString NumberText(double value) {
    return QString::number(value, 'g', 15);
}

// One value and what it says, as the reader found it.
struct Value {
    QString text;
    std::optional<double> number;
    // The keyframe index, when this was the top-level "keyframes" object.
    std::optional<FlvMetadata::KeyframeIndex> keyframes;
};

class Parser {
public:
    explicit Parser(QByteArrayView data)
        : in_(data) {}

    Reader &in() { return in_; }
    // What went wrong; empty while nothing has.
    QString problem() const {
        if (!problem_.isEmpty())
            return problem_;
        if (!in_.cut())
            return {};
        //: Why the rest of an FLV file's metadata cannot be read, after "The rest cannot be
        //: read:".
        return QCoreApplication::translate("runtime::FlvMetadata", "the metadata is cut short");
    }
    bool failed() const { return in_.cut() || !problem_.isEmpty(); }

    Value value(int depth, QStringView key = {}) {
        const quint8 marker = in_.byte();
        if (failed())
            return {};
        switch (marker) {
        case kNumber: {
            const double n = in_.number();
            return {NumberText(n), n, {}};
        }
        case kBoolean:
            return {in_.byte() ? QStringLiteral("true") : QStringLiteral("false"), {}, {}};
        case kString:
            return {ReadableText(in_.shortString()), {}, {}};
        case kLongString:
        case kXmlDocument:
            return {ReadableText(in_.longString()), {}, {}};
        case kNull:
            return {QStringLiteral("null"), {}, {}};
        case kUndefined:
        case kUnsupported:
            return {QStringLiteral("undefined"), {}, {}};
        case kReference:
            in_.big<quint16>();
            return {QStringLiteral("(a reference)"), {}, {}};
        case kDate: {
            const double ms = in_.number();
            in_.big<qint16>(); // the writer's time zone, which the time does not depend on
            return {DateText(ms), {}, {}};
        }
        case kTypedObject:
            in_.shortString();
            return object(depth, key);
        case kObject:
            return object(depth, key);
        case kEcmaArray:
            in_.big<quint32>(); // a count writers often get wrong: the end marker decides
            return object(depth, key);
        case kStrictArray:
            return array(depth);
        default:
            //: Why the rest of an FLV file's metadata cannot be read, after "The rest cannot be
            //: read:".
            problem_ = QCoreApplication::translate(
                           "runtime::FlvMetadata",
                           "the metadata holds a value of a kind the player does not read (%1)")
                           .arg(marker);
            return {};
        }
    }

    // The pairs of an object or ECMA array up to its end marker. At the top level each is an
    // entry of the metadata; deeper they make the value's text.
    void pairs(const std::function<void(QString, Value)> &each, int depth) {
        // Some writers leave the end marker off the top level, where the tag's end ends it.
        while (!failed() && !(depth == 0 && in_.atEnd()) && !in_.objectEnds()) {
            const QString key = ReadableText(in_.shortString());
            Value v = value(depth + 1, key);
            if (in_.cut() && v.text.isEmpty())
                return;
            each(key, std::move(v));
        }
    }

private:
    static QString DateText(double ms) {
        // Within the years QDateTime writes as four digits.
        constexpr double kLatestMs = 253402300799000.0;
        if (!std::isfinite(ms) || std::abs(ms) > kLatestMs)
            return NumberText(ms);
        return QDateTime::fromMSecsSinceEpoch(qint64(ms), Qt::UTC).toString(Qt::ISODateWithMs);
    }

    Value object(int depth, QStringView key) {
        if (depth > kDeepest) {
            //: Why the rest of an FLV file's metadata cannot be read, after "The rest cannot be
            //: read:".
            problem_ = QCoreApplication::translate(
                "runtime::FlvMetadata", "the metadata nests deeper than the player reads");
            return {};
        }
        if (depth == 1 && key == u"keyframes")
            return keyframeIndex(depth);
        QStringList shown;
        qsizetype count = 0;
        pairs(
            [&](const QString &k, const Value &v) {
                if (++count <= kItemsShown)
                    shown << k + QStringLiteral(": ") + v.text;
            },
            depth);
        if (count > kItemsShown)
            shown << QStringLiteral("\u2026 (%1 in all)").arg(count);
        return {Clipped(u'{' + shown.join(QStringLiteral(", ")) + u'}'), {}, {}};
    }

    Value array(int depth) {
        const quint32 length = in_.big<quint32>();
        if (depth > kDeepest) {
            //: Why the rest of an FLV file's metadata cannot be read, after "The rest cannot be
            //: read:".
            problem_ = QCoreApplication::translate(
                "runtime::FlvMetadata", "the metadata nests deeper than the player reads");
            return {};
        }
        QStringList shown;
        quint32 i = 0;
        for (; i < length && !failed(); ++i) {
            Value v = value(depth + 1);
            if (i < kItemsShown)
                shown << v.text;
        }
        if (length > kItemsShown)
            shown << QStringLiteral("\u2026 (%1 in all)").arg(length);
        return {Clipped(u'[' + shown.join(QStringLiteral(", ")) + u']'), {}, {}};
    }

    // The index of keyframes a tool writes so that players can seek in the file: its times
    // and the file positions they start at, one number each.
    Value keyframeIndex(int depth) {
        FlvMetadata::KeyframeIndex index;
        bool hasTimes = false;
        QStringList shown;
        const auto times = [&] {
            const quint32 length = in_.big<quint32>();
            for (quint32 i = 0; i < length && !failed(); ++i) {
                const Value v = value(depth + 2);
                if (!v.number || !std::isfinite(*v.number))
                    continue;
                const double t = *v.number;
                index.firstSeconds = index.count ? std::min(index.firstSeconds, t) : t;
                index.lastSeconds = index.count ? std::max(index.lastSeconds, t) : t;
                ++index.count;
            }
        };
        while (!failed() && !in_.objectEnds()) {
            const QString key = ReadableText(in_.shortString());
            if (key == u"times" && !hasTimes) {
                if (in_.byte() != kStrictArray) {
                    //: Why the rest of an FLV file's metadata cannot be read, after "The rest
                    //: cannot be read:".
                    problem_ = QCoreApplication::translate(
                        "runtime::FlvMetadata", "the keyframe index is not one the player reads");
                    break;
                }
                hasTimes = true;
                times();
            } else {
                shown << key + QStringLiteral(": ") + value(depth + 1).text;
            }
        }
        Value v;
        if (hasTimes)
            v.keyframes = index;
        else
            v.text = Clipped(u'{' + shown.join(QStringLiteral(", ")) + u'}');
        return v;
    }

    static QString Clipped(QString text) {
        if (text.size() > kLongestText)
            text = text.first(kLongestText) + u'\u2026';
        return text;
    }

    Reader in_;
    QString problem_;
};

} // namespace

// UTF-8 is what writers use; anything else shows with replacement characters.
QString ReadableText(QByteArrayView bytes) {
    QString text = QString::fromUtf8(bytes.first(std::min(bytes.size(), kLongestText * 4)));
    for (QChar &c : text)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            c = QChar::ReplacementCharacter;
    if (text.size() > kLongestText)
        text = text.first(kLongestText) + u'\u2026';
    return text;
}

const FlvMetadata::Entry *FlvMetadata::find(QStringView key) const {
    for (const Entry &entry : entries)
        if (entry.key == key)
            return &entry;
    return nullptr;
}

FlvMetadata ParseOnMetaData(QByteArrayView body) {
    Parser parser(body);
    FlvMetadata metadata;
    Reader &in = parser.in();
    if (in.byte() != kString || in.shortString() != "onMetaData" || in.cut())
        return metadata;
    metadata.present = true;
    const quint8 marker = in.byte();
    if (marker == kEcmaArray)
        in.big<quint32>();
    if (!in.cut() && marker != kEcmaArray && marker != kObject) {
        //: Why the rest of an FLV file's metadata cannot be read, after "The rest cannot be read:".
        metadata.problem = QCoreApplication::translate(
            "runtime::FlvMetadata", "the metadata is not a list of keys and values");
        return metadata;
    }
    parser.pairs(
        [&](QString key, Value v) {
            if (v.keyframes)
                metadata.keyframes = v.keyframes;
            else
                metadata.entries.append({std::move(key), std::move(v.text), v.number});
        },
        0);
    metadata.problem = parser.problem();
    return metadata;
}

FlvMetadata ReadFlvMetadata(QIODevice &file) {
    // The file header: "FLV", the version, which streams it has, and where the tags start.
    const QByteArray header = file.read(9);
    if (header.size() < 9 || !header.startsWith("FLV"))
        return {};
    qint64 at = qFromBigEndian<quint32>(header.constData() + 5);
    // The size of the tag before the first, which is none.
    at += 4;
    for (int tag = 0; tag < kTagsLooked; ++tag) {
        if (!file.seek(at))
            return {};
        const QByteArray tagHeader = file.read(kTagHeaderBytes);
        if (tagHeader.size() < kTagHeaderBytes)
            return {};
        const quint8 type = quint8(tagHeader[0]) & 0x1f;
        const qint64 size = (quint32(quint8(tagHeader[1])) << 16) |
                            (quint32(quint8(tagHeader[2])) << 8) | quint8(tagHeader[3]);
        if (type == kScriptTag) {
            const QByteArray body = file.read(std::min<qint64>(size, kMaxScriptBytes));
            FlvMetadata metadata = ParseOnMetaData(body);
            if (metadata.present) {
                if (size > kMaxScriptBytes)
                    //: Why the rest of an FLV file's metadata cannot be read, after "The rest
                    //: cannot be read:".
                    metadata.problem = QCoreApplication::translate(
                        "runtime::FlvMetadata", "the metadata is larger than the player reads");
                return metadata;
            }
        }
        at += kTagHeaderBytes + size + 4;
    }
    return {};
}

} // namespace runtime
