// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Qt Test's QTRY_* macros, bound by the clock.
//
// Qt 6.4 counts a QTRY's time in steps of its wait, not on the clock: a QTRY that may wait
// 10 s tries its expression 200 times, however long each try takes. A try that itself waits
// (a question on the bus to a program that has stopped answering, which waits 25 s; a request
// to the compositor's probe, 10 s) then turns the 10 s into an hour, and the test ends by the
// test runner's timeout, saying nothing of where it stood. Here the same loop ends when its
// time is up on the clock, so such a test fails at the check that waited, with that check's
// message. This header is put first into every test's sources by the build.

#include <QDeadlineTimer>
#include <QtTest/qtestcase.h>

#undef QTRY_LOOP_IMPL
// Keeps qt_test_i, the time waited so far, which the failure message of QTRY_* reports.
#define QTRY_LOOP_IMPL(expr, timeoutValue, step)                                                   \
    if (!(expr)) {                                                                                 \
        QTest::qWait(0);                                                                           \
    }                                                                                              \
    int qt_test_i = 0;                                                                             \
    static_cast<void>(qt_test_i);                                                                  \
    for (const QDeadlineTimer qt_test_deadline(timeoutValue);                                      \
         !qt_test_deadline.hasExpired() &&                                                         \
         !(QTest::runningTest() && QTest::currentTestFailed()) && !(expr);                         \
         qt_test_i = int((timeoutValue)-qt_test_deadline.remainingTime())) {                       \
        QTest::qWait(step);                                                                        \
    }
