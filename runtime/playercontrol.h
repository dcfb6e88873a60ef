// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/runtimeversion.h"
#include "facts.h"
#include "olecontrol.h"

#include <QPointer>

class QWidget;

namespace runtime {

class PlayerWidget;

// Class id the runtime serves.
inline constexpr auto &kPlayerClassId = facts::kPlayerClassId;

// One player control as the host sees it: its window and its members by name.
class PlayerControl : public platform::OleControl {
public:
    PlayerControl(RuntimeVersion version, QWidget *owner);
    ~PlayerControl() override;
    PlayerControl(const PlayerControl &) = delete;
    PlayerControl &operator=(const PlayerControl &) = delete;

    QWidget *window() override;
    platform::InvokeResult invoke(std::string_view member, const QVariantList &args) override;

    PlayerWidget *widget() const;

private:
    platform::InvokeResult reportVersion(const QVariantList &args);
    platform::InvokeResult loadMovie(const QVariantList &args);
    platform::InvokeResult play(const QVariantList &args);

    RuntimeVersion version_;
    // The owner may delete the window first; then there is nothing left to delete here.
    QPointer<PlayerWidget> widget_;
};

// Whether classId is the player's class id (compared without regard to case).
bool SameClass(const char *classId);

// The module's work behind its entry point: a new control for the player's class id
// (compared without regard to case), null for any other.
PlayerControl *CreatePlayerControl(const char *classId, QWidget *owner, RuntimeVersion version);

} // namespace runtime
