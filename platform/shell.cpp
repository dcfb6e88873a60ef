// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QUrl>

namespace platform {

namespace {

// Whether the text names something by URL ("https://...", "file:///...") rather than by path.
bool IsUrl(const QString &file) {
    const QUrl url(file, QUrl::StrictMode);
    return url.isValid() && url.scheme().size() > 1 && file.contains(QLatin1String("://"));
}

} // namespace

bool ShellExecute(QWidget * /*owner*/, const char *verb, const std::string &file,
                  const std::string &parameters, const std::string &directory,
                  int /*showCommand*/) {
    if (!verb || QString::fromUtf8(verb).compare(QLatin1String("open"), Qt::CaseInsensitive) != 0 ||
        file.empty())
        return false;
    const QString target = QString::fromUtf8(file);
    const QString workDir = QString::fromUtf8(directory);
    const QString opener = QStringLiteral("xdg-open");
    if (IsUrl(target))
        return QProcess::startDetached(opener, {target}, workDir);

    const QFileInfo info(workDir.isEmpty() ? QDir::current() : QDir(workDir), target);
    if (!info.exists())
        return false;
    if (info.isFile() && info.isExecutable()) {
        // Split the way a command line is split, with quotes grouping blanks, but never by a
        // shell: no expansion, no redirection.
        const QStringList args = QProcess::splitCommand(QString::fromUtf8(parameters));
        return QProcess::startDetached(info.absoluteFilePath(), args, workDir);
    }
    return QProcess::startDetached(opener, {info.absoluteFilePath()}, workDir);
}

} // namespace platform
