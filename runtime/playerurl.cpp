/*
 * Splits a player URL at its separators and turns the file value, handed on still escaped so that
 * an escaped "&" cannot split it, into a local path in a second step.
 */
#include "playerurl.h"

#include <QByteArray>
#include <QList>

namespace runtime {

namespace {

constexpr QStringView kFileScheme = u"file://";

} // namespace

QString PercentDecode(QStringView text) {
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text.toUtf8()));
}

PlayerUrl ParsePlayerUrl(QStringView url) {
    PlayerUrl result;
    const qsizetype question = url.indexOf(u'?');
    result.movieUrl = url.left(question < 0 ? url.size() : question).toString();
    if (question < 0)
        return result;

    // The last of repeated keys wins, and unknown keys are passed over. A bare "autostart" has an
    // empty value and so gives false.
    for (QStringView pair : url.mid(question + 1).split(u'&')) {
        const qsizetype eq = pair.indexOf(u'=');
        const QStringView key = eq < 0 ? pair : pair.left(eq);
        const QStringView value = eq < 0 ? QStringView() : pair.mid(eq + 1);
        if (key == u"file")
            result.fileUrl = value.toString();
        else if (key == u"autostart")
            result.autostart = PercentDecode(value).compare(u"true", Qt::CaseInsensitive) == 0;
    }
    return result;
}

QString FileUrlToPath(QStringView fileUrl, const QString &currentDir) {
    if (!fileUrl.startsWith(kFileScheme, Qt::CaseInsensitive))
        return {};
    const QString path = PercentDecode(fileUrl.mid(kFileScheme.size()));
    if (path.isEmpty())
        return {};
    if (path.startsWith(u'/'))
        return path;
    return currentDir.endsWith(u'/') ? currentDir + path : currentDir + u'/' + path;
}

} // namespace runtime
