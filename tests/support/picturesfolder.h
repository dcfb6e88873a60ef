// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The desktop's Pictures folder, as a test names it for the program: in the user-dirs.dirs file
// of the settings folder (XDG_CONFIG_HOME), where desktops keep it.

#include <QFile>
#include <QString>

// Names folder the Pictures folder for programs whose XDG_CONFIG_HOME is configHome; whether the
// file could be written.
inline bool NamePicturesFolder(const QString &configHome, const QString &folder) {
    QFile dirs(configHome + QStringLiteral("/user-dirs.dirs"));
    const QByteArray line = "XDG_PICTURES_DIR=\"" + QFile::encodeName(folder) + "\"\n";
    return dirs.open(QIODevice::WriteOnly) && dirs.write(line) == line.size() && dirs.flush();
}
