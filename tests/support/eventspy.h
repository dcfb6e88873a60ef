// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QEvent>
#include <QHash>
#include <QKeyEvent>
#include <QObject>

// Counts the events of each type, and the key presses by key, that reach an object while
// the spy lives. It has no parent: the watched object may go first, and the spy with it
// stops watching (an object forgets the filters it had).
class EventSpy : public QObject {
public:
    explicit EventSpy(QObject *watched) { watched->installEventFilter(this); }
    int Count(QEvent::Type type) const { return counts_.value(type); }
    int Keys(int key) const { return keys_.value(key); }

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        ++counts_[event->type()];
        if (event->type() == QEvent::KeyPress)
            ++keys_[static_cast<QKeyEvent *>(event)->key()];
        return false;
    }

private:
    QHash<QEvent::Type, int> counts_;
    QHash<int, int> keys_;
};
