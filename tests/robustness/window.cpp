// SPDX-License-Identifier: GPL-3.0-or-later
#include "window.h"

#include "launch.h"
#include "xscreen.h"

#include <QTest>

namespace robust {

// Splits xdotool's "width height" reply, so "1280 800" gives 1280 by 800; a reply without exactly
// two parts gives an invalid QSize.
QSize ScreenSize() {
    const QStringList wh =
        xscreen::Run(QStringLiteral("xdotool"), {QStringLiteral("getdisplaygeometry")})
            .split(u' ', Qt::SkipEmptyParts);
    return wh.size() == 2 ? QSize(wh[0].toInt(), wh[1].trimmed().toInt()) : QSize();
}

void PressKey(const QString &window, const QString &key) {
    xscreen::Run(QStringLiteral("xdotool"),
                 {QStringLiteral("windowactivate"), QStringLiteral("--sync"), window,
                  QStringLiteral("key"), QStringLiteral("--clearmodifiers"), key});
}

// Only sends the key and does not wait for the program to end; CheckEndsCleanly does that.
void CloseWindow(const QString &window) {
    PressKey(window, QStringLiteral("alt+F4"));
}

// The button toggles, so the window must be in the opposite state to on when this is called.
void CheckFullScreenSwitch(const QString &window, bool on) {
    const QPoint button = desk::FullScreenButton(xscreen::ClientGeometry(window));
    xscreen::Click(button.x(), button.y());
    QTRY_COMPARE_WITH_TIMEOUT(xscreen::IsFullScreen(window), on, kAnswerBound);
    // The size before the switch is not known here, so leaving full screen only waits for a size
    // other than the screen's; CheckWindowAnswers compares the exact one.
    if (on)
        QTRY_COMPARE_WITH_TIMEOUT(xscreen::ClientGeometry(window), QRect(QPoint(), ScreenSize()),
                                  kAnswerBound);
    else
        QTRY_COMPARE_NE_WITH_TIMEOUT(xscreen::ClientGeometry(window).size(), ScreenSize(),
                                     kAnswerBound);
}

void CheckWindowAnswers(const QString &window, QSize size) {
    xscreen::Resize(window, size);
    QTRY_COMPARE_WITH_TIMEOUT(xscreen::ClientGeometry(window).size(), size, kAnswerBound);
    CheckFullScreenSwitch(window, true);
    // A failed check returns only from the function it stands in, so the caller has to ask before
    // going on.
    if (QTest::currentTestFailed())
        return;
    PressKey(window, QStringLiteral("Escape"));
    QTRY_VERIFY_WITH_TIMEOUT(!xscreen::IsFullScreen(window), kAnswerBound);
    QTRY_COMPARE_WITH_TIMEOUT(xscreen::ClientGeometry(window).size(), size, kAnswerBound);
}

QString WaitForWindow(Launch &launch, const QByteArray &file) {
    QString window;
    const auto windowUp = [&] {
        if (launch.pid() > 0)
            window = xscreen::WindowsOf(launch.pid()).value(0);
        return !window.isEmpty();
    };
    // The test macros leave with a plain return, which a function returning QString cannot hold,
    // hence the lambda.
    [&] {
        // An early end also stops the wait, so it is reported at once rather than after the whole
        // bound.
        QTRY_VERIFY_WITH_TIMEOUT(launch.ending() || windowUp(), kWindowBound);
        if (launch.ending())
            QFAIL(qPrintable(QStringLiteral("the program ended at start: ") +
                             Describe(*launch.ending())));
        // Without a slash lastIndexOf gives -1, and the whole of file is the name.
        const QByteArray name = file.mid(file.lastIndexOf('/') + 1);
        QTRY_COMPARE_WITH_TIMEOUT(xscreen::WindowName(window), QString::fromUtf8(name).trimmed(),
                                  kWindowBound);
    }();
    return QTest::currentTestFailed() ? QString() : window;
}

void CheckEndsCleanly(Launch &launch, const QString &context) {
    QString message = QStringLiteral("the program did not end after its window was closed");
    if (!context.isEmpty())
        message += QStringLiteral("; ") + context;
    QTRY_VERIFY2_WITH_TIMEOUT(launch.ending(), qPrintable(message), kWindowBound);
    QVERIFY2(!launch.ending()->crashed && launch.ending()->code == 0,
             qPrintable(Describe(*launch.ending())));
}

} // namespace robust
