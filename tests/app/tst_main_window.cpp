// SPDX-License-Identifier: GPL-3.0-or-later
// The main window before and after a movie is opened: the layout, OpenMovie and its player
// control, and a control that cannot be created.

#include "Unit1.h"
#include "beside.h"
#include "errors.h"
#include "modalanswerer.h"
#include "shownform.h"
#include "testmain.h"
#include "title.h"

#include <QAccessible>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QHelpEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QWindow>

namespace {

// Drags urls over the window's centre and drops them there, as a file manager does; returns
// whether the window took the drop.
bool Drop(TForm1 &form, const QList<QUrl> &urls) {
    QMimeData data;
    data.setUrls(urls);
    const QPoint at = form.rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &drop);
    return drop.isAccepted();
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { beside::PlacePlayerMovie(beside::TestDir()); }
    void init() { beside::RegisterRuntime(beside::TestDir(), beside::RealRuntime()); }

    void designSettings() {
        TForm1 form;
        QCOMPARE(form.size(), QSize(480, 286));
        QCOMPARE(form.windowTitle(), QString::fromUtf8(kTitle));
        QCOMPARE(form.SpeedButton1->text(), QStringLiteral("Open FLV file..."));
        QVERIFY(form.SpeedButton1->font().bold());
        QCOMPARE(form.SpeedButton1->size(), QSize(145, 41));
        QVERIFY(!form.SpeedButton1->icon().isNull());
        QVERIFY(!form.windowIcon().isNull());
        QCOMPARE(form.Timer1->interval(), 100);
        QVERIFY(form.Timer1->isActive());
        QVERIFY(!form.PlayerCreated);
        QVERIFY(!form.FlashPlayer);
    }

    void buttonStaysCentred_data() {
        QTest::addColumn<QSize>("client");
        QTest::addColumn<QPoint>("topLeft");
        QTest::newRow("design size") << QSize(480, 286) << QPoint(167, 122);
        QTest::newRow("odd size") << QSize(481, 287) << QPoint(168, 123);
        QTest::newRow("narrower than the button") << QSize(100, 286) << QPoint(-22, 122);
        // Truncation toward zero: -0.5 becomes 0, not -1.
        QTest::newRow("half a pixel short") << QSize(144, 40) << QPoint(0, 0);
        QTest::newRow("a pixel and a half short") << QSize(142, 38) << QPoint(-1, -1);
    }
    void buttonStaysCentred() {
        QFETCH(QSize, client);
        QFETCH(QPoint, topLeft);
        auto form = ShownForm();
        form->setMinimumSize(1, 1);
        form->resize(client);
        QTRY_COMPARE(form->size(), client);
        QCOMPARE(form->SpeedButton1->pos(), topLeft);
    }

    void openMovieTwice() {
        auto form = ShownForm();
        form->OpenMovie(beside::Fixture("red.flv").toStdString());
        QVERIFY(form->PlayerCreated);
        QVERIFY(form->FlashPlayer);
        QPointer<QWidget> first = form->FlashPlayer->Handle();
        QVERIFY(form->SpeedButton1->isHidden());
        QCOMPARE(form->windowTitle(), QStringLiteral("red.flv"));

        const std::string blue = beside::Fixture("blue.flv").toStdString();
        form->OpenMovie(blue);
        QVERIFY(first.isNull()); // the first control is gone before the second exists
        QWidget *control = form->FlashPlayer->Handle();
        QCOMPARE(control->parentWidget(), form.get());
        QCOMPARE(control->geometry(), form->rect());
        QVERIFY(control->isVisible());
        QCOMPARE(form->CurrentMovie, blue);
        QCOMPARE(form->windowTitle(), QStringLiteral("blue.flv"));
        QCOMPARE(form->focusWidget(), control);
    }

    void controlFollowsTheWindow() {
        auto form = ShownForm();
        form->OpenMovie(beside::Fixture("red.flv").toStdString());
        for (const QSize size : {QSize(640, 360), QSize(200, 120), QSize(481, 287)}) {
            form->resize(size);
            QTRY_COMPARE(form->FlashPlayer->Handle()->size(), size);
            QCOMPARE(form->FlashPlayer->Width(), size.width());
            QCOMPARE(form->FlashPlayer->Height(), size.height());
        }
    }

    // The caption is the file's name as it is: "[*]" is no unsaved-changes mark here, and a
    // name that is not UTF-8 shows as Qt shows file names.
    void captionIsTheNameAsItIs_data() {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QString>("caption");
        QTest::newRow("window-modified placeholder") << QByteArray("/v/a[*]b.flv") << "a[*]b.flv";
        QTest::newRow("two placeholders") << QByteArray("/v/[*][*].flv") << "[*][*].flv";
        QTest::newRow("latin-1") << QByteArray("/v/caf\xe9.flv")
                                 << QFile::decodeName("caf\xe9.flv");
    }
    void captionIsTheNameAsItIs() {
        QFETCH(QByteArray, path);
        QFETCH(QString, caption);
        beside::RegisterRuntime(beside::TestDir(), beside::TestModule("version_000a0000"));
        auto form = ShownForm();
        form->OpenMovie(path.toStdString());
        QCOMPARE(form->windowHandle()->title(), caption);
    }

    // What the control is told, read back from a control module that notes it.
    void urlAndPlayCallsReachTheControl() {
        beside::RegisterRuntime(beside::TestDir(), beside::TestModule("version_000a0000"));
        auto form = ShownForm();
        form->OpenMovie("/v/what? #1/a&b\\c.flv");
        QWidget *control = form->FlashPlayer->Handle();
        QCOMPARE(control->property("loadedUrl").toString(),
                 "file://" + beside::TestDir() +
                     "/play.swf?file=file:///v/what%3F%20%231/a%26b%5Cc.flv&autostart=true");
        // Opening told it to play once; every size change after that tells it again.
        QCOMPARE(control->property("playCalls").toInt(), 1);
        int calls = 1;
        for (const QSize size : {QSize(640, 360), QSize(200, 120), QSize(481, 287)}) {
            form->resize(size);
            QTRY_COMPARE(control->size(), size);
            QCOMPARE(control->property("playCalls").toInt(), ++calls);
        }
    }

    // An ordinary framed button, reached from the keyboard while it shows: with Ctrl+O, which
    // its tooltip names, and with Tab, then Space presses it.
    void openButtonFromTheKeyboard() {
        auto form = ShownForm();
        QVERIFY(!form->SpeedButton1->autoRaise());
        ModalAnswerer<QFileDialog> closer([](QFileDialog &dialog) { dialog.reject(); });
        // The shortcut presses the button at once; the click and the dialog follow.
        QTest::keyClick(form->windowHandle(), Qt::Key_O, Qt::ControlModifier);
        QVERIFY(form->SpeedButton1->isDown());
        QTRY_COMPARE(closer.answered(), 1);

        const QPoint middle = form->SpeedButton1->rect().center();
        QHelpEvent help(QEvent::ToolTip, middle, form->SpeedButton1->mapToGlobal(middle));
        QApplication::sendEvent(form->SpeedButton1, &help);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QStringLiteral("Open an FLV file (Ctrl+O)"));
        QToolTip::hideText();

        // Active again once the dialog is gone, as a window manager makes it.
        const auto activated = [&] {
            form->activateWindow();
            return QTest::qWaitForWindowActive(form.get());
        };
        QVERIFY(activated());
        QTest::keyClick(form->windowHandle(), Qt::Key_Tab);
        QCOMPARE(form->focusWidget(), form->SpeedButton1);
        QTest::keyClick(form->windowHandle(), Qt::Key_Space);
        QTRY_COMPARE(closer.answered(), 2);

        // Once a movie is open the button is gone, and so is its shortcut.
        beside::RegisterRuntime(beside::TestDir(), beside::TestModule("version_000a0000"));
        form->OpenMovie(beside::Fixture("red.flv").toStdString());
        QVERIFY(activated());
        QTest::keyClick(form->windowHandle(), Qt::Key_O, Qt::ControlModifier);
        QVERIFY(!form->SpeedButton1->isDown());
        QCOMPARE(closer.answered(), 2);
    }

    // The focus target passes the focus on and is nothing else: once a movie is open, Tab keeps
    // the focus on the player, and assistive technology finds no "Button1" anywhere.
    void focusTargetStaysUnseen() {
        beside::RegisterRuntime(beside::TestDir(), beside::TestModule("version_000a0000"));
        auto form = ShownForm();
        form->OpenMovie(beside::Fixture("red.flv").toStdString());
        QWidget *control = form->FlashPlayer->Handle();
        control->setFocusPolicy(Qt::StrongFocus);   // as the real player's is
        form->resize(form->size() + QSize(10, 10)); // the layout passes the focus once more
        QTRY_COMPARE(QApplication::focusWidget(), control);
        QTest::keyClick(form->windowHandle(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), control);
        QTest::keyClick(form->windowHandle(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), control);

        // Not there at all, not even as an invisible object: some screen readers read those.
        QList<QAccessibleInterface *> pending{QAccessible::queryAccessibleInterface(form.get())};
        QStringList shown;
        while (!pending.isEmpty()) {
            QAccessibleInterface *node = pending.takeFirst();
            QVERIFY(node);
            QVERIFY(node->object() != form->Button1);
            shown.append(node->text(QAccessible::Name));
            for (int i = 0; i < node->childCount(); ++i) {
                pending.append(node->child(i));
                QCOMPARE(node->indexOfChild(node->child(i)), i);
            }
        }
        QVERIFY2(shown.contains(QStringLiteral("Open FLV file...")), qPrintable(shown.join(u',')));
        QVERIFY2(!shown.contains(QStringLiteral("Button1")), qPrintable(shown.join(u',')));
    }

    // Files dropped on the window before a movie is open: one local file opens as the open
    // dialog's would; several, or one that is not on this computer, are refused with the
    // program's failure message. Once a movie is open, drops are not taken.
    void dropsOpenOneLocalFile_data() {
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::addColumn<bool>("opens");
        const QUrl red = QUrl::fromLocalFile(beside::Fixture("red.flv"));
        const QUrl blue = QUrl::fromLocalFile(beside::Fixture("blue.flv"));
        QTest::newRow("one local file") << QList<QUrl>{red} << true;
        QTest::newRow("two local files") << QList<QUrl>{red, blue} << false;
        QTest::newRow("a web address")
            << QList<QUrl>{QUrl(QStringLiteral("https://example.org/red.flv"))} << false;
    }
    void dropsOpenOneLocalFile() {
        QFETCH(QList<QUrl>, urls);
        QFETCH(bool, opens);
        beside::RegisterRuntime(beside::TestDir(), beside::TestModule("version_000a0000"));
        auto form = ShownForm();
        QStringList messages;
        ModalAnswerer<QMessageBox> answerer([&](QMessageBox &box) {
            QCOMPARE(box.icon(), QMessageBox::Critical);
            messages.append(box.text());
            box.accept();
        });
        QCOMPARE(Drop(*form, urls), true);
        if (opens) {
            QTRY_VERIFY(form->PlayerCreated);
            QCOMPARE(form->CurrentMovie, urls.constFirst().toLocalFile().toStdString());
            QVERIFY(form->FlashPlayer);
            QVERIFY(!form->SpeedButton1->isVisible());
        } else {
            QTRY_COMPARE(messages.size(), 1);
            QVERIFY(!form->PlayerCreated);
            QVERIFY(form->SpeedButton1->isVisible());
        }

        // Playing, the window takes no more drops.
        form->OpenMovie(beside::Fixture("blue.flv").toStdString());
        QCOMPARE(Drop(*form, {QUrl::fromLocalFile(beside::Fixture("red.flv"))}), false);
        QTest::qWait(0);
        QCOMPARE(form->CurrentMovie, beside::Fixture("blue.flv").toStdString());
        QCOMPARE(messages.size(), opens ? 0 : 1);
    }

    void controlThatCannotBeCreated() {
        beside::RegisterRuntime(beside::TestDir(), QString());
        auto form = ShownForm();
        try {
            form->OpenMovie(beside::Fixture("red.flv").toStdString());
            QFAIL("opening a movie without a player runtime succeeded");
        } catch (const platform::EOleSysError &error) {
            QCOMPARE(error.Message(), QStringLiteral("Class not registered"));
            QCOMPARE(error.ErrorCode(), platform::EOleSysError::ClassNotRegistered);
        }
        // The window holds no control, and the layout and a new resize know it.
        QVERIFY(form->PlayerCreated);
        QVERIFY(!form->FlashPlayer);
        QCOMPARE(form->windowTitle(), QString::fromUtf8(kTitle));
        form->resize(300, 200);
        QTRY_COMPARE(form->size(), QSize(300, 200));

        // Once a runtime is there, the next open works.
        beside::RegisterRuntime(beside::TestDir(), beside::RealRuntime());
        form->OpenMovie(beside::Fixture("red.flv").toStdString());
        QVERIFY(form->FlashPlayer);
        QCOMPARE(form->FlashPlayer->Handle()->size(), QSize(300, 200));
    }
};

KESTROW_TEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
