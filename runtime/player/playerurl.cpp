// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/playerurl.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <climits>
#include <unistd.h>

namespace runtime {

namespace {

constexpr QStringView kFileScheme = u"file://";

} // namespace

QString PercentDecode(QStringView text) {
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text.toUtf8()));
}

// Invalid UTF-8 in the decoded bytes turns into U+FFFD here, so file names go through
// FileUrlToLocalName, which keeps the bytes.
PlayerUrl ParsePlayerUrl(QStringView url) {
    PlayerUrl result;
    const qsizetype question = url.indexOf(u'?');
    result.movieUrl = url.left(question < 0 ? url.size() : question).toString();
    if (question < 0)
        return result;

    // The query is split while still escaped, so a %26 or %3D inside a path cannot end its value
    // early. When a key comes twice, the later pair wins.
    for (QStringView pair : url.mid(question + 1).split(u'&')) {
        const qsizetype eq = pair.indexOf(u'=');
        const QStringView key = eq < 0 ? pair : pair.left(eq);
        // A pair without '=' has a null value, so a bare "autostart" reads as false.
        const QStringView value = eq < 0 ? QStringView() : pair.mid(eq + 1);
        if (key == u"file")
            result.fileUrl = value.toString();
        else if (key == u"autostart")
            result.autostart = PercentDecode(value).compare(u"true", Qt::CaseInsensitive) == 0;
    }
    return result;
}

QByteArray FileUrlToLocalName(QStringView fileUrl, const QByteArray &currentDir) {
    if (!fileUrl.startsWith(kFileScheme, Qt::CaseInsensitive))
        return {};
    const QByteArray path =
        QByteArray::fromPercentEncoding(fileUrl.mid(kFileScheme.size()).toUtf8());
    if (path.isEmpty())
        return {};
    // Without a current folder to go by, the system resolves a relative name itself.
    if (path.startsWith('/') || currentDir.isEmpty())
        return path;
    // A folder such as "/" already ends in the separator, so "clip.flv" becomes "/clip.flv" and
    // not "//clip.flv".
    return currentDir.endsWith('/') ? currentDir + path : currentDir + '/' + path;
}

QString FileUrlToPath(QStringView fileUrl, const QString &currentDir) {
    const QByteArray name = FileUrlToLocalName(fileUrl, QFile::encodeName(currentDir));
    return name.isNull() ? QString() : QFile::decodeName(name);
}

QByteArray CurrentDirName() {
    QByteArray name(PATH_MAX, Qt::Uninitialized);
    if (!::getcwd(name.data(), size_t(name.size())))
        return {};
    // getcwd ends the name with a zero byte and the rest of the buffer is uninitialized, so the
    // array is cut there.
    name.truncate(qsizetype(qstrlen(name.constData())));
    return name;
}

} // namespace runtime
