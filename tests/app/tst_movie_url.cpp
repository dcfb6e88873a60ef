// The file URLs handed to the player control and the caption taken from a movie's path.

#include "Unit1.h"
#include "testmain.h"

class TestMovieUrl : public QObject {
    Q_OBJECT

private slots:
    void pathToFileUrl_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("url");
        QTest::newRow("drive path with blank and ampersand") << "D:\\My Videos\\a&b.flv"
                                                             << "file://D:/My%20Videos/a%26b.flv";
        QTest::newRow("linux absolute") << "/home/ann/clip.flv"
                                        << "file:///home/ann/clip.flv";
        QTest::newRow("bare name") << "clip.flv"
                                   << "file://clip.flv";
        // "%" and "#" would otherwise name another file once the URL is decoded.
        QTest::newRow("percent") << "/v/a%41.flv"
                                 << "file:///v/a%2541.flv";
        QTest::newRow("hash") << "/v/clip #1.flv"
                              << "file:///v/clip%20%231.flv";
        QTest::newRow("escapes are not escaped twice") << "/a & b%#"
                                                       << "file:///a%20%26%20b%25%23";
        QTest::newRow("question mark and colon pass") << "/v/a?b:c.flv"
                                                      << "file:///v/a?b:c.flv";
        QTest::newRow("non-ascii passes") << "/vidéos/Ærø 日本.flv"
                                          << "file:///vidéos/Ærø%20日本.flv";
    }
    void pathToFileUrl() {
        QFETCH(QString, path);
        QFETCH(QString, url);
        QCOMPARE(QString::fromStdString(PathToFileUrl(path.toStdString())), url);
    }

    void playerUrlExample() {
        // The player URL is the movie file's URL, "?file=", the clip's URL, "&autostart=true".
        const std::string url = PathToFileUrl("C:\\Apps\\Player\\play.swf") +
                                "?file=" + PathToFileUrl("D:\\My Videos\\a&b.flv") +
                                "&autostart=true";
        QCOMPARE(url, "file://C:/Apps/Player/play.swf?file=file://D:/My%20Videos/a%26b.flv"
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
};

KESTROW_TEST_MAIN(TestMovieUrl)
#include "tst_movie_url.moc"
