// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up check: the runtime's version read through real control modules, what the
// program does when the runtime is missing or too old (the message, the installer, the
// close), the movie named on the command line, and the installer that ships beside the
// program.

#include "Unit1.h"
#include "application.h"
#include "beside.h"
#include "markingprogram.h"
#include "modalanswerer.h"
#include "title.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <optional>
#include <sys/stat.h>

namespace {

constexpr char kInstaller[] = "install_flash_player_10_active_x.exe";
// How long a started program may take to run to its end on a loaded machine.
constexpr int kProgramBound = 30000;
// Set in the environment of a copy of this program that only runs the start-up check.
constexpr char kStartupOnly[] = "KESTROW_TEST_STARTUP_ONLY";

// What a message box showed, and what had happened by the time it was up.
struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool hasIconPixmap = false;
    QList<QMessageBox::StandardButton> buttons;
    Qt::WindowModality modality = Qt::NonModal;
    bool installerRan = false;
    bool ownerVisible = false;
};

// Answers the message box that comes up with Return, as a person pressing OK would, after
// noting what it showed.
class BoxAnswerer {
public:
    BoxAnswerer(QWidget *owner, QString installerMark)
        : owner_(owner)
        , mark_(std::move(installerMark)) {}

    std::optional<SeenBox> seen;

private:
    void Answer(QMessageBox &box) {
        SeenBox s;
        s.title = box.windowTitle();
        s.text = box.text();
        s.icon = box.icon();
        s.hasIconPixmap = !box.iconPixmap().isNull();
        for (QAbstractButton *button : box.buttons())
            s.buttons.append(box.standardButton(button));
        s.modality = box.windowModality();
        s.installerRan = QFile::exists(mark_);
        s.ownerVisible = owner_ && owner_->isVisible();
        seen = s;
        QTest::keyClick(&box, Qt::Key_Return);
    }

    QPointer<QWidget> owner_;
    QString mark_;
    ModalAnswerer<QMessageBox> answerer_{[this](QMessageBox &box) {
        Answer(box);
    }};
};

// The copy of this program started by the command-line test: the real application object
// with the arguments it was given, the main window and its start-up check; once the check
// has run it prints what the window shows and ends.
int RunStartupCheckOnly(int argc, char *argv[]) {
    platform::Application app(argc, argv);
    app.SetTitle(QString::fromLatin1(kTitle));
    TForm1 form;
    const auto report = [&] {
        const QByteArray shown = "movie=" + QByteArray::fromStdString(form.CurrentMovie) +
                                 "\nplayer=" + QByteArray::number(form.PlayerCreated) +
                                 "\nbutton=" + QByteArray::number(form.SpeedButton1->isVisible()) +
                                 "\ncaption=" + form.windowTitle().toUtf8() + "\n";
        std::fwrite(shown.constData(), 1, shown.size(), stdout);
        std::fflush(stdout);
        app.exit(0);
    };
    // Connected after the window's own handler, so this runs once the check is done.
    QObject::connect(form.Timer1, &QTimer::timeout, &app, report);
    // A movie that fails to open leaves its error to the default handler, whose box this
    // notes and answers; the check's handler ended with the error, so the report follows.
    ModalAnswerer<QMessageBox> answerer([&](QMessageBox &box) {
        QStringList buttons;
        for (QAbstractButton *button : box.buttons())
            buttons.append(QString::number(box.standardButton(button)));
        const QByteArray seen = "box=" + box.windowTitle().toUtf8() + '|' + box.text().toUtf8() +
                                "|icon " + QByteArray::number(box.icon()) + "|buttons " +
                                buttons.join(u',').toUtf8() + '\n';
        std::fwrite(seen.constData(), 1, seen.size(), stdout);
        QTest::keyClick(&box, Qt::Key_Return);
        QTimer::singleShot(0, &app, report);
    });
    form.show();
    return app.exec();
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(scratch_.isValid());
        beside::PlacePlayerMovie(beside::TestDir());
        WriteMarkingProgram(beside::TestDir() + u'/' + QLatin1String(kInstaller),
                            QStringLiteral("installer"), InstallerMark());
    }
    void init() { QFile::remove(InstallerMark()); }
    void cleanupTestCase() {
        QFile::remove(beside::TestDir() + u'/' + QLatin1String(kInstaller));
        beside::RegisterRuntime(beside::TestDir(), QString());
    }

    // The major version read through each kind of module, and what the check then does: below
    // 10 it refuses (message, installer, close), from 10 on the window stays.
    void versionCheck_data() {
        QTest::addColumn<QString>("module");
        QTest::addColumn<int>("major");
        QTest::addColumn<bool>("refused");
        QTest::newRow("reports 0x000A0000")
            << beside::TestModule("version_000a0000") << 10 << false;
        QTest::newRow("reports 0x0009FFFF") << beside::TestModule("version_0009ffff") << 9 << true;
        QTest::newRow("reports 0xFFFF0000, high bit set")
            << beside::TestModule("version_ffff0000") << 65535 << false;
        QTest::newRow("the real runtime") << beside::RealRuntime() << 10 << false;
        QTest::newRow("the real runtime built as 9") << beside::Version9Runtime() << 9 << true;
        QTest::newRow("no runtime registered") << QString() << 0 << true;
        QTest::newRow("version call fails") << beside::TestModule("failing") << 0 << true;
        QTest::newRow("module that will not load")
            << beside::TestDir() + QStringLiteral("/missing/libkestrowplayer.so") << 0 << true;
    }
    void versionCheck() {
        QFETCH(QString, module);
        QFETCH(int, major);
        QFETCH(bool, refused);
        beside::RegisterRuntime(beside::TestDir(), module);
        TForm1 form;
        form.Timer1->stop();
        form.show();
        QCOMPARE(GetFlashMajorVersion(&form), major);

        // The check on the window's own timer tick, as at start.
        BoxAnswerer answerer(&form, InstallerMark());
        form.Timer1->start();
        QTRY_VERIFY(!form.Timer1->isActive());
        QCOMPARE(answerer.seen.has_value(), refused);
        QCOMPARE(form.isHidden(), refused);
        if (refused)
            QTRY_VERIFY(QFile::exists(InstallerMark()));
        else
            QVERIFY(!QFile::exists(InstallerMark()));
    }

    // Without a usable runtime: the message box first, then the installer with no
    // arguments, then the window closes, and no movie was opened.
    void refusal_data() {
        QTest::addColumn<bool>("installerThere");
        QTest::newRow("installer beside the program") << true;
        // The shell's request fails unseen, and the program ends all the same.
        QTest::newRow("installer missing") << false;
    }
    void refusal() {
        QFETCH(bool, installerThere);
        const QString installer = beside::TestDir() + u'/' + QLatin1String(kInstaller);
        if (!installerThere)
            QVERIFY(QFile::rename(installer, installer + QStringLiteral(".away")));
        const auto putBack = qScopeGuard([&] {
            if (!installerThere)
                QFile::rename(installer + QStringLiteral(".away"), installer);
        });
        beside::RegisterRuntime(beside::TestDir(), QString());
        TForm1 form;
        form.show();
        BoxAnswerer answerer(&form, InstallerMark());
        QTRY_VERIFY(answerer.seen.has_value());
        const SeenBox &box = *answerer.seen;
        QCOMPARE(box.title, QLatin1String(kTitle));
        QCOMPARE(box.text, QStringLiteral("Install Flash ActiveX 10."));
        QCOMPARE(box.icon, QMessageBox::NoIcon);
        QVERIFY(!box.hasIconPixmap);
        QCOMPARE(box.buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
        QCOMPARE(box.modality, Qt::ApplicationModal);
        QVERIFY(box.ownerVisible);
        QVERIFY(!box.installerRan);

        if (installerThere)
            QTRY_COMPARE(ReadMark(InstallerMark()), (QStringList{"installer", "0"}));
        else
            QVERIFY(!QFile::exists(InstallerMark()));
        QVERIFY(form.isHidden());
        QVERIFY(!form.Timer1->isActive());
        QVERIFY(!form.PlayerCreated);
        QVERIFY(!form.FlashPlayer);
        QVERIFY(form.CurrentMovie.empty());
    }

    // The probe control is gone when the check returns, and the player, if one is open,
    // is the same control as before, in the same place, with the focus.
    void probeLeavesNoTrace_data() {
        QTest::addColumn<QString>("module");
        QTest::newRow("the real runtime") << beside::RealRuntime();
        QTest::newRow("a module reporting 0x000A0000") << beside::TestModule("version_000a0000");
        QTest::newRow("a module whose version call fails") << beside::TestModule("failing");
    }
    void probeLeavesNoTrace() {
        QFETCH(QString, module);
        beside::RegisterRuntime(beside::TestDir(), module);
        TForm1 form;
        form.Timer1->stop();
        form.show();

        const QObjectList before = form.findChildren<QObject *>();
        GetFlashMajorVersion(&form);
        QCOMPARE(form.findChildren<QObject *>(), before);
        QVERIFY(!form.PlayerCreated);
        QVERIFY(!form.FlashPlayer);
        QVERIFY(form.SpeedButton1->isVisible());

        const std::string movie = beside::Fixture("red.flv").toStdString();
        form.OpenMovie(movie);
        TShockwaveFlash *player = form.FlashPlayer.get();
        QVERIFY(player);
        const QObjectList withPlayer = form.findChildren<QObject *>();
        GetFlashMajorVersion(&form);
        QCOMPARE(form.findChildren<QObject *>(), withPlayer);
        QCOMPARE(form.FlashPlayer.get(), player);
        QVERIFY(form.PlayerCreated);
        QCOMPARE(form.CurrentMovie, movie);
        QCOMPARE(player->Handle()->geometry(), form.rect());
        QVERIFY(player->Handle()->isVisible());
        QCOMPARE(form.focusWidget(), player->Handle());
    }

    // The arguments after the program's name, run through a real start-up: exactly one
    // (empty ones not counted) is opened as it was given; any other count opens nothing.
    void commandLine_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("opened");
        const QString red = beside::Fixture("red.flv");
        QTest::newRow("none") << QStringList() << QString();
        QTest::newRow("one path") << QStringList{red} << red;
        QTest::newRow("one path with blanks, quoted")
            << QStringList{"/tmp/my clips/a&b.flv"} << QStringLiteral("/tmp/my clips/a&b.flv");
        QTest::newRow("a relative name stays as given")
            << QStringList{"clip.flv"} << QStringLiteral("clip.flv");
        QTest::newRow("a path with blanks left unquoted")
            << QStringList{"/tmp/my", "clips/a.flv"} << QString();
        QTest::newRow("an empty argument") << QStringList{""} << QString();
        QTest::newRow("an empty argument beside a path")
            << QStringList{"", "clip.flv"} << QStringLiteral("clip.flv");
        // The control refuses the movie: the error goes to the default handler (its box
        // titled with the application's title, a stop icon, one OK) and the program runs on.
        QTest::newRow("a movie that fails to open")
            << QStringList{"/v/unloadable.flv"} << QStringLiteral("/v/unloadable.flv");
    }
    void commandLine() {
        QFETCH(QStringList, args);
        QFETCH(QString, opened);
        beside::RegisterRuntime(beside::TestDir(), beside::TestModule("version_000a0000"));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(kStartupOnly), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), args);
        QVERIFY(child.waitForFinished(kProgramBound));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);

        const QStringList report =
            QString::fromUtf8(child.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        const bool opens = !opened.isEmpty();
        const bool fails = opened.contains(u"unloadable");
        // A failed open stops before the caption is set.
        const QString caption = opens && !fails ? opened.section(u'/', -1) : QLatin1String(kTitle);
        QStringList expected{"movie=" + opened, "player=" + QString::number(opens),
                             "button=" + QString::number(!opens), "caption=" + caption};
        if (fails)
            expected.prepend(QStringLiteral("box=%1|The movie cannot be loaded|icon %2|buttons %3")
                                 .arg(QLatin1String(kTitle))
                                 .arg(int(QMessageBox::Critical))
                                 .arg(int(QMessageBox::Ok)));
        QCOMPARE(report, expected);
    }

    // A registry that is not a regular file, or far larger than any registry, registers
    // nothing: the start-up check neither waits on it (a FIFO would block a reader until a
    // writer came) nor reads it through, and says the runtime is missing.
    void unusableRegistry_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a FIFO") << "fifo";
        QTest::newRow("a folder") << "folder";
        QTest::newRow("a megabyte, the entry last") << "large";
    }
    void unusableRegistry() {
        QFETCH(QString, kind);
        const QString registry = beside::TestDir() + QStringLiteral("/kestrow-classes.conf");
        beside::RegisterRuntime(beside::TestDir(), QString());
        const auto cleanup = qScopeGuard([&] {
            QDir(registry).removeRecursively();
            QFile::remove(registry);
        });
        if (kind == u"fifo") {
            QCOMPARE(::mkfifo(QFile::encodeName(registry).constData(), 0600), 0);
        } else if (kind == u"folder") {
            QVERIFY(QDir().mkdir(registry));
        } else {
            QFile file(registry);
            QVERIFY(file.open(QIODevice::WriteOnly));
            const QByteArray comment(1023, '#');
            for (int i = 0; i < 1024; ++i)
                file.write(comment + '\n');
            file.write(QByteArray(beside::kPlayerClassId) + " = " +
                       QFile::encodeName(beside::TestModule("version_000a0000")) + '\n');
        }

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(kStartupOnly), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        const bool ended = child.waitForFinished(kProgramBound);
        if (!ended) {
            child.kill();
            child.waitForFinished();
        }
        QVERIFY2(ended, "the start-up check still waits on the registry");
        QCOMPARE(child.exitCode(), 0);
        QVERIFY2(child.readAllStandardOutput().contains("|Install Flash ActiveX 10.|"),
                 "the runtime was not reported missing");
    }

    // The installer that ships beside the program registers the runtime beside it, keeps
    // every other line of the registry and is harmless to run again.
    void installerRegistersRuntime_data() {
        QTest::addColumn<QByteArray>("registry"); // null: no registry file
        QTest::addColumn<QByteArray>("expected");
        const QByteArray id(beside::kPlayerClassId);
        const QByteArray entry = id + " = libkestrowplayer.so\n";
        QTest::newRow("no registry") << QByteArray() << entry;
        QTest::newRow("already registered") << entry << entry;
        QTest::newRow("an older runtime registered, among other lines")
            << "# classes\n{0000-OTHER} = other.so\n" + id.toLower() +
                   " = /opt/old/libplayer.so\n" + id + "=again.so # twice\n"
            << QByteArray("# classes\n{0000-OTHER} = other.so\n") + entry;
    }
    void installerRegistersRuntime() {
        QFETCH(QByteArray, registry);
        QFETCH(QByteArray, expected);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString installer = dir.filePath(QLatin1String(kInstaller));
        QVERIFY(
            QFile::copy(QStringLiteral(KESTROW_TREE "/") + QLatin1String(kInstaller), installer));
        QFile module(dir.filePath(QStringLiteral("libkestrowplayer.so")));
        QVERIFY(module.open(QIODevice::WriteOnly));
        module.close();
        QFile conf(dir.filePath(QStringLiteral("kestrow-classes.conf")));
        if (!registry.isNull()) {
            QVERIFY(conf.open(QIODevice::WriteOnly));
            conf.write(registry);
            conf.close();
        }
        // Run twice, from another folder, with no display: it tells on its standard error.
        for (int run = 0; run < 2; ++run) {
            QProcess process;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.remove(QStringLiteral("DISPLAY"));
            env.remove(QStringLiteral("WAYLAND_DISPLAY"));
            process.setProcessEnvironment(env);
            process.setWorkingDirectory(QDir::tempPath());
            process.start(installer, {});
            QVERIFY(process.waitForFinished(kProgramBound));
            QCOMPARE(process.exitCode(), 0);
            QVERIFY(process.readAllStandardError().contains("registered"));
            QVERIFY(conf.open(QIODevice::ReadOnly));
            QCOMPARE(conf.readAll(), expected);
            conf.close();
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
    }

private:
    QString InstallerMark() const { return scratch_.filePath(QStringLiteral("installer-ran")); }

    QTemporaryDir scratch_;
};

int main(int argc, char *argv[]) {
    if (qEnvironmentVariableIsSet(kStartupOnly))
        return RunStartupCheckOnly(argc, argv);
    platform::Application app(argc, argv);
    app.SetTitle(QString::fromLatin1(kTitle));
    TestStartup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
