// SPDX-License-Identifier: GPL-3.0-or-later
// The window's size on the way back from full screen, against a window system that answers
// with a size of its own: Qt's Wayland client sometimes brings back the size it noted while
// the frame was already gone for full screen, a frame's width and height too small. The
// window system's answer is fed through Qt's own window-system event queue, in the order a
// compositor's configure delivers it: the state first, then the size.

#include "NormalSizeKeeper.h"
#include "testmain.h"

#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

namespace {

const QSize kClient(480, 286);
const QSize kWithoutFrame(474, 253);

// The window system's answer to leaving full screen: the normal state, then a size.
void Answer(QWidget &widget, QSize size) {
    QWindow *window = widget.windowHandle();
    QWindowSystemInterface::handleWindowStateChanged(window, Qt::WindowNoState,
                                                     Qt::WindowFullScreen);
    QWindowSystemInterface::handleGeometryChange(window, QRect(widget.pos(), size));
    QWindowSystemInterface::flushWindowSystemEvents();
}

} // namespace

class TestNormalSize : public QObject {
    Q_OBJECT

private slots:
    // The size comes back once the answer is in; after that a resize is the user's and stays,
    // and so is every size when nothing was expected.
    void sizeComesBackOnce_data() {
        QTest::addColumn<bool>("expecting");
        QTest::newRow("expecting the size") << true;
        QTest::newRow("nothing expected") << false;
    }
    void sizeComesBackOnce() {
        QFETCH(bool, expecting);
        QWidget widget;
        widget.resize(kClient);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        NormalSizeKeeper keeper(widget);
        if (expecting)
            keeper.Expect(kClient);

        Answer(widget, kWithoutFrame);
        QTRY_COMPARE(widget.size(), expecting ? kClient : kWithoutFrame);

        Answer(widget, kWithoutFrame);
        QTest::qWait(50);
        QCOMPARE(widget.size(), kWithoutFrame);
    }

    // An answer that is still full screen, or maximised, keeps waiting for the normal one.
    void waitsForTheNormalState() {
        QWidget widget;
        widget.resize(kClient);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        NormalSizeKeeper keeper(widget);
        keeper.Expect(kClient);

        QWindow *window = widget.windowHandle();
        QWindowSystemInterface::handleWindowStateChanged(window, Qt::WindowMaximized);
        QWindowSystemInterface::flushWindowSystemEvents();
        Answer(widget, kWithoutFrame);
        QTRY_COMPARE(widget.size(), kClient);
    }
};

KESTROW_TEST_MAIN(TestNormalSize)
#include "tst_normal_size.moc"
