// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The desktop's accessibility bus (AT-SPI) on a test's private session bus, as a desktop
// session with a screen reader has it: the bus launcher owns org.a11y.Bus on the session bus,
// runs the accessibility bus and says assistive technology is on; the registry lists the
// programs on it. A program started with the session bus's address finds it there and puts its
// accessible objects on it. The reader (atspireader.py, through the AT-SPI client library)
// reads and drives them as a screen reader does.
//
// Nothing touches a desktop's own accessibility bus: the launcher's socket lies in a folder of
// its own and it is told no display, so that it marks none as its own.

#include "running.h"
#include "sessionbus.h"

#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>

#include <optional>

class AccessibilityBus {
public:
    explicit AccessibilityBus(SessionBus &session);
    ~AccessibilityBus();
    AccessibilityBus(const AccessibilityBus &) = delete;
    AccessibilityBus &operator=(const AccessibilityBus &) = delete;

    // Whether the launcher runs, the accessibility bus is up and its registry answers.
    bool ready() const { return ready_; }
    // Why it is not, when it is not.
    QString problem() const { return problem_; }
    QString address() const { return address_; }
    // Which of the services run and the names on the accessibility bus, for a failure's message.
    QString state() const;

    // What a process shows on the bus: its application object and every object under it, each
    // with "path", "role", "name", "description", "states", "actions", "children", for one
    // with a value, "value" ("current", "minimum", "maximum"), and for one with text (a text
    // field), "text". Empty while the process is not on the bus.
    QJsonObject tree(qint64 pid) const;
    // The same as a screen reader's listing: one line an object, indented by depth.
    QString text(qint64 pid) const;
    // Does the action named (in any case) of the object at path (tree()'s "path"); whether
    // the program did it.
    bool act(qint64 pid, const QString &path, const QString &action) const;
    // Sets the value of the object at path; whether the program took it.
    bool setValue(qint64 pid, const QString &path, double value) const;

private:
    // What the reader answers a command; none when it failed.
    std::optional<QByteArray> Read(const QStringList &arguments) const;

    QString sessionAddress_;
    QTemporaryDir runtime_;
    Running launcher_;
    Running registry_;
    // The reader, kept running; a read is a question and an answer on its standard streams.
    mutable Running reader_;
    // How many reads gave up waiting with their answers still to come. The reader answers in
    // turn, so those answers come before the next read's own.
    mutable int late_ = 0;
    QString address_;
    QString problem_;
    bool ready_ = false;
};

namespace accessible {

// The first object at or under node with the role and name given (any name when empty); an
// empty object when there is none.
QJsonObject Find(const QJsonObject &node, const QString &role, const QString &name = {});
// Its children.
QList<QJsonObject> Children(const QJsonObject &node);
bool HasState(const QJsonObject &node, const char *state);
// Whether it offers the action named, in any case.
bool HasAction(const QJsonObject &node, const QString &action);
// Its current value; NaN when it has none.
double Value(const QJsonObject &node);

} // namespace accessible
