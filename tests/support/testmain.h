// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "application.h"
#include "title.h"

#include <QTest>

// Runs a Qt Test class inside the program's own application object, as the program runs.
#define KESTROW_TEST_MAIN(TestClass)                                                               \
    int main(int argc, char *argv[]) {                                                             \
        platform::Application app(argc, argv);                                                     \
        app.SetTitle(QString::fromUtf8(kTitle));                                                   \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
