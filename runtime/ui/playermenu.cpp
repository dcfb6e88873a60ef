// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/playermenu.h"

#include "player/playbackmodel.h"
#include "player/playbackspeed.h"
#include "ui/controlbar.h"
#include "ui/keytable.h"

#include "facts.h"

#include <QMenu>
#include <QMessageBox>

namespace runtime {

PlayerMenu::PlayerMenu(RuntimeVersion version, const ControlBar &bar, QWidget &control)
    : version_(version)
    , bar_(bar)
    , control_(control) {}

PlayerMenu::~PlayerMenu() = default;

void PlayerMenu::open(QPoint globalPos) {
    if (menu_ && menu_->isVisible())
        return;
    // A window of its own rather than a child, owned here so it goes with the control.
    menu_ = std::make_unique<QMenu>();
    const PlaybackModel &model = bar_.model();
    const bool playable = model.playable();
    // An item named as the key table names its action, showing the action's key. The key
    // only shows: an action in a menu of its own answers no shortcut, so the keys still
    // reach the menu, or the control once it is closed.
    const auto addAction = [this, playable](Action action, bool on) {
        QAction *item =
            menu_->addAction(MenuText(action, on), this, [this, action] { emit acted(action); });
        item->setShortcut(FirstKey(action));
        item->setShortcutVisibleInContextMenu(true);
        item->setEnabled(playable);
        return item;
    };
    addAction({PlayerAction::TogglePause}, bar_.showsPause());
    addAction({PlayerAction::Rewind}, false);
    addAction(kNextFrame, false)->setEnabled(model.loaded() && model.hasVideo());
    addAction(kPreviousFrame, false)->setEnabled(model.loaded() && model.hasVideo());
    QAction *mute = addAction({PlayerAction::ToggleMute}, false);
    mute->setCheckable(true);
    mute->setChecked(model.muted());
    menu_->addSeparator();
    addAction(kSlower, false);
    addAction(kFaster, false);
    addAction(kToNormalSpeed, false)->setEnabled(playable && model.speed() != kNormalSpeed);
    menu_->addSeparator();
    addAction({PlayerAction::SaveStill}, false)->setEnabled(model.loaded() && model.hasVideo());
    addAction({PlayerAction::ShowFileInfo}, false);
    menu_->addSeparator();
    //: The menu's item that opens the About box; %1 is the runtime's version.
    menu_->addAction(tr("About Kestrow Player %1").arg(version_.text()), this,
                     &PlayerMenu::showAbout);
    // Whatever plays, the window can be closed.
    addAction({PlayerAction::CloseWindow}, false)->setEnabled(true);
    menu_->popup(globalPos);
}

void PlayerMenu::showAbout() {
    //: The About box's last line; %1 is the licence's SPDX name, GPL-3.0-or-later.
    const QString licence =
        tr("Free software under the GNU General Public License, version 3 or later (%1).")
            .arg(QLatin1String(facts::kLicense));
    auto *box = new QMessageBox(
        //: The About box's title.
        QMessageBox::Information, tr("About Kestrow Player"),
        //: The About box's text; %1 is the runtime's version.
        tr("Kestrow Player %1\nThe video player runtime of Kestrow.").arg(version_.text()) +
            QStringLiteral("\n\n") + licence,
        QMessageBox::Ok, control_.window());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

} // namespace runtime
