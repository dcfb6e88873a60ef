// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a file the shell's way, as the start-up check opens the installer.

#include "markingprogram.h"
#include "shell.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestShell : public QObject {
    Q_OBJECT

private slots:
    // Runs before any data row is built. Every path below starts with the scratch path, which is
    // empty if the directory could not be made, and a failure here stops the other tests.
    void initTestCase() { QVERIFY(scratch_.isValid()); }

    // The shell's open: programs start detached with the parameters as their arguments,
    // other files go to the desktop's opener, and no name ever passes through a shell.
    void shellOpen_data() {
        QTest::addColumn<QString>("verb");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("parameters");
        QTest::addColumn<QString>("directory");
        QTest::addColumn<bool>("requested");
        // What the started program is expected to leave behind: its label, the number of
        // arguments, then each argument. It stays empty in rows where nothing may start.
        QTest::addColumn<QStringList>("mark");
        const QString dir = scratch_.path();
        // If a shell ever parsed this name, the part after the semicolon would create a file
        // called pwned, which the test looks for at the end.
        const QString program = dir + QStringLiteral("/run me; touch pwned");
        const QString clip = dir + QStringLiteral("/my clip.flv");
        QTest::newRow("program with blanks and a semicolon in its name")
            << "open" << program << ""
            << "" << true << QStringList{"program", "0"};
        // The quotes group "two three" into one argument and are dropped, while $HOME arrives as
        // written, so there are three arguments and no variable is expanded.
        QTest::newRow("parameters split, quotes grouping blanks")
            << "open" << program << R"(one "two three" $HOME)"
            << "" << true << QStringList{"program", "3", "one", "two three", "$HOME"};
        QTest::newRow("relative program name taken from the directory")
            << "open" << QStringLiteral("run me; touch pwned") << "" << dir << true
            << QStringList{"program", "0"};
        QTest::newRow("a file that is no program goes to the opener")
            << "open" << clip << ""
            << "" << true << QStringList{"opener", "1", clip};
        // The capitals show that the verb is matched without regard to case, and the opener must
        // receive the full path although only a relative name was given.
        QTest::newRow("relative file name taken from the directory")
            << "OPEN" << QStringLiteral("my clip.flv") << "" << dir << true
            << QStringList{"opener", "1", clip};
        QTest::newRow("a missing file") << "open" << dir + QStringLiteral("/nothing.flv") << ""
                                        << "" << false << QStringList();
        QTest::newRow("another verb") << "edit" << clip << ""
                                      << "" << false << QStringList();
    }
    void shellOpen() {
        QFETCH(QString, verb);
        QFETCH(QString, file);
        QFETCH(QString, parameters);
        QFETCH(QString, directory);
        QFETCH(bool, requested);
        QFETCH(QStringList, mark);
        const QString dir = scratch_.path();
        const QString markFile = dir + QStringLiteral("/mark");
        // All rows share one scratch directory, so a mark left by the previous row could otherwise
        // pass for this one's.
        QFile::remove(markFile);
        WriteMarkingProgram(dir + QStringLiteral("/run me; touch pwned"), QStringLiteral("program"),
                            markFile);
        QFile clip(dir + QStringLiteral("/my clip.flv"));
        QVERIFY(clip.open(QIODevice::WriteOnly));
        clip.close();
        // The desktop's opener, found first on the search path.
        QVERIFY(QDir(dir).mkpath(QStringLiteral("bin")));
        WriteMarkingProgram(dir + QStringLiteral("/bin/xdg-open"), QStringLiteral("opener"),
                            markFile);
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(dir + QStringLiteral("/bin:")) + path);
        const bool made = platform::ShellExecute(nullptr, verb.toUtf8().constData(),
                                                 file.toStdString(), parameters.toStdString(),
                                                 directory.toStdString(), platform::SW_SHOWNORMAL);
        // Restored before the first check, because a failing QCOMPARE returns at once and would
        // leave the changed path to later rows.
        qputenv("PATH", path);

        QCOMPARE(made, requested);
        // The program runs detached and may write its mark after ShellExecute has returned, so the
        // comparison is retried for a while.
        if (requested)
            QTRY_COMPARE(ReadMark(markFile), mark);
        else
            QVERIFY(!QFile::exists(markFile));
        // A stray touch would write to its working directory, which could be the scratch directory
        // or the test's own, so both are checked.
        QVERIFY(!QFile::exists(dir + QStringLiteral("/pwned")));
        QVERIFY(!QFile::exists(QDir::currentPath() + QStringLiteral("/pwned")));
    }

private:
    QTemporaryDir scratch_;
};

QTEST_MAIN(TestShell)
#include "tst_shell.moc"
