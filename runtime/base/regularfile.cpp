// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/regularfile.h"

#include "filereading.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace runtime {

namespace {

QString OpenProblem(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        //: Why a file cannot be opened; follows "Cannot play "name": ".
        return QCoreApplication::translate("runtime::RegularFile", "the file does not exist.");
    case EACCES:
    case EPERM:
        //: Why a file cannot be opened; follows "Cannot play "name": ".
        return QCoreApplication::translate("runtime::RegularFile",
                                           "the file cannot be read (permission denied).");
    default:
        //: Why a file cannot be opened; follows "Cannot play "name": ".
        return QCoreApplication::translate("runtime::RegularFile",
                                           "the file cannot be opened (%1).")
            .arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

FileIdentity Identity(const struct stat &info) {
    return {std::uint64_t(info.st_dev), std::uint64_t(info.st_ino), std::int64_t(info.st_size),
            std::int64_t(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

} // namespace

RegularFile OpenRegularFile(const QString &path) {
    return OpenRegularFile(QFile::encodeName(path));
}

RegularFile OpenRegularFile(const QByteArray &name) {
    const platform::OpenedFile opened = platform::OpenRegularFile(name.constData());
    if (opened.error == EISDIR)
        //: Why a file cannot be opened; follows "Cannot play "name": ".
        return {nullptr,
                QCoreApplication::translate("runtime::RegularFile", "it is a folder, not a file."),
                {}};
    if (opened.error == ENODEV)
        //: Why a file cannot be opened; follows "Cannot play "name": ".
        return {nullptr,
                QCoreApplication::translate("runtime::RegularFile", "it is not a regular file."),
                {}};
    if (opened.fd < 0)
        return {nullptr, OpenProblem(opened.error), {}};

    auto file = std::make_unique<QFile>();
    if (!file->open(opened.fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(opened.fd);
        //: Why a file cannot be opened; follows "Cannot play "name": ".
        return {nullptr,
                QCoreApplication::translate("runtime::RegularFile", "the file cannot be opened."),
                {}};
    }
    return {std::move(file), QString(), Identity(opened.info)};
}

std::optional<FileIdentity> IdentityOf(const QFile &file) {
    struct stat info {};
    if (file.handle() < 0 || ::fstat(file.handle(), &info) != 0)
        return std::nullopt;
    return Identity(info);
}

QByteArray NameOfOpenFile(const QFile &file) {
    return "/proc/self/fd/" + QByteArray::number(file.handle());
}

QString DisplayName(const QString &path) {
    const QString last = path.section(u'/', -1);
    return last.isEmpty() ? path : last;
}

} // namespace runtime
