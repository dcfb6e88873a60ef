// SPDX-License-Identifier: GPL-3.0-or-later
// Odd file names and file-system entries that are no readable file, each given to the real
// program on its command line (see filecheck.h for what each run checks).

#include "filecheck.h"
#include "launch.h"

#include <QFile>
#include <QTest>

#include <sys/stat.h>

using robust::CorpusPath;
using robust::Expect;
using robust::FileCheckOptions;

namespace {

FileCheckOptions StartingIn(const QByteArray &workDir) {
    FileCheckOptions options;
    options.workDir = workDir;
    return options;
}

FileCheckOptions Unprivileged() {
    FileCheckOptions options;
    options.unprivileged = true;
    return options;
}

} // namespace

class TestBadPaths : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(checker_.ready());
        // Made here rather than in the corpus: left in the build tree, a pipe or a link to a
        // device would block any tool that reads through the tree.
        QCOMPARE(mkfifo(QFile::encodeName(Special("pipe.flv")).constData(), 0644), 0);
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), Special("device.flv")));
    }
    void cleanupTestCase() { checker_.report(); }

    void opens_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<Expect>("expect");
        QTest::addColumn<FileCheckOptions>("options");
        const auto row = [](const char *name, const QByteArray &file, Expect expect,
                            const FileCheckOptions &options = {}) {
            QTest::newRow(name) << file << expect << options;
        };
        const auto name = [](const char *file) {
            return CorpusPath("names/") + file;
        };
        row("blanks and brackets", name("my clip (final) v2.flv"), Expect::Picture);
        row("ampersand and equals sign", name("a&b=c.flv"), Expect::Picture);
        row("hash", name("#hash.flv"), Expect::Picture);
        row("percent sign", name("100% done.flv"), Expect::Picture);
        row("percent escapes in the name", name("%41%20escaped.flv"), Expect::Picture);
        row("quotes", name("it's \"quoted\".flv"), Expect::Picture);
        row("question mark", name("what?.flv"), Expect::Picture);
        row("newline", name("line\nbreak.flv"), Expect::Picture);
        row("non-ASCII",
            name("\u00dcn\u00efc\u00f6d\u00e9 \u65e5\u672c\u8a9e "
                 "\u043a\u043b\u0438\u043f.flv"),
            Expect::Picture);
        row("200 characters", name(QByteArray(196, 'x').append(".flv").constData()),
            Expect::Picture);
        row("leading dash, relative to the working folder", "-dash.flv", Expect::Picture,
            StartingIn(CorpusPath("names")));
        row("relative path", "clips/sorenson_mp3.flv", Expect::Picture, StartingIn(KESTROW_CORPUS));
        row("backslash", name("back\\slash.flv"), Expect::Picture);
        // Names that are not UTF-8 reach the file system as the bytes they are: the URL
        // carries them escaped and the runtime decodes them back to the same bytes.
        row("invalid UTF-8", name("bad\xff\xfe.flv"), Expect::Picture);
        row("Latin-1", name("caf\xe9.flv"), Expect::Picture);

        row("a folder named .flv", CorpusPath("fs/folder.flv"), Expect::Message);
        row("a dangling link", CorpusPath("fs/dangling.flv"), Expect::Message);
        row("a link to itself", CorpusPath("fs/loop.flv"), Expect::Message);
        row("a link to a clip", CorpusPath("fs/link_to_clip.flv"), Expect::Picture);
        row("no read permission", CorpusPath("fs/unreadable.flv"), Expect::Message, Unprivileged());
        row("a named pipe", QFile::encodeName(Special("pipe.flv")), Expect::Message);
        row("a link to a device", QFile::encodeName(Special("device.flv")), Expect::Message);
    }
    void opens() {
        QFETCH(QByteArray, file);
        QFETCH(Expect, expect);
        QFETCH(FileCheckOptions, options);
        if (options.unprivileged && !robust::CanRunUnprivileged())
            QSKIP("running as root and cannot switch to an unprivileged user (setpriv, nobody)");
        checker_.check(file, expect, options);
    }

private:
    QString Special(const char *name) const {
        return checker_.scratch() + u'/' + QLatin1String(name);
    }

    robust::FileChecker checker_{robust::Tracing::UnlessCheckingLeaks};
};

QTEST_GUILESS_MAIN(TestBadPaths)
#include "tst_bad_paths.moc"
