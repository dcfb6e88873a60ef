// SPDX-License-Identifier: GPL-3.0-or-later
#include "Translations.h"

#include "executable.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

constexpr char kProgramFiles[] = "kestrow";
// Qt's translations of its widgets and dialogs, from Qt's own folder.
constexpr char kQtFiles[] = "qtbase";

// A translator owned by the application and installed, once its file for the language is
// loaded; null when folder has none.
const QTranslator *Install(const QLocale &language, const char *name, const QString &folder) {
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(language, QLatin1String(name), QStringLiteral("_"), folder)) {
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}

} // namespace

QString LoadTranslations(const QStringList &languages, const QString &folder) {
    for (const QString &name : languages) {
        if (name == QLatin1String("C") || name == QLatin1String("POSIX"))
            return {};
        const QLocale language(name);
        if (language.language() == QLocale::English)
            return {};
        // A name Qt does not know gives the C locale: passed over, as one we have no file for.
        if (language.language() == QLocale::C)
            continue;
        const QTranslator *own = Install(language, kProgramFiles, folder);
        if (!own)
            continue;
        // Qt's for the language the program speaks now, not for the desktop's first: a dialog
        // in a language the program's window is not in would not match it.
        Install(QLocale(own->language()), kQtFiles,
                QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        return own->language();
    }
    return {};
}

QString TranslationsFolder() {
    return QFile::decodeName(QByteArray::fromStdString(platform::ExecutableDir())) +
           QStringLiteral("translations");
}
