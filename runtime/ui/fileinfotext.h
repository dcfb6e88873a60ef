// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace runtime {

struct FileFacts;

// What the file info window says of a file, as plain text, one fact a line: the file, its
// container and duration, each stream, and the file's own metadata. A problem reading it is a
// line of its own, after what could be read.
QString FileInfoText(const QString &name, const FileFacts &facts);

} // namespace runtime
