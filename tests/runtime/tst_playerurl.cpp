// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the URL the host loads into the player: the movie, the video file and autostart.

#include "player/playerurl.h"

#include <QTest>

using runtime::FileUrlToPath;
using runtime::ParsePlayerUrl;

// Checks how a player URL becomes local paths, in two stages. parse() splits the whole URL with
// ParsePlayerUrl and passes the movie and file parts through FileUrlToPath, so its rows cover both
// functions together. path() and localName() test the conversion of a single file URL alone, the
// first to text and the second to raw bytes. Relative URLs are resolved against the fixed folder
// /work/dir, which need not exist for the comparison, and a URL that is not a file URL must give a
// null result.
class TestPlayerUrl : public QObject {
    Q_OBJECT

private slots:
    // From the URL the host writes to the paths the player opens: each escape is undone
    // exactly once.
    void parse_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("movie");
        QTest::addColumn<QString>("video");
        QTest::addColumn<bool>("autostart");

        // The escaped ampersand belongs to the file name, so it must not end the file value as the
        // bare one before autostart does.
        QTest::newRow("host example")
            << "file:///opt/kestrow/play.swf?file=file:///home/u/My%20Videos/a%26b.flv"
               "&autostart=true"
            << "/opt/kestrow/play.swf"
            << "/home/u/My Videos/a&b.flv" << true;
        // One decoding turns %2541 into %41, because %25 is the percent sign and 41 is plain text.
        // A second decoding would turn that into the letter A and name another file.
        QTest::newRow("escaped percent and hash")
            << "file:///p/play.swf?file=file:///v/a%2541%20%231.flv&autostart=true"
            << "/p/play.swf"
            << "/v/a%41 #1.flv" << true;
        // Only the bare question mark after play.swf starts the query; the escaped one in the
        // folder name must stay part of the movie path.
        QTest::newRow("escaped question mark and backslash in both paths")
            << "file:///what%3F%20%231%20%26%20100%25/play.swf"
               "?file=file:///what%3F/back%5Cslash%3F.flv&autostart=true"
            << "/what? #1 & 100%/play.swf"
            << "/what?/back\\slash?.flv" << true;
        QTest::newRow("escaped movie path") << "file:///my%20apps/50%25/play.swf?file=file:///a"
                                            << "/my apps/50%/play.swf"
                                            << "/a" << false;
        // Form encoding reads a plus as a space, but in a file name it is an ordinary character
        // and has to survive.
        QTest::newRow("plus stays plus") << "file:///p/play.swf?file=file:///v/a+b.flv"
                                         << "/p/play.swf"
                                         << "/v/a+b.flv" << false;
        // With two slashes instead of three there is no leading slash in the path, so both names
        // land in the folder that parse() passes in.
        QTest::newRow("relative") << "file://play.swf?file=file://clip.flv&autostart=true"
                                  << "/work/dir/play.swf"
                                  << "/work/dir/clip.flv" << true;
        // The first question mark divides the movie from the query, and a later one is part of the
        // value. Unescaped letters pass through while the %20 beside them is decoded.
        QTest::newRow("non-ascii, question mark and colon in the file")
            << "file:///p/play.swf?file=file:///vidéos/Ærø%20日本?a:b.flv&autostart=true"
            << "/p/play.swf"
            << "/vidéos/Ærø 日本?a:b.flv" << true;
        QTest::newRow("equals sign inside the value") << "file:///p/play.swf?file=file:///v/a=b"
                                                      << "/p/play.swf"
                                                      << "/v/a=b" << false;
        QTest::newRow("missing autostart") << "file:///p/play.swf?file=file:///v/a.flv"
                                           << "/p/play.swf"
                                           << "/v/a.flv" << false;
        // The keys may come in either order.
        QTest::newRow("autostart false") << "file:///p/play.swf?autostart=false&file=file:///a"
                                         << "/p/play.swf"
                                         << "/a" << false;
        QTest::newRow("autostart any case") << "file:///p/play.swf?file=file:///a&autostart=TRUE"
                                            << "/p/play.swf"
                                            << "/a" << true;
        QTest::newRow("no query") << "file:///p/play.swf"
                                  << "/p/play.swf" << QString() << false;
        // The key y has no equals sign at all, and neither it nor x may disturb the file value
        // between them.
        QTest::newRow("unknown keys ignored") << "file:///p/play.swf?x=1&file=file:///a&y"
                                              << "/p/play.swf"
                                              << "/a" << false;
        QTest::newRow("not a file url")
            << "http://h/play.swf?file=http://h/a.flv" << QString() << QString() << false;
    }
    void parse() {
        QFETCH(QString, url);
        const runtime::PlayerUrl parsed = ParsePlayerUrl(url);
        const QString dir = QStringLiteral("/work/dir");
        // Comparing QString values treats null and empty as equal, so the rows without a path pass
        // here with either; path() tells them apart.
        QTEST(FileUrlToPath(parsed.movieUrl, dir), "movie");
        QTEST(FileUrlToPath(parsed.fileUrl, dir), "video");
        QTEST(parsed.autostart, "autostart");
    }

    void path_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("path");

        QTest::newRow("absolute") << "file:///home/u/a.flv"
                                  << "/home/u/a.flv";
        QTest::newRow("escapes decoded once") << "file:///v/a%2541%20b%23.flv"
                                              << "/v/a%41 b#.flv";
        // No host part: what follows "file://" is a path relative to the current folder.
        QTest::newRow("relative") << "file://clip.flv"
                                  << "/work/dir/clip.flv";
        QTest::newRow("relative subfolder") << "file://v/clip.flv"
                                            << "/work/dir/v/clip.flv";
        QTest::newRow("non-ascii") << "file:///v/日本 é.flv"
                                   << "/v/日本 é.flv";
        // Two escapes make one character here: C3 A9 is the UTF-8 form of é, so the bytes must be
        // joined before they are read as text.
        QTest::newRow("utf-8 escapes") << "file:///v/%C3%A9.flv"
                                       << "/v/é.flv";
        QTest::newRow("not a file url") << "http://example.com/a.flv" << QString();
        QTest::newRow("bare path") << "/v/a.flv" << QString();
        // Nothing follows the slashes, and the result is null rather than the current folder
        // itself.
        QTest::newRow("no path") << "file://" << QString();
    }
    // Escapes stand for bytes: a name that is not UTF-8 comes back byte for byte.
    void localName_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QByteArray>("name");
        // E9 is é in Latin-1 but is not valid UTF-8 before a full stop, so the expected name is
        // given as bytes instead of text.
        QTest::newRow("latin-1") << "file:///v/caf%E9.flv" << QByteArray("/v/caf\xe9.flv");
        QTest::newRow("latin-1 folder, relative")
            << "file://%E9t%E9/a.flv" << QByteArray("/work/dir/\xe9t\xe9/a.flv");
        // An unescaped letter has no byte of its own in the URL text, so it is written out as its
        // UTF-8 bytes, C3 A9.
        QTest::newRow("utf-8 as it is") << "file:///v/é.flv" << QByteArray("/v/\xc3\xa9.flv");
        QTest::newRow("lone continuation byte") << "file:///v/%80" << QByteArray("/v/\x80");
        QTest::newRow("not a file url") << "http://h/%E9" << QByteArray();
    }
    void localName() {
        QFETCH(QString, url);
        QFETCH(QByteArray, name);
        const QByteArray got = runtime::FileUrlToLocalName(url, QByteArrayLiteral("/work/dir"));
        QCOMPARE(got, name);
        // QByteArray also compares null and empty as equal, so the null result for a URL that is
        // not a file URL needs a check of its own.
        QCOMPARE(got.isNull(), name.isNull());
    }

    void path() {
        QFETCH(QString, url);
        QFETCH(QString, path);
        const QString got = FileUrlToPath(url, QStringLiteral("/work/dir"));
        QCOMPARE(got, path);
        QCOMPARE(got.isNull(), path.isNull());
    }
};

QTEST_GUILESS_MAIN(TestPlayerUrl)
#include "tst_playerurl.moc"
