// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program's main window, shown and active, with its start-up check out of the way.

#include "Unit1.h"

#include <QTest>

#include <memory>

inline std::unique_ptr<TForm1> ShownForm() {
    auto form = std::make_unique<TForm1>();
    form->Timer1->stop();
    form->show();
    if (!QTest::qWaitForWindowActive(form.get()))
        qFatal("the main window did not become active");
    return form;
}
