// SPDX-License-Identifier: GPL-3.0-or-later
// What the file info window says of a file: the reader (libavformat, and our own reader of the
// FLV metadata) on fixtures of each kind, and on files that are cut short, foreign or missing,
// which read as a clear line and never a crash; the window reads away from the GUI thread and
// copies its text whole.

#include "beside.h"
#include "media/filefacts.h"
#include "playerrig.h"
#include "ui/fileinfotext.h"
#include "ui/fileinfowindow.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A copy of the first bytes of a fixture, as a download or a copy cut short leaves it.
QString CutCopy(const QTemporaryDir &dir, const char *fixture, qint64 bytes) {
    // An empty path stands for failure: the callers pass it on unchanged, and describesTheFile
    // stops on it before anything is read.
    QFile whole(beside::Fixture(fixture));
    if (!whole.open(QIODevice::ReadOnly))
        return {};
    // The name depends on the fixture alone, so "half:described.flv" and "head:described.flv" both
    // land in cut-described.flv. Opening with WriteOnly truncates, so the later cut replaces the
    // earlier one; a row has to finish reading its copy before the next row is prepared.
    const QString path = dir.filePath(QStringLiteral("cut-") + QString::fromLatin1(fixture));
    QFile cut(path);
    // Comparing with the smaller of the two sizes lets a fixture shorter than the cut pass as a
    // whole copy: 300 bytes asked of a 200-byte file must write 200. A short read or write gives a
    // different count and fails.
    if (!cut.open(QIODevice::WriteOnly) ||
        cut.write(whole.read(bytes)) != qMin(bytes, whole.size()))
        return {};
    // Both files close as they go out of scope here, which flushes the copy to disk before the
    // caller opens it by path.
    return path;
}

// Runs the reader and the text maker directly, with no window or thread. The display name is
// fixed, so the first line is the same whatever file is read.
QString Describe(const QString &path) {
    return runtime::FileInfoText(QStringLiteral("clip"),
                                 runtime::ReadFileFacts(QFile::encodeName(path)));
}

} // namespace

// The table-driven test checks the wording through Describe; the tests after it check the window
// by itself, and then the window as the player control opens and owns it.
class TestFileInfo : public QObject {
    Q_OBJECT

private:
    // Lives as long as the test object, so cut copies stay readable across rows, and the folder
    // with all in it is removed at the end.
    QTemporaryDir dir_;

    // A fixture by name, or a file made from one: "half:NAME" its first half, "head:NAME" its
    // first 300 bytes, which end inside its metadata; "missing" a name with no file.
    QString FileOf(const QString &given) {
        // Takes what follows the last colon, or the whole string when there is none:
        // "half:described.flv" and "described.flv" both give "described.flv".
        const QByteArray name = given.section(u':', -1).toLatin1();
        if (given.startsWith(QLatin1String("half:"))) {
            // Opened nowhere here: QFile gives the size of a closed file too. The division rounds
            // down, so 1001 bytes would be cut to 500.
            QFile whole(beside::Fixture(name.constData()));
            return CutCopy(dir_, name.constData(), whole.size() / 2);
        }
        if (given.startsWith(QLatin1String("head:")))
            return CutCopy(dir_, name.constData(), 300);
        // Nothing creates this name in the folder, so the path is well formed but leads to no
        // file.
        if (given == QLatin1String("missing"))
            return dir_.filePath(QStringLiteral("no such clip.flv"));
        // The temporary folder itself serves, as a path that exists and is not a file.
        if (given == QLatin1String("folder"))
            return dir_.path();
        return beside::Fixture(name.constData());
    }

private slots:
    void describesTheFile_data() {
        QTest::addColumn<QString>("file");
        // Compared by equality, so the two leading spaces of an indented line are part of what is
        // expected.
        QTest::addColumn<QStringList>("lines");  // lines the text has, each whole
        // Searched for as plain substrings with case counting: "Cannot read" does not match "The
        // rest cannot be read".
        QTest::addColumn<QStringList>("absent"); // words the text does not have

        QTest::newRow("H.264 and AAC with its metadata")
            << "described.flv"
            << QStringList{
                   "Container: FLV (Flash Video)",
                   "Duration: 0:03 (3.023 s)",
                   "Video: H.264 / AVC / MPEG-4 AVC / MPEG-4 part 10, Constrained Baseline",
                   "  Size: 320 \u00d7 240",
                   "  Frame rate: 25 fps",
                   "Audio: AAC (Advanced Audio Coding), LC",
                   "  Sample rate: 44100 Hz",
                   "  Channels: 1 (mono)",
                   "Metadata (onMetaData):",
                   "  Written by: Kestrow tests (metadatacreator)",
                   "  Created: Mon Jan 01 12:00:00 2024 (creationdate)",
                   "  Keyframe index: 3 keyframes, from 0:00 to 0:02",
                   "  kestrowfixture: described",
                   "  width: 320",
               }
            << QStringList{"Cannot read", "cut short"};
        QTest::newRow("sound alone")
            << "audio_only.flv"
            << QStringList{"Audio: MP3 (MPEG audio layer 3)", "  Sample rate: 44100 Hz",
                           "  Channels: 1 (mono)", "  Keyframe index: none"}
            << QStringList{"Video:", "Cannot read"};
        // The metadata line is expected here in place of the section, so the words ruled out are
        // those of entries the section would list.
        QTest::newRow("no metadata")
            << "no_metadata.flv"
            << QStringList{"Video: FLV / Sorenson Spark / Sorenson H.263 (Flash Video)",
                           "  Size: 320 \u00d7 240", "The file carries no metadata (onMetaData)."}
            << QStringList{"Written by", "Keyframe index", "Cannot read"};
        QTest::newRow("MP4, with its own tags")
            << "pattern.mp4"
            << QStringList{"Container: QuickTime / MOV", "  Size: 320 \u00d7 240",
                           "Tags:", "  major_brand: isom"}
            << QStringList{"onMetaData", "Cannot read"};
        QTest::newRow("cut in half")
            << "half:described.flv"
            << QStringList{"Video: H.264 / AVC / MPEG-4 AVC / MPEG-4 part 10, Constrained Baseline",
                           "  Written by: Kestrow tests (metadatacreator)"}
            << QStringList{"Cannot read"};
        QTest::newRow("cut inside its metadata")
            << "head:described.flv"
            << QStringList{"  The rest cannot be read: the metadata is cut short."}
            << QStringList{"Video:"};
        // The line for a file without metadata also contains "onMetaData", so ruling the word out
        // means an unreadable file gets neither the section nor that line.
        QTest::newRow("a text file named .flv")
            << "not_video.flv"
            << QStringList{"Cannot read the file: it is neither an FLV nor an MP4 file."}
            << QStringList{"Container:", "onMetaData"};
        QTest::newRow("a playlist named .flv, never followed")
            << "playlist.flv"
            << QStringList{"Cannot read the file: it is neither an FLV nor an MP4 file."}
            << QStringList{"Container:", "Video:"};
        QTest::newRow("no such file")
            << "missing" << QStringList{"Cannot read the file: the file does not exist."}
            << QStringList{"Size:"};
        QTest::newRow("a folder")
            << "folder" << QStringList{"Cannot read the file: it is a folder, not a file."}
            << QStringList{"Size:"};
    }
    void describesTheFile() {
        QFETCH(QString, file);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, absent);
        const QString path = FileOf(file);
        // Catches a cut copy that could not be made, which would otherwise show up as a puzzling
        // mismatch in the text.
        QVERIFY(!path.isEmpty());
        const QString text = Describe(path);
        // Split so that each expected line must match from end to end: "  width: 320" is not
        // satisfied by "  width: 3200".
        const QStringList shown = text.split(u'\n');
        QCOMPARE(shown.value(0), QStringLiteral("File: clip"));
        for (const QString &line : lines)
            QVERIFY2(shown.contains(line),
                     qPrintable(line + QStringLiteral("\n-- not in --\n") + text));
        for (const QString &word : absent)
            QVERIFY2(!text.contains(word),
                     qPrintable(word + QStringLiteral("\n-- in --\n") + text));
    }
    // The window says it is reading until the file has been read, then what it is, in a text a
    // screen reader reads and the Copy button, or select-all and Ctrl+C, copies whole.
    void windowReadsTheFileAndCopiesItsText() {
        runtime::FileInfoWindow window(nullptr);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Connected before the file is asked for, so the report of the finished read cannot be
        // missed.
        QSignalSpy shown(&window, &runtime::FileInfoWindow::shown);
        window.showFile(QFile::encodeName(beside::Fixture("described.flv")),
                        QStringLiteral("described.flv"));
        // Checked before the event loop runs again, while the result of the read has had no chance
        // to reach the window.
        QCOMPARE(window.text(), QStringLiteral("Reading \u201cdescribed.flv\u201d\u2026"));
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, kAnswerBound);
        const QString text = window.text();
        // The newlines on both sides make this a whole-line match within the joined text.
        QVERIFY2(text.contains(QStringLiteral("\n  Size: 320 \u00d7 240\n")), qPrintable(text));
        QVERIFY(window.windowTitle().contains(QLatin1String("described.flv")));

        auto *edit = window.findChild<QPlainTextEdit *>();
        QVERIFY(edit);
        QAccessibleInterface *readable = QAccessible::queryAccessibleInterface(edit);
        QVERIFY(readable && readable->textInterface());
        QCOMPARE(readable->text(QAccessible::Name), QStringLiteral("File information"));
        QVERIFY(readable->state().readOnly);
        QAccessibleTextInterface *lines = readable->textInterface();
        // The range covers every character the accessible interface counts, so text missing or
        // altered for a screen reader fails here.
        QCOMPARE(lines->text(0, lines->characterCount()), text);

        QClipboard *clipboard = QGuiApplication::clipboard();
        // Emptied first, so that text already on the clipboard cannot pass for the button's work;
        // it is emptied again before the keyboard copy for the same reason.
        clipboard->clear();
        QPushButton *copy = nullptr;
        // The ampersand marking a button's shortcut letter is stripped, so "&Copy" matches "Copy".
        // If no button matches, the pointer stays null and the next check fails.
        for (QPushButton *button : window.findChildren<QPushButton *>())
            if (button->text().remove(u'&') == QLatin1String("Copy"))
                copy = button;
        QVERIFY(copy && copy->isEnabled());
        QTest::mouseClick(copy, Qt::LeftButton);
        QCOMPARE(clipboard->text(), text);

        clipboard->clear();
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboard->text(), text);
    }

    // A file asked for while another is still being read replaces it: the window ends up
    // telling of the later one.
    void aLaterFileReplacesAReadUnderWay() {
        runtime::FileInfoWindow window(nullptr);
        QSignalSpy shown(&window, &runtime::FileInfoWindow::shown);
        window.showFile(QFile::encodeName(beside::Fixture("moving.flv")), QStringLiteral("moving"));
        // Follows in the same turn of the event loop, so no result of the first read can have been
        // delivered in between.
        window.showFile(QFile::encodeName(beside::Fixture("audio_only.flv")),
                        QStringLiteral("sound"));
        // A report for the first file would satisfy this count too; it is the check of the opening
        // line below that tells the two apart.
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, kAnswerBound);
        QVERIFY2(window.text().startsWith(QLatin1String("File: sound\n")),
                 qPrintable(window.text()));
        QVERIFY(!window.text().contains(QLatin1String("Video:")));
    }

    // Ctrl+I and the control's menu open the window on the playing file; with nothing loaded
    // neither does.
    void ctrlIAndTheMenuOpenTheWindow() {
        Rig rig;
        QWidget *control = rig.control->window();
        QTest::keyClick(control, Qt::Key_I, Qt::ControlModifier);
        // The window is made on demand: a null pointer here shows that the shortcut did not even
        // create one.
        QVERIFY(!rig.widget().fileInfo());
        // Right-clicks the middle of the video area, waits for the menu and finds the entry by its
        // label; null means that the menu did not appear or has no such entry. The menu is left
        // open, for the caller to close.
        const auto menuItem = [&]() -> QAction * {
            QTest::mousePress(control, Qt::RightButton, {}, rig.bar().layout().video.center());
            if (!QTest::qWaitFor(
                    [&] { return rig.widget().menu() && rig.widget().menu()->isVisible(); },
                    kAnswerBound))
                return nullptr;
            for (QAction *action : rig.widget().menu()->actions())
                if (action->text() == QStringLiteral("File Information\u2026"))
                    return action;
            return nullptr;
        };
        QAction *item = menuItem();
        QVERIFY(item);
        // With nothing loaded the entry is still listed, but disabled.
        QVERIFY(!item->isEnabled());
        // Left open, this menu would satisfy the visibility wait of the next menuItem call at
        // once.
        rig.widget().menu()->close();

        rig.load(PlayerUrl(beside::Fixture("described.flv")));
        // The shortcut does nothing until a file is loaded, so the key press has to wait for that.
        QTRY_VERIFY_WITH_TIMEOUT(rig.model().loaded(), kAnswerBound);
        QTest::keyClick(control, Qt::Key_I, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(rig.widget().fileInfo() && rig.widget().fileInfo()->isVisible(),
                                 kAnswerBound);
        runtime::FileInfoWindow *window = rig.widget().fileInfo();
        // The window is visible before its read is done, so the text needs a wait of its own.
        QTRY_VERIFY_WITH_TIMEOUT(window->text().contains(QLatin1String("\nVideo: H.264")),
                                 kAnswerBound);
        QVERIFY(window->text().startsWith(QLatin1String("File: described.flv\n")));
        // Closing must only hide the window: the same pointer is used below, and the menu is
        // expected to bring back that very object.
        window->close();

        item = menuItem();
        QVERIFY(item && item->isEnabled());
        item->trigger();
        // Triggering the action directly, without a click, does not dismiss the menu.
        rig.widget().menu()->close();
        QTRY_VERIFY_WITH_TIMEOUT(window->isVisible(), kAnswerBound);
        QCOMPARE(rig.widget().fileInfo(), window);

        // It goes with the control.
        QPointer<runtime::FileInfoWindow> gone = window;
        // No event loop runs between this and the check, so the window has to be destroyed along
        // with the control; a deletion merely posted for later would fail.
        rig.control.reset();
        QVERIFY(!gone);
    }
};

// The widgets and the clipboard need a full QApplication, which this macro creates.
QTEST_MAIN(TestFileInfo)
#include "tst_fileinfo.moc"
