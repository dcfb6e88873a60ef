// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/runtimeversion.h"
#include "player/action.h"

#include <QObject>
#include <QPoint>

#include <memory>

class QMenu;
class QWidget;

namespace runtime {

class ControlBar;

// The control's own menu: play or pause, rewind, mute and what the file is, each named and
// keyed as the key table names its action, and the About box of the runtime. What an item asks for
// leaves as an action, as the bar's do.
class PlayerMenu : public QObject {
    Q_OBJECT
public:
    // control is the widget the menu is for; the About box is its window's.
    PlayerMenu(RuntimeVersion version, const ControlBar &bar, QWidget &control);
    ~PlayerMenu() override;

    // Opens the menu at globalPos, as things stand now; once open, it stays as it opened.
    void open(QPoint globalPos);
    // The menu while it is open, or the last one; null before the first.
    QMenu *menu() const { return menu_.get(); }

signals:
    void acted(const runtime::Action &action);

private:
    void showAbout();

    RuntimeVersion version_;
    const ControlBar &bar_;
    QWidget &control_;
    std::unique_ptr<QMenu> menu_;
};

} // namespace runtime
