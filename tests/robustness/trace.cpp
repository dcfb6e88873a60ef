// SPDX-License-Identifier: GPL-3.0-or-later
#include "trace.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace robust {

namespace {

// With -xx strace writes every string as \xNN escapes; the first one on a line is the path.
QByteArray FirstString(const QByteArray &line) {
    // Matches a quoted run of escapes, even an empty one, which yields an empty path just as a
    // line without a string does. Stripping the \x marks leaves plain hex: "\x2f\x61" becomes
    // 2f61, the path /a.
    static const QRegularExpression quoted(QStringLiteral(R"re("((?:\\x[0-9a-f]{2})*)")re"));
    const auto match = quoted.match(QString::fromLatin1(line));
    if (!match.hasMatch())
        return {};
    return QByteArray::fromHex(match.captured(1).remove(QStringLiteral("\\x")).toLatin1());
}

bool Under(const QByteArray &path, const QByteArray &folder) {
    // The added slash keeps /data/filesystem from counting as under /data/files. An empty folder
    // has to be refused, since the slash alone would match every absolute path.
    return !folder.isEmpty() && path.startsWith(folder + '/');
}

bool SameFile(const QByteArray &a, const QByteArray &b) {
    // Equal bytes settle it even for a file that does not exist, which has no canonical path.
    if (a == b)
        return true;
    const QString ca = QFileInfo(QFile::decodeName(a)).canonicalFilePath();
    // Links are resolved on both sides. Two missing files both resolve to an empty path, and the
    // check for that keeps them from passing as the same.
    return !ca.isEmpty() && ca == QFileInfo(QFile::decodeName(b)).canonicalFilePath();
}

bool ReadsEngineSettings(const QByteArray &path, const QByteArray &home) {
    return path.startsWith("/etc/mpv") || (Under(path, home) && path.contains("mpv"));
}

QString Shown(const QByteArray &path) {
    // Blanks and slashes stay readable, while other odd bytes are escaped: a line break in a name
    // shows as %0A and cannot split the message.
    return QString::fromUtf8(path.toPercentEncoding("/ "));
}

} // namespace

QStringList Trespasses(const QString &traceLog, const Bounds &bounds) {
    QFile log(traceLog);
    if (!log.open(QIODevice::ReadOnly))
        return {QStringLiteral("no trace at %1").arg(traceLog)};
    // The trace holds paths as the program passed them, so when root is reached through a link a
    // path may carry either form; both are tried below. A root that does not exist gives an empty
    // path, which Under() never matches.
    const QByteArray root = QFileInfo(QFile::decodeName(bounds.root)).canonicalFilePath().toUtf8();
    QStringList found;
    for (const QByteArray &line : log.readAll().split('\n')) {
        // "<pid> call(arguments) = result"
        const QByteArray call = line.mid(line.indexOf(' ') + 1).trimmed();
        if (call.startsWith("socket(") || call.startsWith("connect(") || call.startsWith("bind(")) {
            // This matches AF_INET6 as well, while local sockets (AF_UNIX) pass, as the display
            // and the message bus use them.
            if (call.contains("AF_INET"))
                found << QStringLiteral("network: ") + QString::fromLatin1(call);
            continue;
        }
        const QByteArray path = FirstString(call);
        // Lines that hold no quoted path, such as the end of a resumed call, say nothing about
        // files.
        if (path.isEmpty())
            continue;
        if (call.startsWith("execve(")) {
            // The platform's message-bus library starts the desktop's bus when none runs,
            // whatever the file; setpriv is how the tests start the program unprivileged.
            if (!SameFile(path, bounds.executable) && !path.endsWith("/setpriv") &&
                !path.endsWith("/dbus-launch"))
                found << QStringLiteral("started ") + Shown(path);
        } else if ((Under(path, bounds.root) || Under(path, root)) &&
                   !SameFile(path, bounds.file)) {
            // The result of the call is not consulted, so a failed attempt to open a file is
            // reported too.
            found << QStringLiteral("opened ") + Shown(path);
        } else if (ReadsEngineSettings(path, bounds.home)) {
            found << QStringLiteral("looked for engine settings at ") + Shown(path);
        }
    }
    // A file opened many times is named once.
    found.removeDuplicates();
    return found;
}

bool Opened(const QString &traceLog, const QByteArray &file) {
    QFile log(traceLog);
    if (!log.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : log.readAll().split('\n')) {
        const QByteArray call = line.mid(line.indexOf(' ') + 1).trimmed();
        // The prefix covers open, openat and openat2. SameFile() lets the program have reached the
        // file through a link or another spelling of its path.
        if (call.startsWith("open") && SameFile(FirstString(call), file))
            return true;
    }
    return false;
}

} // namespace robust
