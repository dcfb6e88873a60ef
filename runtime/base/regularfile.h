// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFile>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace runtime {

// Which file a path led to, and which version of it: a file replaced or rewritten under the
// same name compares unequal.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    bool operator==(const FileIdentity &) const = default;
};

// A file opened for reading, or the reason it cannot be read, in words that finish the
// sentence "Cannot play "x": ..." (e.g. "the file does not exist").
struct RegularFile {
    std::unique_ptr<QFile> file; // open for reading; null when problem says why not
    QString problem;
    FileIdentity identity; // of the open file
};

// Opens path without blocking (a FIFO would block a reader forever) and accepts only a
// regular file: a folder, a device or a pipe is refused before anything reads from it.
// The name is the file's as the file system knows it: bytes, not always UTF-8.
RegularFile OpenRegularFile(const QByteArray &name);
RegularFile OpenRegularFile(const QString &path);

// Which version an open file is now, whatever name it has, or none; nothing when it cannot be
// told.
std::optional<FileIdentity> IdentityOf(const QFile &file);

// A name that opens the very file a descriptor of this process has open, also once the file's
// own name is gone or names another file.
QByteArray NameOfOpenFile(const QFile &file);

// The name a message shows for a path: its last component, or the whole path if that is
// empty.
QString DisplayName(const QString &path);

} // namespace runtime
