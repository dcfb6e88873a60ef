// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/mprisrootadaptor.h"

#include "desktop/mprisservice.h"
#include "facts.h"
#include "player/movieplayer.h"

#include <QWidget>

namespace runtime {

MprisRootAdaptor::MprisRootAdaptor(const MprisService &service, QObject *object)
    : QDBusAbstractAdaptor(object)
    , service_(service) {}

QString MprisRootAdaptor::identity() const {
    return QString::fromUtf8(facts::kName);
}

QString MprisRootAdaptor::desktopEntry() const {
    // The installed entry's name without ".desktop", as the desktop looks it up.
    return QString::fromUtf8(facts::kDesktopId);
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
    if (MoviePlayer *player = service_.player())
        player->act({PlayerAction::CloseWindow});
}

} // namespace runtime
