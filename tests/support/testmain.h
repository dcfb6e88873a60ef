#pragma once

#include "application.h"

#include <QTest>

// Runs a Qt Test class inside the program's own application object, as the program runs.
#define KESTROW_TEST_MAIN(TestClass)                                                               \
    int main(int argc, char *argv[]) {                                                             \
        platform::Application app(argc, argv);                                                     \
        app.SetTitle(QStringLiteral("Kestrow 1.0"));                                               \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
