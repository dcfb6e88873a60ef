// SPDX-License-Identifier: GPL-3.0-or-later
// The application-wide message hook: which input reaches it, once, aimed where, with what
// parameters; what Handled does; and the input it never sees (modal loops, open menus).
// Input goes in at the window, as the window system delivers it.

#include "application.h"
#include "errors.h"
#include "eventspy.h"
#include "testmain.h"
#include "title.h"

#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <functional>

using platform::TMsg;

namespace {

// The hook under test: records every message and handles those that handle says to.
class RecordingHook {
public:
    // The installed lambda captures this, so the object has to stay where it was built until the
    // destructor has run. It sets handled to true only when handle agrees and otherwise leaves the
    // flag as it came in.
    RecordingHook() {
        platform::Application::Instance()->SetOnMessage([this](TMsg &msg, bool &handled) {
            // The copy is stored before handle is asked, so a message is on record even when
            // handle throws.
            seen.append(msg);
            if (handle && handle(msg))
                handled = true;
        });
    }
    // The application object outlives this one. Without the empty function in its place, the next
    // message would run a lambda whose this is gone.
    ~RecordingHook() { platform::Application::Instance()->SetOnMessage({}); }

    // Gives the matching messages in order of arrival, or an empty list. Callers compare the size
    // first and only then take constFirst, which needs at least one entry.
    QList<TMsg> Of(std::uint32_t message) const {
        QList<TMsg> found;
        for (const TMsg &msg : seen) {
            if (msg.message == message)
                found.append(msg);
        }
        return found;
    }

    QList<TMsg> seen;
    // May stay empty, in which case messages are recorded and none is handled. The constructor's
    // lambda tests it first because calling an empty std::function throws.
    std::function<bool(const TMsg &)> handle;
};

// A window with a panel holding a leaf and a line edit, all at known places.
struct Nest {
    // Declared first because the members below take its address as they are initialised, and panel
    // likewise comes before leaf. The children live on the heap and are deleted by their parents.
    QWidget top;
    QWidget *panel = new QWidget(&top);
    QWidget *leaf = new QWidget(panel);
    QLineEdit *edit = new QLineEdit(&top);

    Nest() {
        top.setObjectName(QStringLiteral("top"));
        panel->setObjectName(QStringLiteral("panel"));
        leaf->setObjectName(QStringLiteral("leaf"));
        top.resize(300, 200);
        panel->setGeometry(50, 40, 200, 120);
        // Relative to panel, so in window coordinates leaf starts at (50+10, 40+20) = (60, 60) and
        // is 80 by 50. A click at (70, 70) therefore lands on leaf at its own (10, 10).
        leaf->setGeometry(10, 20, 80, 50);
        edit->setGeometry(0, 170, 300, 30);
        top.show();
        // Key tests rely on this: keys are sent to the window, and the focus decides that edit is
        // their target.
        edit->setFocus();
    }
    // Valid because the constructor has already shown top; a widget has no window handle until its
    // native window is created.
    QWindow *Window() const { return top.windowHandle(); }
};

// Runs action as soon as the event loop turns, from inside whatever modal loop runs then.
void Soon(std::function<void()> action) {
    // A zero timer fires only once events are processed, so a call made just before a blocking
    // exec() runs inside that exec().
    QTimer::singleShot(0, qApp, std::move(action));
}

} // namespace

class TestMessageHook : public QObject {
    Q_OBJECT

private slots:
    void lParamPacking_data() {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<qint64>("lParam");
        QTest::newRow("origin") << 0 << 0 << qint64(0);
        // 427 is 0x01AB and fills the low 16 bits; 267 is 0x010B and fills the high 16, giving
        // 0x010B01AB.
        QTest::newRow("x low, y high") << 427 << 267 << qint64(0x010B01AB);
        QTest::newRow("negative x wraps in its 16 bits") << -1 << 2 << qint64(0x0002FFFF);
        // As a qint64 this is 4294967295, not -1, so the row also fails if the packed value comes
        // back sign-extended.
        QTest::newRow("largest") << 65535 << 65535 << qint64(0xFFFFFFFF);
    }
    void lParamPacking() {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(qint64, lParam);
        QCOMPARE(qint64(platform::MakeLParam(x, y)), lParam);
    }

    void pressReachesHookOnce_data() {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<QPoint>("inWindow");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QPoint>("client");
        QTest::addColumn<uint>("down");
        QTest::addColumn<uint>("up");
        const uint ld = platform::WM_LBUTTONDOWN, lu = platform::WM_LBUTTONUP;
        const uint rd = platform::WM_RBUTTONDOWN, ru = platform::WM_RBUTTONUP;
        QTest::newRow("left, deepest child")
            << Qt::LeftButton << QPoint(70, 70) << "leaf" << QPoint(10, 10) << ld << lu;
        // The point is right of leaf, which ends before x = 140, but still inside panel: (200-50,
        // 100-40) = (150, 60).
        QTest::newRow("right, middle child")
            << Qt::RightButton << QPoint(200, 100) << "panel" << QPoint(150, 60) << rd << ru;
        QTest::newRow("left, the window itself")
            << Qt::LeftButton << QPoint(5, 5) << "top" << QPoint(5, 5) << ld << lu;
    }
    void pressReachesHookOnce() {
        QFETCH(Qt::MouseButton, button);
        QFETCH(QPoint, inWindow);
        QFETCH(QString, target);
        QFETCH(QPoint, client);
        QFETCH(uint, down);
        QFETCH(uint, up);
        Nest nest;
        QVERIFY(QTest::qWaitForWindowExposed(nest.Window()));
        // findChild searches descendants only, so the window itself has to be matched by name
        // first.
        QWidget *aimed =
            nest.top.objectName() == target ? &nest.top : nest.top.findChild<QWidget *>(target);
        EventSpy widget(aimed);
        // Created after the window is exposed, so that nothing from its start-up is counted.
        RecordingHook hook;

        QTest::mouseClick(nest.Window(), button, {}, inWindow);

        QCOMPARE(hook.Of(down).size(), 1);
        const TMsg press = hook.Of(down).constFirst();
        QCOMPARE(press.hwnd, aimed);
        // The position is relative to the widget in hwnd, not to the window: the first row clicks
        // at (70, 70) and expects (10, 10), packed as 0x000A000A.
        QCOMPARE(press.lParam, platform::MakeLParam(client.x(), client.y()));
        QCOMPARE(hook.Of(up).size(), 1);
        // Not handled: the widget gets the press as usual, once.
        QCOMPARE(widget.Count(QEvent::MouseButtonPress), 1);
        QCOMPARE(widget.Count(QEvent::MouseButtonRelease), 1);
    }

    void handledPressReachesNoWidget_data() {
        QTest::addColumn<bool>("doubleClick");
        QTest::newRow("click") << false;
        QTest::newRow("double click") << true;
    }
    void handledPressReachesNoWidget() {
        QFETCH(bool, doubleClick);
        Nest nest;
        QVERIFY(QTest::qWaitForWindowExposed(nest.Window()));
        EventSpy leaf(nest.leaf);
        EventSpy window(nest.Window());
        RecordingHook hook;
        // Only the button-down message is handled, which lets the releases show that handling one
        // message does not swallow the next.
        hook.handle = [](const TMsg &msg) {
            return msg.message == platform::WM_LBUTTONDOWN;
        };

        if (doubleClick)
            QTest::mouseDClick(nest.Window(), Qt::LeftButton, {}, QPoint(70, 70));
        else
            QTest::mouseClick(nest.Window(), Qt::LeftButton, {}, QPoint(70, 70));

        // Each press reaches the hook once and then nothing at all, not even its window.
        QCOMPARE(hook.Of(platform::WM_LBUTTONDOWN).size(), doubleClick ? 2 : 1);
        QCOMPARE(window.Count(QEvent::MouseButtonPress), 0);
        // Qt reports the second press of a double click with this type, so counting plain presses
        // alone would miss it. The hook gets WM_LBUTTONDOWN for both, hence the 2 above.
        QCOMPARE(window.Count(QEvent::MouseButtonDblClick), 0);
        QCOMPARE(leaf.Count(QEvent::MouseButtonPress), 0);
        QCOMPARE(leaf.Count(QEvent::MouseButtonDblClick), 0);
        // The releases were not handled.
        QCOMPARE(window.Count(QEvent::MouseButtonRelease), doubleClick ? 2 : 1);
    }

    void keyReachesHookOnce() {
        Nest nest;
        // Exposure is not enough here: a widget holds the keyboard focus only while its window is
        // active.
        QVERIFY(QTest::qWaitForWindowActive(&nest.top));
        RecordingHook hook;

        QTest::keyClick(nest.Window(), Qt::Key_Escape);

        QCOMPARE(hook.Of(platform::WM_KEYDOWN).size(), 1);
        const TMsg key = hook.Of(platform::WM_KEYDOWN).constFirst();
        // The key went in at the window, yet the message names the widget with the focus.
        QCOMPARE(key.hwnd, nest.edit);
        QCOMPARE(key.wParam, platform::VK_ESCAPE);
        QCOMPARE(hook.Of(platform::WM_KEYUP).size(), 1);
    }

    void handledKeyReachesNoWidget() {
        Nest nest;
        QVERIFY(QTest::qWaitForWindowActive(&nest.top));
        RecordingHook hook;
        hook.handle = [](const TMsg &msg) {
            // wParam carries the key, not the typed character, so it is compared with a capital
            // 'A' although no Shift is held and the key would type "a".
            return msg.message == platform::WM_KEYDOWN && msg.wParam == 'A';
        };

        for (Qt::Key key : {Qt::Key_A, Qt::Key_B, Qt::Key_C})
            QTest::keyClick(nest.Window(), key);

        QCOMPARE(hook.Of(platform::WM_KEYDOWN).size(), 3);
        QCOMPARE(nest.edit->text(), QStringLiteral("bc"));
    }

    // What a modal loop or an open menu takes never passes the hook; afterwards input does.
    void modalLoopsAndMenusBypassHook() {
        Nest nest;
        QVERIFY(QTest::qWaitForWindowActive(&nest.top));
        RecordingHook hook;

        QDialog dialog(&nest.top);
        auto *button = new QWidget(&dialog);
        button->setGeometry(10, 10, 50, 20);
        dialog.resize(200, 100);
        // Queued before exec(), which blocks until the Esc sent in here rejects the dialog.
        Soon([&] {
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QTest::mouseClick(dialog.windowHandle(), Qt::RightButton, {}, QPoint(20, 20));
            // Esc closes the dialog; its release would come after the loop.
            QTest::keyPress(dialog.windowHandle(), Qt::Key_Escape);
        });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));

        QMenu menu(&nest.top);
        menu.addAction(QStringLiteral("One"));
        // Unlike exec(), popup() returns at once, so the menu's input can be sent from the test
        // body while the menu is open.
        menu.popup(nest.top.mapToGlobal(QPoint(10, 10)));
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        QTest::mouseMove(menu.windowHandle(), QPoint(5, 5));
        QTest::keyPress(menu.windowHandle(), Qt::Key_Escape);
        QTRY_VERIFY(!menu.isVisible());
        QVERIFY2(hook.seen.isEmpty(), "the hook saw input of a modal loop or a menu");

        // The same hook now records a press, which shows that the empty list above came from the
        // bypass and not from a hook that had stopped working.
        QTest::mouseClick(nest.Window(), Qt::LeftButton, {}, QPoint(70, 70));
        QCOMPARE(hook.Of(platform::WM_LBUTTONDOWN).size(), 1);
    }

    // A hook that fails drops the message and shows the error the platform's way.
    void failingHookShowsItsError() {
        Nest nest;
        QVERIFY(QTest::qWaitForWindowExposed(nest.Window()));
        EventSpy leaf(nest.leaf);
        RecordingHook hook;
        hook.handle = [](const TMsg &msg) -> bool {
            if (msg.message == platform::WM_LBUTTONDOWN)
                throw platform::Exception(QStringLiteral("The hook failed."));
            return false;
        };
        QString shown;
        QString title;
        // Has to be queued before the click: the error box runs its own loop inside mouseClick,
        // which returns only after this has read the box and accepted it.
        Soon([&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            shown = box->text();
            title = box->windowTitle();
            box->accept();
        });

        QTest::mouseClick(nest.Window(), Qt::LeftButton, {}, QPoint(70, 70));

        QCOMPARE(shown, QStringLiteral("The hook failed."));
        QCOMPARE(title, QString::fromUtf8(kTitle));
        // The exception leaves the hook before handled is set, and still the press goes no
        // further.
        QCOMPARE(leaf.Count(QEvent::MouseButtonPress), 0);
    }
};

KESTROW_TEST_MAIN(TestMessageHook)
#include "tst_message_hook.moc"
