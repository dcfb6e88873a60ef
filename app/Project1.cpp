// SPDX-License-Identifier: GPL-3.0-or-later
#include "Translations.h"
#include "Unit1.h"

#include "application.h"
#include "facts.h"

#include <QLocale>

int main(int argc, char *argv[]) {
    platform::Application app(argc, argv);
    app.SetTitle(QString::fromUtf8(facts::kTitle));
    QGuiApplication::setDesktopFileName(QString::fromUtf8(facts::kDesktopId));
    // Before the window is made, which takes its texts from the translators.
    LoadTranslations(QLocale::system().uiLanguages(), TranslationsFolder());

    TForm1 Form1;
    Form1.show();
    // The player control's code loads while the window maps and the start-up timer runs. Not
    // sooner: the dynamic loader serves one caller at a time, and the window's own plugins
    // (its icon's image reader) would wait behind the player's hundreds of libraries. Told of
    // the movie the start-up check will open, the control's code starts on it meanwhile; what
    // the user sees keeps its order: the window, the check, then the movie.
    const std::optional<std::string> movie = CommandLineMovie();
    TShockwaveFlash::Preload(movie ? QString::fromUtf8(PlayerUrl(*movie)) : QString());
    return app.exec();
}
