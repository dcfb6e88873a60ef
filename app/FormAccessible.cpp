// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormAccessible.h"

#include "Unit1.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPushButton>

namespace {

// The window's children as Qt lists them, less the focus target.
class FormAccessible : public QAccessibleWidget {
public:
    explicit FormAccessible(TForm1 *form)
        : QAccessibleWidget(form, QAccessible::Client) {}

    // Count, child and index all go through shown(), so their numbering agrees: were Button1 the
    // base class's child 1, its child 2 would be child 1 here.
    int childCount() const override { return int(shown().size()); }
    QAccessibleInterface *child(int index) const override {
        const QList<QAccessibleInterface *> children = shown();
        return index >= 0 && index < children.size() ? children.at(index) : nullptr;
    }
    // Gives -1 for Button1's interface, as for one that is no child at all.
    int indexOfChild(const QAccessibleInterface *child) const override {
        return int(shown().indexOf(const_cast<QAccessibleInterface *>(child)));
    }

private:
    QList<QAccessibleInterface *> shown() const {
        const auto *form = static_cast<TForm1 *>(widget());
        QList<QAccessibleInterface *> children;
        // The base class is named outright: a plain childCount() or child() would reach the
        // overrides above, which call shown() again without end.
        for (int i = 0; i < QAccessibleWidget::childCount(); ++i) {
            QAccessibleInterface *child = QAccessibleWidget::child(i);
            if (child && child->object() != form->Button1)
                children << child;
        }
        return children;
    }
};

// Qt asks with the object's class name, then its base classes' names; null leaves the object to
// other factories. Qt's accessibility cache owns the interface returned.
QAccessibleInterface *Factory(const QString &className, QObject *object) {
    if (className != QLatin1String(TForm1::staticMetaObject.className()))
        return nullptr;
    auto *form = qobject_cast<TForm1 *>(object);
    return form ? new FormAccessible(form) : nullptr;
}

} // namespace

void InstallFormAccessibility() {
    // The static's initialiser runs on the first call only, so a further TForm1 registers nothing
    // more.
    static const bool installed = [] {
        QAccessible::installFactory(&Factory);
        return true;
    }();
    Q_UNUSED(installed);
}
