// SPDX-License-Identifier: GPL-3.0-or-later
// The reader of an FLV file's onMetaData over any bytes, as the body of a script tag and as a
// whole file: it reads what it can, each value a bounded line of text with no line breaks, and
// says why it stopped when it did not reach the end.

#include "media/flvmetadata.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

namespace {

// The longest a value's text gets: its few hundred characters and the ellipsis.
constexpr qsizetype kLongestLine = 402;

void Check(const runtime::FlvMetadata &metadata) {
    if (!metadata.present && (!metadata.entries.isEmpty() || metadata.keyframes))
        std::abort();
    for (const runtime::FlvMetadata::Entry &entry : metadata.entries)
        if (entry.key.size() > kLongestLine || entry.value.size() > kLongestLine ||
            entry.value.contains(u'\n') || entry.key.contains(u'\n'))
            std::abort();
    if (metadata.keyframes &&
        (metadata.keyframes->count < 0 ||
         (metadata.keyframes->count > 0 &&
          metadata.keyframes->firstSeconds > metadata.keyframes->lastSeconds)))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    Check(runtime::ParseOnMetaData(bytes));
    QBuffer file;
    file.setData(bytes);
    file.open(QIODevice::ReadOnly);
    Check(runtime::ReadFlvMetadata(file));
    return 0;
}
