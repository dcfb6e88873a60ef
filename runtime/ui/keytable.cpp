// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/keytable.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QStringList>

namespace runtime {

namespace {

constexpr char kContext[] = "runtime::KeyTable";

// The first row of action: the one that names it.
const KeyBinding *FirstOf(Action action) {
    for (const KeyBinding &binding : kKeyTable)
        if (binding.action == action)
            return &binding;
    return nullptr;
}

QString Translated(ActionName name, bool on) {
    const char *text = on && name.on ? name.on : name.off;
    return text ? QCoreApplication::translate(kContext, text) : QString();
}

const KeyBinding *Find(QKeyCombination key) {
    for (const KeyBinding &binding : kKeyTable)
        if (binding.key == key)
            return &binding;
    return nullptr;
}

} // namespace

const KeyBinding *FindKey(int key, Qt::KeyboardModifiers modifiers) {
    if (modifiers & (Qt::AltModifier | Qt::MetaModifier))
        return nullptr;
    const Qt::KeyboardModifiers shift = modifiers & Qt::ShiftModifier;
    if (modifiers & Qt::ControlModifier)
        return Find(QKeyCombination(Qt::ControlModifier | shift, Qt::Key(key)));
    if (const KeyBinding *binding = Find(QKeyCombination(shift, Qt::Key(key))))
        return binding;
    return shift ? Find(QKeyCombination(Qt::Key(key))) : nullptr;
}

QString KeyName(QKeyCombination key) {
    // Qt's names, but for those that keyboards and the manual page spell out.
    switch (key.toCombined()) {
    //: A key's name, in the tips and the menu, as keyboards label it.
    case Qt::Key_PageUp:
        return QCoreApplication::translate("runtime::KeyTable", "Page Up");
    //: A key's name, in the tips and the menu, as keyboards label it.
    case Qt::Key_PageDown:
        return QCoreApplication::translate("runtime::KeyTable", "Page Down");
    //: A key's name: the keyboard's media key that plays and pauses.
    case Qt::Key_MediaTogglePlayPause:
        return QCoreApplication::translate("runtime::KeyTable", "Media Play/Pause");
    default:
        return QKeySequence(key).toString(QKeySequence::NativeText);
    }
}

QString KeyToolTip(std::initializer_list<Action> actions, bool on) {
    QStringList keys;
    QString text;
    for (const Action action : actions) {
        const KeyBinding *first = FirstOf(action);
        if (!first)
            continue;
        if (text.isEmpty())
            text = Translated(first->toolTip, on);
        keys << KeyName(first->key);
    }
    return QStringLiteral("%1 (%2)").arg(text, keys.join(u'/'));
}

QString ToolTipName(Action action, bool on) {
    const KeyBinding *first = FirstOf(action);
    return first ? Translated(first->toolTip, on) : QString();
}

QKeyCombination FirstKey(Action action) {
    const KeyBinding *first = FirstOf(action);
    return first ? first->key : QKeyCombination();
}

QString MenuText(Action action, bool on) {
    const KeyBinding *first = FirstOf(action);
    return first ? Translated(first->menuText, on) : QString();
}

} // namespace runtime
