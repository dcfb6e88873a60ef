#include "Unit1.h"

#include "application.h"

int main(int argc, char *argv[]) {
    platform::Application app(argc, argv);
    app.SetTitle(QStringLiteral("Kestrow 1.0"));
    QGuiApplication::setDesktopFileName(QStringLiteral("kestrow"));

    // The player control's code loads while the window comes up and the start-up timer runs.
    TShockwaveFlash::Preload();
    TForm1 Form1;
    Form1.show();
    return app.exec();
}
