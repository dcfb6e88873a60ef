// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <optional>
#include <sys/stat.h>

namespace platform {

// A file opened for reading without waiting on it, or the reason it was not: errno's value,
// EISDIR for a folder and ENODEV for anything else that is not a regular file (a FIFO, a
// device, a socket).
struct OpenedFile {
    int fd = -1; // the caller's to close; -1 when error says why not
    int error = 0;
    struct stat info {};
};

// Opens name, the file's name as the file system knows it (bytes, not always UTF-8), with
// O_NONBLOCK so that a FIFO cannot block the caller, and accepts only a regular file.
OpenedFile OpenRegularFile(const char *name);

// The whole of a regular file of at most maxSize bytes; nothing when it cannot be opened as
// one, is larger, or fails to read. A larger file is refused before any of it is read.
std::optional<QByteArray> ReadRegularFile(const char *name, qint64 maxSize);

} // namespace platform
