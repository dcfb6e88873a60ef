// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's input filter, driven through the window as the window system drives it:
// the full-screen hot spot, right presses, Esc, before and after the first movie, a control
// that could not be made, and the pointer that hides in full screen.

#include "Unit1.h"
#include "beside.h"
#include "errors.h"
#include "eventspy.h"
#include "modalanswerer.h"
#include "shownform.h"
#include "testmain.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

using platform::TMsg;

namespace {

// How long a loaded machine may take to switch the window to full screen and back.
constexpr int kSwitchBound = 10000;

// Counts the messages that pass the form's hook, which stays in charge of them.
class HookCounter {
public:
    HookCounter() {
        auto *app = platform::Application::Instance();
        inner_ = app->OnMessage();
        app->SetOnMessage([this](TMsg &msg, bool &handled) {
            ++counts_[msg.message];
            inner_(msg, handled);
        });
    }
    ~HookCounter() { platform::Application::Instance()->SetOnMessage(inner_); }
    int Count(std::uint32_t message) const { return counts_.value(message); }

private:
    platform::Application::MessageHook inner_;
    QHash<std::uint32_t, int> counts_;
};

std::unique_ptr<TForm1> FormPlayingRed() {
    auto form = ShownForm();
    form->OpenMovie(beside::Fixture("red.flv").toStdString());
    return form;
}

// The middle of the full-screen button of the form's control.
QPoint HotSpot(const TForm1 &form) {
    return QPoint(form.FlashPlayer->Width() - 45, form.FlashPlayer->Height() - 11);
}

void Click(QWidget &window, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(window.windowHandle(), button, {}, at);
}

void WaitFullScreen(const TForm1 &form) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QTRY_COMPARE_WITH_TIMEOUT(form.frameGeometry(), screen, kSwitchBound);
    QTRY_COMPARE_WITH_TIMEOUT(form.FlashPlayer->Handle()->size(), screen.size(), kSwitchBound);
}

} // namespace

class TestInputFilter : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { beside::PlacePlayerMovie(beside::TestDir()); }
    void init() { beside::RegisterRuntime(beside::TestDir(), beside::RealRuntime()); }

    void hotSpot_data() {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<bool>("switches");
        QTest::newRow("distances 53 and 19") << QPoint(427, 267) << true;
        QTest::newRow("distances 36 and 3") << QPoint(444, 283) << true;
        QTest::newRow("one left of it") << QPoint(426, 267) << false;
        QTest::newRow("one right of it") << QPoint(445, 283) << false;
        QTest::newRow("one above it") << QPoint(427, 266) << false;
        QTest::newRow("one below it") << QPoint(444, 284) << false;
    }
    void hotSpot() {
        QFETCH(QPoint, at);
        QFETCH(bool, switches);
        auto form = FormPlayingRed();
        QCOMPARE(form->FlashPlayer->Width(), 480);
        QCOMPARE(form->FlashPlayer->Height(), 286);
        QPointer<QWidget> control = form->FlashPlayer->Handle();
        EventSpy atControl(control);
        HookCounter hook;

        Click(*form, at);

        QCOMPARE(hook.Count(platform::WM_LBUTTONDOWN), 1);
        QCOMPARE(form->IsFullScreen, switches);
        if (switches) {
            // Swallowed, and the movie starts again in a fresh control.
            QCOMPARE(atControl.Count(QEvent::MouseButtonPress), 0);
            QVERIFY(control.isNull());
            QVERIFY(form->FlashPlayer);
            QCOMPARE(form->focusWidget(), form->FlashPlayer->Handle());
        } else {
            QCOMPARE(atControl.Count(QEvent::MouseButtonPress), 1);
            QCOMPARE(form->FlashPlayer->Handle(), control.data());
        }
    }

    // Full screen covers the primary screen; the button, still under the hot spot, and Esc
    // each bring the window back to the outer bounds it had.
    void switchBackRestoresTheWindow_data() {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("full-screen button") << false;
        QTest::newRow("Esc") << true;
    }
    void switchBackRestoresTheWindow() {
        QFETCH(bool, byEscape);
        auto form = FormPlayingRed();
        form->move(40, 30);
        QTRY_COMPARE(form->frameGeometry().topLeft(), QPoint(40, 30));
        const QRect outer = form->frameGeometry();
        const QRect client = form->geometry();

        Click(*form, HotSpot(*form));
        QVERIFY(form->IsFullScreen);
        QCOMPARE(form->Bounds.Saved(), outer);
        QVERIFY(form->windowState() & Qt::WindowFullScreen);
        WaitFullScreen(*form);

        QPointer<QWidget> fullScreenControl = form->FlashPlayer->Handle();
        EventSpy window(form->windowHandle());
        if (byEscape)
            QTest::keyClick(form->windowHandle(), Qt::Key_Escape);
        else
            Click(*form, HotSpot(*form));

        QVERIFY(!form->IsFullScreen);
        QCOMPARE(window.Keys(Qt::Key_Escape), 0);
        QCOMPARE(window.Count(QEvent::MouseButtonPress), 0);
        QVERIFY(fullScreenControl.isNull());
        QVERIFY(!(form->windowState() & Qt::WindowFullScreen));
        QTRY_COMPARE(form->frameGeometry(), outer);
        QTRY_COMPARE(form->geometry(), client);
        QTRY_COMPARE(form->FlashPlayer->Handle()->size(), client.size());
    }

    void hotSpotOnAnotherWindow() {
        auto form = FormPlayingRed();
        QWidget other;
        other.resize(480, 286);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        EventSpy atOther(&other);

        Click(other, QPoint(427, 267));

        QVERIFY(!form->IsFullScreen);
        QCOMPARE(atOther.Count(QEvent::MouseButtonPress), 1);
    }

    void nothingFilteredBeforeTheFirstMovie() {
        auto form = ShownForm();
        form->SpeedButton1->setFocus();
        EventSpy atForm(form.get());
        EventSpy focused(form->SpeedButton1);

        Click(*form, QPoint(10, 10), Qt::RightButton);
        Click(*form, QPoint(427, 267));
        QTest::keyClick(form->windowHandle(), Qt::Key_Escape);

        QCOMPARE(atForm.Count(QEvent::MouseButtonPress), 2);
        QCOMPARE(focused.Keys(Qt::Key_Escape), 1);
        QVERIFY(!form->IsFullScreen);
    }

    // After the first movie a right press is swallowed wherever it is aimed, so the control
    // never opens its menu. The release passes the hook to its window, which gives it to no
    // widget, as none had the press.
    void rightPressSwallowed() {
        auto form = FormPlayingRed();
        QWidget other;
        other.resize(200, 100);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        EventSpy atControl(form->FlashPlayer->Handle());
        EventSpy atWindow(form->windowHandle());
        EventSpy atOther(other.windowHandle());

        Click(*form, QPoint(240, 120), Qt::RightButton);
        Click(other, QPoint(50, 50), Qt::RightButton);

        QCOMPARE(atControl.Count(QEvent::MouseButtonPress), 0);
        QCOMPARE(atWindow.Count(QEvent::MouseButtonPress), 0);
        QCOMPARE(atWindow.Count(QEvent::MouseButtonRelease), 1);
        QCOMPARE(atOther.Count(QEvent::MouseButtonPress), 0);
        QCOMPARE(atOther.Count(QEvent::MouseButtonRelease), 1);
        QVERIFY(!QApplication::activePopupWidget());
    }

    void escapeInNormalModeReachesTheFocus() {
        auto form = FormPlayingRed();
        QCOMPARE(form->focusWidget(), form->FlashPlayer->Handle());
        EventSpy atControl(form->FlashPlayer->Handle());

        QTest::keyClick(form->windowHandle(), Qt::Key_Escape);

        QCOMPARE(atControl.Keys(Qt::Key_Escape), 1);
        QVERIFY(!form->IsFullScreen);
    }

    // With no control (its creation failed) the hook touches none: clicks at the hot spot's
    // place are ordinary clicks, and right presses are still swallowed.
    void noControlLeavesTheHookHarmless() {
        beside::RegisterRuntime(beside::TestDir(), QString());
        auto form = ShownForm();
        QVERIFY_THROWS_EXCEPTION(platform::EOleSysError,
                                 form->OpenMovie(beside::Fixture("red.flv").toStdString()));
        QVERIFY(form->PlayerCreated);
        QVERIFY(!form->FlashPlayer);
        EventSpy atForm(form.get());

        Click(*form, QPoint(427, 267));
        Click(*form, QPoint(10, 10), Qt::RightButton);

        QVERIFY(!form->IsFullScreen);
        QCOMPARE(atForm.Count(QEvent::MouseButtonPress), 1);
    }

    // A switch whose new control cannot be made shows the error; the mode has changed, and Esc
    // still leaves full screen.
    void switchWithoutControl() {
        auto form = FormPlayingRed();
        const QRect outer = form->frameGeometry();
        beside::RegisterRuntime(beside::TestDir(), QString());
        QString shown;
        ModalAnswerer<QMessageBox> closer([&](QMessageBox &box) {
            shown = box.text();
            box.accept();
        });

        Click(*form, HotSpot(*form));
        QCOMPARE(shown, QStringLiteral("Class not registered"));
        QVERIFY(form->IsFullScreen);
        QVERIFY(!form->FlashPlayer);

        shown.clear();
        QTest::keyClick(form->windowHandle(), Qt::Key_Escape);
        QCOMPARE(shown, QStringLiteral("Class not registered"));
        QVERIFY(!form->IsFullScreen);
        QTRY_COMPARE(form->frameGeometry(), outer);
    }

    // In full screen the pointer hides once it rests and shows again when it moves; the hook
    // still sees each move once.
    void pointerHidesWhileResting() {
        auto form = FormPlayingRed();
        Click(*form, HotSpot(*form));
        WaitFullScreen(*form);
        QTRY_COMPARE_WITH_TIMEOUT(form->cursor().shape(), Qt::BlankCursor, kSwitchBound);

        HookCounter hook;
        QTest::mouseMove(form->windowHandle(), QPoint(300, 200));
        QCOMPARE(hook.Count(platform::WM_MOUSEMOVE), 1);
        QCOMPARE(form->cursor().shape(), Qt::ArrowCursor);
        QTRY_COMPARE_WITH_TIMEOUT(form->cursor().shape(), Qt::BlankCursor, kSwitchBound);

        QTest::keyClick(form->windowHandle(), Qt::Key_Escape);
        QCOMPARE(form->cursor().shape(), Qt::ArrowCursor);
    }
};

KESTROW_TEST_MAIN(TestInputFilter)
#include "tst_input_filter.moc"
