// SPDX-License-Identifier: GPL-3.0-or-later
#include "playercontrol.h"

#include "desktop/playerondesktop.h"
#include "playersession.h"
#include "ui/playerwidget.h"

#include <QMetaType>

#include <algorithm>
#include <cctype>
#include <string_view>

namespace runtime {

namespace {

// Ranges of different lengths are never equal, so a prefix such as "Load" does not match
// "LoadMovie". The unsigned char parameters matter: tolower is undefined for negative values other
// than EOF, which bytes above 0x7F would be where char is signed.
bool SameName(std::string_view a, std::string_view b) {
    // Automation looks members up without regard to case.
    return std::ranges::equal(
        a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// Goes by the type the variant holds, not by what it could convert to: a bool, a double or the
// string "0" is refused.
bool IsInteger(const QVariant &value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

platform::InvokeResult WrongArguments(const char *member, const char *expected) {
    return platform::InvokeResult::fail(
        QStringLiteral("%1 takes %2.").arg(QLatin1String(member), QLatin1String(expected)));
}

} // namespace

PlayerControl::PlayerControl(RuntimeVersion version, QWidget *owner)
    : version_(version) {
    // The session's parts are handed down: nothing below the control looks the session up.
    PlayerSession *session = PlayerSession::instance();
    // Without an application object there is no session, and the player then gets a
    // value-initialized PlayerServices.
    widget_ =
        new PlayerWidget(version, session ? session->playerServices() : PlayerServices{}, owner);
    if (session)
        new PlayerOnDesktop(widget_->player(), *widget_, session->mediaControls(),
                            session->screenAwake());
    widget_->hide();
}

PlayerControl::~PlayerControl() {
    // The pointer clears itself when the owner deletes the widget first, and deleting null does
    // nothing. Otherwise the widget goes here, and Qt takes a deleted child off its parent's list,
    // so it is not deleted twice.
    delete widget_.data();
}

QWidget *PlayerControl::window() {
    return widget_;
}

PlayerWidget *PlayerControl::widget() const {
    return widget_;
}

platform::InvokeResult PlayerControl::invoke(std::string_view member, const QVariantList &args) {
    using Handler = platform::InvokeResult (PlayerControl::*)(const QVariantList &);
    // Each handler checks its own arguments, so a new member needs only a row here and a method of
    // the same signature. "loadmovie" finds the "LoadMovie" row.
    static constexpr std::pair<std::string_view, Handler> kMembers[] = {
        {"FlashVersion", &PlayerControl::reportVersion},
        {"LoadMovie", &PlayerControl::loadMovie},
        {"Play", &PlayerControl::play},
    };
    for (const auto &[name, handler] : kMembers) {
        if (SameName(name, member))
            return (this->*handler)(args);
    }
    // A string_view need not end in a zero byte, so its length is passed along.
    return platform::InvokeResult::fail(
        QStringLiteral("The player control has no member named \"%1\".")
            .arg(QString::fromUtf8(member.data(), qsizetype(member.size()))));
}

platform::InvokeResult PlayerControl::reportVersion(const QVariantList &args) {
    if (!args.isEmpty())
        return WrongArguments("FlashVersion", "no arguments");
    return platform::InvokeResult::ok(version_.packed());
}

platform::InvokeResult PlayerControl::loadMovie(const QVariantList &args) {
    // The count is tested first: the short-circuit keeps args[0] and args[1] from being read in a
    // list that is too short.
    if (args.size() != 2 || !IsInteger(args[0]) || args[1].typeId() != QMetaType::QString)
        return WrongArguments("LoadMovie", "a layer number and a URL");
    const qlonglong layer = args[0].toLongLong();
    if (layer != 0)
        return platform::InvokeResult::fail(
            QStringLiteral("LoadMovie: layer %1 is not supported; the player has layer 0 only.")
                .arg(layer));
    // The control can outlive its window, so a call may still arrive after the owner has deleted
    // the widget.
    if (!widget_)
        return platform::InvokeResult::fail(QStringLiteral("The player control is gone."));
    widget_->player().loadMovie(args[1].toString());
    return platform::InvokeResult::ok();
}

platform::InvokeResult PlayerControl::play(const QVariantList &args) {
    if (!args.isEmpty())
        return WrongArguments("Play", "no arguments");
    // With the widget gone this does nothing and still reports success, unlike loadMovie, which
    // fails.
    if (widget_)
        widget_->player().start();
    return platform::InvokeResult::ok();
}

bool SameClass(const char *classId) {
    // The null test must come first, since building a string_view from a null pointer is
    // undefined.
    return classId && SameName(classId, kPlayerClassId);
}

// No pointer to the new control is kept here, so its lifetime is up to the caller.
PlayerControl *CreatePlayerControl(const char *classId, QWidget *owner, RuntimeVersion version) {
    if (!SameClass(classId))
        return nullptr;
    return new PlayerControl(version, owner);
}

} // namespace runtime
