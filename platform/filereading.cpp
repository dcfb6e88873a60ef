// SPDX-License-Identifier: GPL-3.0-or-later
#include "filereading.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

// Opens a file without blocking and reads it whole within a size limit. The type is checked on the
// open descriptor, so it describes the very file that is read. OpenRegularFile passes on a
// descriptor only when error is 0, and ReadRegularFile closes the one it gets.
OpenedFile OpenRegularFile(const char *name) {
    OpenedFile opened;
    const int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        opened.error = errno;
        return opened;
    }
    if (::fstat(fd, &opened.info) != 0)
        opened.error = errno;
    else if (S_ISDIR(opened.info.st_mode))
        opened.error = EISDIR;
    else if (!S_ISREG(opened.info.st_mode))
        opened.error = ENODEV;
    if (opened.error != 0) {
        ::close(fd);
        return opened;
    }
    opened.fd = fd;
    return opened;
}

std::optional<QByteArray> ReadRegularFile(const char *name, qint64 maxSize) {
    const OpenedFile opened = OpenRegularFile(name);
    if (opened.fd < 0)
        return std::nullopt;
    std::optional<QByteArray> contents;
    if (opened.info.st_size <= maxSize) {
        // One byte more than allowed shows a file that grew since it was looked at.
        QByteArray bytes(qsizetype(opened.info.st_size) + 1, Qt::Uninitialized);
        qsizetype filled = 0;
        // One read may return fewer bytes than asked, so this goes on until end of file, an error
        // or a full buffer.
        while (filled < bytes.size()) {
            const ssize_t n = ::read(opened.fd, bytes.data() + filled, bytes.size() - filled);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                // Only end of file sets contents: for a 10-byte file the buffer holds 11, and an
                // eleventh byte ends the loop with nothing to return.
                if (n == 0)
                    contents = bytes.left(filled);
                break;
            }
            filled += n;
        }
        if (contents && contents->size() > maxSize)
            contents.reset();
    }
    ::close(opened.fd);
    return contents;
}

} // namespace platform
