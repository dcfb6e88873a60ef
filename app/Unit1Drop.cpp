// SPDX-License-Identifier: GPL-3.0-or-later
#include "Unit1.h"

#include "errors.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

// Files dropped on the window before any movie is open: one local file opens as the Open
// button's dialog would open it; anything else is refused with the program's failure message.
// Once a movie plays, the window takes no drops.

void TForm1::dragEnterEvent(QDragEnterEvent *event) {
    if (!PlayerCreated && event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent *event) {
    if (PlayerCreated || !event->mimeData()->hasUrls())
        return;
    const QList<QUrl> urls = event->mimeData()->urls();
    event->acceptProposedAction();
    // Opened once the drop is over: the drag's source waits for the drop's answer, and a
    // movie's start or a message box would keep it waiting.
    QMetaObject::invokeMethod(
        this,
        [this, urls] {
            if (PlayerCreated)
                return;
            //: Files dropped on the window: several, or one from the network.
            if (urls.size() != 1 || !urls.constFirst().isLocalFile())
                throw platform::Exception(tr("Only one file on this computer can be opened at "
                                             "a time."));
            OpenMovie(LocalFilePath(urls.constFirst()));
        },
        Qt::QueuedConnection);
}
