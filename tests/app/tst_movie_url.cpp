// SPDX-License-Identifier: GPL-3.0-or-later
// The file URLs handed to the player control, the caption taken from a movie's path, and the
// path taken from a dropped or picked file's URL.

#include "Unit1.h"
#include "testmain.h"

#include <QFile>
#include <QUrl>

class TestMovieUrl : public QObject {
    Q_OBJECT

private slots:
    void pathToFileUrl_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("url");
        // A Windows path: on Linux "\\" is a name character, not a separator, and is kept.
        QTest::newRow("drive path with blank and ampersand")
            << "D:\\My Videos\\a&b.flv"
            << "file://D:%5CMy%20Videos%5Ca%26b.flv";
        QTest::newRow("the same on linux") << "/d/My Videos/a&b.flv"
                                           << "file:///d/My%20Videos/a%26b.flv";
        QTest::newRow("backslash in a name") << "/v/back\\slash.flv"
                                             << "file:///v/back%5Cslash.flv";
        QTest::newRow("linux absolute") << "/home/ann/clip.flv"
                                        << "file:///home/ann/clip.flv";
        QTest::newRow("bare name") << "clip.flv"
                                   << "file://clip.flv";
        // "%" and "#" would otherwise name another file once the URL is decoded.
        QTest::newRow("percent") << "/v/a%41.flv"
                                 << "file:///v/a%2541.flv";
        QTest::newRow("hash") << "/v/clip #1.flv"
                              << "file:///v/clip%20%231.flv";
        // Every character of the path is escaped once: a blank gives "%20", and escaping percent
        // signs in a later pass would turn that into "%2520".
        QTest::newRow("escapes are not escaped twice") << "/a & b%#"
                                                       << "file:///a%20%26%20b%25%23";
        // "?" would start the query of the player movie's own URL.
        QTest::newRow("question mark") << "/what? #1 & 100%/a?.flv"
                                       << "file:///what%3F%20%231%20%26%20100%25/a%3F.flv";
        QTest::newRow("colon passes") << "/v/a:b.flv"
                                      << "file:///v/a:b.flv";
        QTest::newRow("non-ascii passes") << "/vidéos/Ærø 日本.flv"
                                          << "file:///vidéos/Ærø%20日本.flv";
    }
    // Linux names are bytes: what is not well-formed UTF-8 travels escaped, byte by byte.
    void bytesThatAreNotUtf8_data() {
        // The path is held as bytes because a QString would replace the malformed ones before
        // PathToFileUrl saw them.
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QString>("url");
        // E9 opens a three-byte sequence in UTF-8, but a blank follows, so E9 is escaped alone and
        // the blank becomes "%20" as usual.
        QTest::newRow("latin-1") << QByteArray("/v/caf\xe9 1.flv") << "file:///v/caf%E9%201.flv";
        // E6 announces three bytes and only two are there; both come out escaped.
        QTest::newRow("cut short") << QByteArray("/v/\xe6\x97") << "file:///v/%E6%97";
        // C0 AF would decode to 2F, the slash, but UTF-8 allows only the shortest form, so it must
        // not turn into a separator.
        QTest::newRow("overlong slash") << QByteArray("/v/\xc0\xaf") << "file:///v/%C0%AF";
        // These bytes would decode to U+D800, a surrogate, which UTF-8 excludes.
        QTest::newRow("surrogate") << QByteArray("/v/\xed\xa0\x80") << "file:///v/%ED%A0%80";
        // These would decode to 0x110000, one more than the last code point, U+10FFFF.
        QTest::newRow("past the last character")
            << QByteArray("/v/\xf4\x90\x80\x80") << "file:///v/%F4%90%80%80";
        // The counterpart of the row before: a valid F0 sequence, U+1F3AC, passes unescaped.
        QTest::newRow("four bytes well formed")
            << QByteArray("/v/\xf0\x9f\x8e\xac") << "file:///v/\U0001F3AC";
    }
    void bytesThatAreNotUtf8() {
        QFETCH(QByteArray, path);
        QFETCH(QString, url);
        QCOMPARE(QString::fromStdString(PathToFileUrl(path.toStdString())), url);
    }

    void pathToFileUrl() {
        QFETCH(QString, path);
        QFETCH(QString, url);
        QCOMPARE(QString::fromStdString(PathToFileUrl(path.toStdString())), url);
    }

    void playerUrlExample() {
        // The player URL is the movie file's URL, "?file=", the clip's URL, "&autostart=true".
        const std::string url = PathToFileUrl("/apps/player/play.swf") +
                                "?file=" + PathToFileUrl("/d/My Videos/a&b.flv") +
                                "&autostart=true";
        // The ampersand in the clip's name arrives as "%26", so the one before "autostart" is the
        // only one that separates parameters.
        QCOMPARE(url, "file:///apps/player/play.swf?file=file:///d/My%20Videos/a%26b.flv"
                      "&autostart=true");
    }

    void fileNamePart_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("absolute") << "/home/ann/My Videos/a&b.flv"
                                  << "a&b.flv";
        QTest::newRow("bare name") << "clip.flv"
                                   << "clip.flv";
        QTest::newRow("relative") << "videos/clip.flv"
                                  << "clip.flv";
        // Nothing follows the last slash, so the name is empty rather than the directory's.
        QTest::newRow("trailing slash") << "/home/ann/"
                                        << "";
        QTest::newRow("non-ascii") << "/v/日本 #1.flv"
                                   << "日本 #1.flv";
    }
    void fileNamePart() {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QCOMPARE(QString::fromStdString(FileNamePart(path.toStdString())), name);
    }

    // The bytes of the name as the URL carries them, as a file manager's drop or a desktop's
    // open dialog gives it: what is not UTF-8 stays the byte it was, an escaped "%" is a "%".
    void localFilePath_data() {
        QTest::addColumn<QByteArray>("url");
        QTest::addColumn<QByteArray>("path");
        QTest::newRow("latin-1") << QByteArray("file:///v/caf%E9.flv")
                                 << QByteArray("/v/caf\xe9.flv");
        QTest::newRow("latin-1 folder")
            << QByteArray("file:///d%E9j%E0/a.flv") << QByteArray("/d\xe9j\xe0/a.flv");
        QTest::newRow("utf-8") << QByteArray("file:///v/caf%C3%A9%20%E6%97%A5.flv")
                               << QByteArray("/v/caf\xc3\xa9 \xe6\x97\xa5.flv");
        QTest::newRow("utf-8 unescaped")
            << QByteArray("file:///v/caf\xc3\xa9.flv") << QByteArray("/v/caf\xc3\xa9.flv");
        QTest::newRow("escaped percent, hash and question mark")
            << QByteArray("file:///v/a%2541%23%3F.flv") << QByteArray("/v/a%41#?.flv");
        QTest::newRow("host") << QByteArray("file://server/share/a.flv")
                              << QByteArray("//server/share/a.flv");
    }
    void localFilePath() {
        QFETCH(QByteArray, url);
        QFETCH(QByteArray, path);
        QCOMPARE(QByteArray::fromStdString(LocalFilePath(QUrl::fromEncoded(url))), path);
    }

    // Qt's own text of a path comes back whole through its URL.
    void localFilePathOfQtsUrl() {
        const QString path = QStringLiteral("/vidéos/a%41 #1?&.flv");
        QCOMPARE(QByteArray::fromStdString(LocalFilePath(QUrl::fromLocalFile(path))),
                 QFile::encodeName(path));
    }
};

KESTROW_TEST_MAIN(TestMovieUrl)
#include "tst_movie_url.moc"
