// SPDX-License-Identifier: GPL-3.0-or-later
// The runtime as the host meets it: the built module, loaded by path, reached only through
// its entry point and the control contract.

#include "beside.h"
#include "olecontrol.h"

#include <QAccessible>
#include <QLibrary>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <memory>

namespace {

using beside::kPlayerClassId;

// How long a loaded machine may take to show the first frame.
constexpr int kPlayBound = 10000;

// Only 9 selects the version-9 test module; any other number gets the real runtime.
QString ModulePath(int major) {
    return major == 9 ? beside::Version9Runtime() : beside::RealRuntime();
}

// Loads the module and looks up its one exported symbol. A module that cannot be loaded aborts the
// whole run through qFatal, while a missing symbol comes back as null, which servesOnlyItsClass
// checks.
platform::CreateControlFn EntryPoint(int major) {
    QLibrary library(ModulePath(major));
    // Set before load() so that the module stays mapped for the rest of the process: the returned
    // pointer and the code of live controls outlast this local QLibrary.
    library.setLoadHints(QLibrary::PreventUnloadHint);
    if (!library.load())
        qFatal("%s", qPrintable(library.errorString()));
    return reinterpret_cast<platform::CreateControlFn>(
        library.resolve(platform::kCreateControlSymbol));
}

using Control = std::unique_ptr<platform::OleControl>;

} // namespace

// Each test declares its owner before its control, so the control is destroyed first, while its
// parent window still exists.
class TestModule : public QObject {
    Q_OBJECT

private slots:
    void servesOnlyItsClass() {
        const platform::CreateControlFn create = EntryPoint(10);
        QVERIFY(create);
        QWidget owner;
        QVERIFY(Control(create(kPlayerClassId, &owner)));
        // The class id is matched without regard to case.
        QVERIFY(Control(create(QByteArray(kPlayerClassId).toLower().constData(), &owner)));
        QByteArray another(kPlayerClassId);
        // Changes the last character but one, '0' to '1' and anything else to '0', so the id keeps
        // its length but differs from the real one in any case.
        another[another.size() - 2] = another.at(another.size() - 2) == '0' ? '1' : '0';
        QVERIFY(!Control(create(another.constData(), &owner)));
        QVERIFY(!Control(create("", &owner)));
        QVERIFY(!Control(create(nullptr, &owner)));
    }

    void reportsItsBuildVersion_data() {
        QTest::addColumn<int>("major");
        QTest::newRow("the real runtime") << 10;
        QTest::newRow("the version-9 test module") << 9;
    }
    void reportsItsBuildVersion() {
        QFETCH(int, major);
        QWidget owner;
        Control control(EntryPoint(major)(kPlayerClassId, &owner));
        const platform::InvokeResult result = control->invoke("FlashVersion", {});
        QVERIFY(!result.failed());
        // The type is checked apart from the value because toInt() would also convert a text or a
        // double.
        QCOMPARE(result.value.typeId(), QMetaType::Int);
        // The major version sits above the low 16 bits: 10 gives 655360 and 9 gives 589824.
        QCOMPARE(result.value.toInt(), major << 16);
    }

    void refusesBadCalls_data() {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QVariantList>("args");
        QTest::newRow("unknown member") << "StopPlay" << QVariantList{};
        QTest::newRow("version with an argument") << "FlashVersion" << QVariantList{1};
        QTest::newRow("load without url") << "LoadMovie" << QVariantList{0};
        // The text "0" would convert to layer 0, so this row shows that the argument's type
        // counts, not just its value.
        QTest::newRow("load with a text layer") << "LoadMovie" << QVariantList{"0", "file:///x"};
        QTest::newRow("load with a number url") << "LoadMovie" << QVariantList{0, 5};
        QTest::newRow("load into layer 1") << "LoadMovie" << QVariantList{1, "file:///x"};
        QTest::newRow("play with an argument") << "Play" << QVariantList{true};
    }
    // A refused call must fail, carry an error text and leave the value invalid, all three
    // together.
    void refusesBadCalls() {
        QFETCH(QString, member);
        QFETCH(QVariantList, args);
        QWidget owner;
        Control control(EntryPoint(10)(kPlayerClassId, &owner));
        const platform::InvokeResult result = control->invoke(member.toStdString(), args);
        QVERIFY(result.failed());
        QVERIFY(!result.error.isEmpty());
        QVERIFY(!result.value.isValid());
    }

    void windowIsOneHiddenChildOfTheOwner() {
        QWidget owner;
        // Shown before the control is created: under a hidden owner the child would be invisible
        // anyway, and the visibility check below would prove nothing.
        owner.show();
        Control control(EntryPoint(10)(kPlayerClassId, &owner));
        QPointer<QWidget> window = control->window();
        QVERIFY(window);
        QCOMPARE(window->parentWidget(), &owner);
        QVERIFY(!window->isVisible());
        QCOMPARE(window->focusPolicy(), Qt::StrongFocus);
        QVERIFY(window->findChildren<QWidget *>().isEmpty());
        // Creating it started no engine and loaded nothing: Play is harmless.
        QVERIFY(!control->invoke("Play", {}).failed());
        // The owner is still alive here, so the cleared QPointer shows that the control itself
        // deletes its window.
        control.reset();
        QVERIFY(!window);
    }

    void playsThroughTheModule() {
        QWidget owner;
        owner.resize(480, 286);
        Control control(EntryPoint(10)(kPlayerClassId, &owner));
        QWidget *window = control->window();
        window->resize(480, 286);
        owner.show();
        window->show();
        const QString url = QStringLiteral("file://" KESTROW_SOURCE_DIR "/resources/play.swf"
                                           "?file=file://" KESTROW_FIXTURES "/red.flv"
                                           "&autostart=true");
        QVERIFY(!control->invoke("LoadMovie", {0, url}).failed());
        // LoadMovie returns before a frame is there, so a fresh grab is polled. The point (240,
        // 130) is the middle of the 480-pixel width.
        QTRY_COMPARE_GT_WITH_TIMEOUT(qRed(window->grab().toImage().pixel(240, 130)), 200,
                                     kPlayBound);
        // A screen reader is told the file's name, and what cannot be played.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(window);
        QCOMPARE(accessible->text(QAccessible::Description), QString("red.flv"));

        // A problem shows in the control and is named there; the call itself succeeds.
        const QString missing = QStringLiteral("file://" KESTROW_SOURCE_DIR "/resources/play.swf"
                                               "?file=file:///nowhere/gone.flv");
        // The same control is loaded a second time, so the message has to replace a movie that was
        // playing.
        QVERIFY(!control->invoke("LoadMovie", {0, missing}).failed());
        QTRY_COMPARE_WITH_TIMEOUT(
            accessible->child(accessible->childCount() - 1)->text(QAccessible::Name),
            "Cannot play \"gone.flv\": the file does not exist.", kPlayBound);
    }
};

// Widgets need a QApplication, which this macro creates before it runs the slots.
QTEST_MAIN(TestModule)
#include "tst_module.moc"
