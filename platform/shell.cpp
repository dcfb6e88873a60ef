#include "shell.h"

#include <QFileInfo>
#include <QProcess>
#include <QString>

namespace platform {

bool ShellExecute(QWidget * /*owner*/, const char *verb, const std::string &file,
                  const std::string &parameters, const std::string &directory,
                  int /*showCommand*/) {
    if (QString::fromLatin1(verb) != QLatin1String("open") || file.empty())
        return false;
    const QString path = QString::fromUtf8(file);
    const QString workDir = QString::fromUtf8(directory);
    const QFileInfo info(path);
    if (info.isFile() && info.isExecutable()) {
        const QStringList args = parameters.empty()
                                     ? QStringList()
                                     : QProcess::splitCommand(QString::fromUtf8(parameters));
        return QProcess::startDetached(path, args, workDir);
    }
    return QProcess::startDetached(QStringLiteral("xdg-open"), {path}, workDir);
}

} // namespace platform
