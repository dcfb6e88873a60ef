/*
 * Opens a path for reading and returns either the open file with its identity or a null file with
 * the reason; type and identity come from the open descriptor, so they describe the very file that
 * is read.
 */
#include "regularfile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace runtime {

namespace {

QString OpenProblem(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("the file does not exist.");
    case EACCES:
    case EPERM:
        return QStringLiteral("the file cannot be read (permission denied).");
    default:
        return QStringLiteral("the file cannot be opened (%1).")
            .arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

} // namespace

RegularFile OpenRegularFile(const QString &path) {
    return OpenRegularFile(QFile::encodeName(path));
}

RegularFile OpenRegularFile(const QByteArray &name) {
    // Without O_NONBLOCK, opening a FIFO that has no writer would hang here, before the type check
    // below could refuse it.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {nullptr, OpenProblem(errno), {}};

    auto file = std::make_unique<QFile>();
    // Once this succeeds the QFile owns fd, and the early returns below close it by dropping file.
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {nullptr, QStringLiteral("the file cannot be opened."), {}};
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return {nullptr, OpenProblem(errno), {}};
    if (S_ISDIR(info.st_mode))
        return {nullptr, QStringLiteral("it is a folder, not a file."), {}};
    if (!S_ISREG(info.st_mode))
        return {nullptr, QStringLiteral("it is not a regular file."), {}};
    const FileIdentity identity{
        std::uint64_t(info.st_dev), std::uint64_t(info.st_ino), std::int64_t(info.st_size),
        std::int64_t(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
    return {std::move(file), QString(), identity};
}

// A path ending in '/' has an empty last section and is returned whole.
QString DisplayName(const QString &path) {
    const QString last = path.section(u'/', -1);
    return last.isEmpty() ? path : last;
}

} // namespace runtime
