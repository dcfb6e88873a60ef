// SPDX-License-Identifier: GPL-3.0-or-later
// The Debian package as a user gets it: its control fields and its files, its desktop entry,
// AppStream metadata and manual page passed through the desktop's own validators, the
// languages its texts are translated into, the licence it states, and the program unpacked
// from it started by its menu entry's command, playing a clip on the X screen.

#include "beside.h"
#include "bounds.h"
#include "facts.h"
#include "running.h"
#include "xscreen.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

namespace {

constexpr char kPackage[] = KESTROW_PACKAGE_FILE;
using facts::kAppId;
// The languages of the program, its desktop entry and its metadata, beside English.
const QStringList kLanguages{"de", "es", "fr", "it", "pl", "pt_BR", "ru"};
constexpr char kLicense[] = "GPL-3.0-or-later";
// Generous: the machine running the tests may be busy.
constexpr int kToolBound = 60000;

struct ToolResult {
    int exitCode = -1;
    QString out;
    QString err;
};

ToolResult RunTool(const QString &program, const QStringList &args) {
    QProcess process;
    process.start(program, args);
    ToolResult result;
    if (!process.waitForFinished(kToolBound) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        result.err = program + QStringLiteral(" did not finish");
        return result;
    }
    result.exitCode = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

QString ControlField(const QString &field) {
    return RunTool(QStringLiteral("dpkg-deb"),
                   {QStringLiteral("--field"), QLatin1String(kPackage), field})
        .out.trimmed();
}

QString AppFile(const char *folder, const char *suffix) {
    return QLatin1String(folder) + QLatin1String(kAppId) + QLatin1String(suffix);
}

// Every file and link the package holds, as paths from its root.
QStringList ExpectedFiles() {
    QStringList files = {
        QStringLiteral("usr/bin/kestrow"),
        QStringLiteral("usr/lib/kestrow/install_flash_player_10_active_x.exe"),
        QStringLiteral("usr/lib/kestrow/kestrow"),
        QStringLiteral("usr/lib/kestrow/kestrow-classes.conf"),
        QStringLiteral("usr/lib/kestrow/libkestrowplayer.so"),
        QStringLiteral("usr/lib/kestrow/play.swf"),
        AppFile("usr/share/applications/", ".desktop"),
        AppFile("usr/share/icons/hicolor/scalable/apps/", ".svg"),
        AppFile("usr/share/metainfo/", ".metainfo.xml"),
        QStringLiteral("usr/share/doc/kestrow/changelog.gz"),
        QStringLiteral("usr/share/doc/kestrow/copyright"),
        QStringLiteral("usr/share/man/man1/kestrow.1.gz"),
    };
    for (const QString &language : kLanguages)
        files.append(QStringLiteral("usr/lib/kestrow/translations/kestrow_%1.qm").arg(language));
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        files.append(QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/%2.png")
                         .arg(size)
                         .arg(QLatin1String(kAppId)));
    }
    files.sort();
    return files;
}

} // namespace

class TestPackage : public QObject {
    Q_OBJECT

    QTemporaryDir root_;

    QString Unpacked(const QString &path) const { return root_.filePath(path); }

    // A key's value in the unpacked desktop entry.
    QString DesktopKey(const QString &key) const {
        QFile entry(Unpacked(AppFile("usr/share/applications/", ".desktop")));
        if (!entry.open(QIODevice::ReadOnly | QIODevice::Text))
            return {};
        for (const QString &line : QString::fromUtf8(entry.readAll()).split(u'\n')) {
            if (line.startsWith(key + u'='))
                return line.mid(key.size() + 1);
        }
        return {};
    }

    QString Metainfo() const {
        QFile file(Unpacked(AppFile("usr/share/metainfo/", ".metainfo.xml")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private slots:
    void initTestCase() {
        QVERIFY(root_.isValid());
        const ToolResult unpack =
            RunTool(QStringLiteral("dpkg-deb"),
                    {QStringLiteral("-x"), QLatin1String(kPackage), root_.path()});
        QVERIFY2(unpack.exitCode == 0, qPrintable(unpack.err));
    }

    void controlField_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("pattern");
        const QString version = QRegularExpression::escape(QString::fromUtf8(facts::kVersion));
        const QString architecture =
            RunTool(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")}).out.trimmed();
        QTest::newRow("name") << "Package"
                              << "^kestrow$";
        QTest::newRow("version") << "Version"
                                 << "^" + version + "$";
        QTest::newRow("architecture") << "Architecture"
                                      << "^" + architecture + "$";
        QTest::newRow("maintainer") << "Maintainer"
                                    << "^[^<>]+ <[^@<> ]+@[^@<> ]+>$";
        QTest::newRow("homepage") << "Homepage"
                                  << "^https://\\S+$";
        QTest::newRow("section") << "Section"
                                 << "^video$";
        QTest::newRow("priority") << "Priority"
                                  << "^optional$";
        // Read from the binaries: the engine's library and Qt's, with their versions.
        QTest::newRow("libmpv") << "Depends"
                                << "(^|, )libmpv\\d+ \\(>= [0-9.]+\\)";
        QTest::newRow("Qt Widgets") << "Depends"
                                    << "(^|, )libqt6widgets6 \\(>= 6\\.";
        QTest::newRow("Qt Gui") << "Depends"
                                << "(^|, )libqt6gui6 \\(>= 6\\.";
        QTest::newRow("C library") << "Depends"
                                   << "(^|, )libc6 \\(>= ";
        QTest::newRow("SVG plugin") << "Depends"
                                    << "(^|, )libqt6svg6(,|$)";
        QTest::newRow("Wayland plugin") << "Recommends"
                                        << "^qt6-wayland$";
        // A summary line, then a long description of several lines.
        QTest::newRow("description") << "Description"
                                     << "^\\S.{10,79}\\n( \\S.*\\n){3,}";
    }

    void controlField() {
        QFETCH(QString, field);
        QFETCH(QString, pattern);
        const QString value = ControlField(field) + u'\n';
        QVERIFY2(QRegularExpression(pattern).match(value).hasMatch(),
                 qPrintable(field + QStringLiteral(": ") + value));
    }

    // Exactly these files, all under /usr: nothing else is installed, so removing the
    // package takes everything away.
    void files() {
        QStringList files;
        QDirIterator it(root_.path(), QDir::Files | QDir::System | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(QDir(root_.path()).relativeFilePath(it.next()));
        files.sort();
        QCOMPARE(files, ExpectedFiles());
    }

    // The command is a relative link into the program's folder, so that the program finds
    // what lies beside it wherever the package's tree is unpacked.
    void commandLinksIntoTree() {
        const std::filesystem::path link =
            Unpacked(QStringLiteral("usr/bin/kestrow")).toStdString();
        QVERIFY(std::filesystem::is_symlink(link));
        QCOMPARE(std::filesystem::read_symlink(link).string(),
                 std::string("../lib/kestrow/kestrow"));
        QVERIFY(QFileInfo(Unpacked(QStringLiteral("usr/bin/kestrow"))).isExecutable());
        QVERIFY(QFileInfo(Unpacked(QStringLiteral(
                              "usr/lib/kestrow/install_flash_player_10_active_x.exe")))
                    .isExecutable());
    }

    // Each file passes its own validator with neither errors nor warnings.
    void validates_data() {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QStringList>("args");
        // The channel where the tool reports problems; it must stay empty.
        QTest::addColumn<int>("report");
        const QString entry = Unpacked(AppFile("usr/share/applications/", ".desktop"));
        const QString metainfo = Unpacked(AppFile("usr/share/metainfo/", ".metainfo.xml"));
        QTest::newRow("desktop entry")
            << "desktop-file-validate" << QStringList{QStringLiteral("--no-hints"), entry}
            << int(QProcess::StandardOutput);
        QTest::newRow("AppStream metadata")
            << "appstreamcli"
            << QStringList{QStringLiteral("validate"), QStringLiteral("--no-net"),
                           QStringLiteral("--strict"), metainfo}
            << int(QProcess::StandardError);
        // The metadata with what it refers to: the desktop entry it launches, the icon.
        QTest::newRow("installed tree")
            << "appstreamcli"
            << QStringList{QStringLiteral("validate-tree"), QStringLiteral("--no-net"),
                           QStringLiteral("--strict"), root_.path()}
            << int(QProcess::StandardError);
        QTest::newRow("manual page")
            << "man"
            << QStringList{QStringLiteral("--warnings"), QStringLiteral("--local-file"),
                           Unpacked(QStringLiteral("usr/share/man/man1/kestrow.1.gz"))}
            << int(QProcess::StandardError);
        // Debian's own checks of the package. CPack calls ldconfig after installing and
        // removing, as the runtime module lies under /usr/lib; needless but harmless.
        QTest::newRow("Debian policy")
            << "lintian"
            << QStringList{QStringLiteral("--suppress-tags"),
                           QStringLiteral("maintscript-calls-ldconfig"), QLatin1String(kPackage)}
            << int(QProcess::StandardOutput);
    }

    void validates() {
        QFETCH(QString, tool);
        QFETCH(QStringList, args);
        QFETCH(int, report);
        const ToolResult result = RunTool(tool, args);
        const QString &problems = report == QProcess::StandardOutput ? result.out : result.err;
        QVERIFY2(result.exitCode == 0 && problems.isEmpty(), qPrintable(result.out + result.err));
    }

    // The menu's and the software centre's texts in each language: the entry's description,
    // kind and search words, the metadata's summary and description, all differing from the
    // English ones. The product's name stays as it is.
    void translatedIntoEachLanguage_data() {
        QTest::addColumn<QString>("language");
        for (const QString &language : kLanguages)
            QTest::newRow(qPrintable(language)) << language;
    }
    void translatedIntoEachLanguage() {
        QFETCH(QString, language);
        for (const char *key : {"Comment", "GenericName", "Keywords"}) {
            const QString translated = DesktopKey(QStringLiteral("%1[%2]").arg(key, language));
            QVERIFY2(!translated.isEmpty(), key);
            QVERIFY2(translated != DesktopKey(QLatin1String(key)), key);
        }
        QVERIFY(DesktopKey(QStringLiteral("Name[%1]").arg(language)).isEmpty());

        const QString metainfo = Metainfo();
        for (const char *element : {"summary", "p", "developer_name", "keyword"}) {
            const QRegularExpression translated(
                QStringLiteral("<%1 xml:lang=\"%2\">[^<]+</%1>").arg(element, language));
            QVERIFY2(translated.match(metainfo).hasMatch(), element);
        }
        QVERIFY(!metainfo.contains(QStringLiteral("<name xml:lang=")));
    }

    // The licence, where a software centre and Debian's tools read it: the metadata's
    // project licence, and the copyright file in Debian's machine-readable format, whose one
    // paragraph of files names the licence its licence paragraph states, pointing at the text
    // Debian keeps.
    void statesItsLicence() {
        QVERIFY2(Metainfo().contains(QStringLiteral("<project_license>%1</project_license>")
                                         .arg(QLatin1String(kLicense))),
                 qPrintable(Metainfo()));

        QFile file(Unpacked(QStringLiteral("usr/share/doc/kestrow/copyright")));
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        const QStringList paragraphs =
            QString::fromUtf8(file.readAll()).split(QStringLiteral("\n\n"), Qt::SkipEmptyParts);
        QCOMPARE(paragraphs.size(), 3);
        const QString license = QStringLiteral("\nLicense: %1\n").arg(QLatin1String(kLicense));
        QVERIFY2(
            paragraphs[0].startsWith(QLatin1String(
                "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n")),
            qPrintable(paragraphs[0]));
        QVERIFY2(paragraphs[0].contains(QLatin1String("\nUpstream-Name: Kestrow\n")),
                 qPrintable(paragraphs[0]));
        QVERIFY2(paragraphs[1].startsWith(QLatin1String("Files: *\nCopyright: ")),
                 qPrintable(paragraphs[1]));
        QVERIFY2((paragraphs[1] + u'\n').contains(license), qPrintable(paragraphs[1]));
        QVERIFY2(paragraphs[2].startsWith(license.mid(1)), qPrintable(paragraphs[2]));
        QVERIFY2(paragraphs[2].contains(QLatin1String("/usr/share/common-licenses/GPL-3")),
                 qPrintable(paragraphs[2]));
        QVERIFY(QFileInfo::exists(QStringLiteral("/usr/share/common-licenses/GPL-3")));
    }

    // What a person gets from the menu entry: the unpacked program finds its runtime and
    // plays the file it was given in its window.
    void playsFromMenuCommand() {
        // Split as a desktop's launcher splits it.
        QStringList command = QProcess::splitCommand(DesktopKey(QStringLiteral("Exec")));
        QVERIFY(!command.isEmpty());
        QCOMPARE(command.first(), QStringLiteral("kestrow"));
        const QString program = Unpacked(QStringLiteral("usr/bin/") + command.takeFirst());
        QCOMPARE(command, QStringList{QStringLiteral("%f")});
        const QString clip = beside::Fixture("red.flv");

        Running run;
        run.process.start(program, {clip});
        QVERIFY(run.process.waitForStarted());
        const qint64 pid = run.process.processId();
        // Waits by the clock: each look at the screen starts a tool, which QTRY's step count
        // leaves out of its time.
        QString window;
        const bool titled = QTest::qWaitFor(
            [&] { return !(window = xscreen::WindowOf(pid, QStringLiteral("red.flv"))).isEmpty(); },
            kWindowBound);
        QVERIFY2(titled, "no window titled with the clip's name");
        const QPoint centre = xscreen::ClientGeometry(window).center();
        QColor seen;
        const bool playing = QTest::qWaitFor(
            [&] { return xscreen::Near(seen = xscreen::PixelAt(centre.x(), centre.y()), Qt::red); },
            kPictureBound);
        QVERIFY2(playing, qPrintable(QStringLiteral("the window's centre is ") + seen.name()));

        // On X11 a desktop ties the window to its menu entry by the window's class.
        const QString wmClass = xscreen::Run(
            QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("WM_CLASS")});
        const QString entryClass = DesktopKey(QStringLiteral("StartupWMClass"));
        QVERIFY(!entryClass.isEmpty());
        QVERIFY2(wmClass.contains(u'"' + entryClass + u'"'), qPrintable(wmClass));
    }
};

QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
