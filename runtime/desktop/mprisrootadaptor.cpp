#include "mprisrootadaptor.h"

#include "mprisservice.h"

#include <QWidget>

namespace runtime {

MprisRootAdaptor::MprisRootAdaptor(const MprisService &service, QObject *object)
    : QDBusAbstractAdaptor(object)
    , service_(service) {}

QString MprisRootAdaptor::identity() const {
    return QStringLiteral("Kestrow");
}

QString MprisRootAdaptor::desktopEntry() const {
    // The installed kestrow.desktop.
    return QStringLiteral("kestrow");
}

QStringList MprisRootAdaptor::supportedUriSchemes() const {
    return {QStringLiteral("file")};
}

QStringList MprisRootAdaptor::supportedMimeTypes() const {
    return {QStringLiteral("video/x-flv")};
}

void MprisRootAdaptor::Raise() {
    QWidget *view = service_.view();
    if (!view)
        return;
    QWidget *window = view->window();
    // Full screen stays full screen; only a minimised window changes its state.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

void MprisRootAdaptor::Quit() {
    // CanQuit is false: the desktop has no business closing the player.
}

} // namespace runtime
