// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program in its user's language: its own texts, the player runtime's (which runs in the
// same process) and Qt's (the open dialog, the message boxes' buttons).

#include <QString>
#include <QStringList>

// Installs the program's translation for the first of languages (most wanted first, as
// QLocale::uiLanguages() lists them) that folder holds, and Qt's own translation for the same
// language. English, the language the texts are written in, ends the search, so that a person
// who puts it before another language gets it; so do "C" and "POSIX". Returns the language
// installed as its file names it ("de", "pt_BR"), or an empty text when the program stays in
// English.
QString LoadTranslations(const QStringList &languages, const QString &folder);

// The folder of the program's translations, beside the executable.
QString TranslationsFolder();
