// SPDX-License-Identifier: GPL-3.0-or-later
// The player movie file: ours is recognised and read, anything else is refused with a reason.

#include "player/playermovie.h"

#include <QFile>
#include <QTest>

using runtime::ParsePlayerMovie;

// Checks ParsePlayerMovie on byte arrays held in a table, and LoadPlayerMovie on the movie file in
// the source tree. Qt Test runs parse() once for each row of parse_data(), and a row carries the
// input, whether it is accepted, the expected settings and the expected reason. The settings are
// compared only for accepted rows, because a refused load has no movie to read.
class TestPlayerMovie : public QObject {
    Q_OBJECT

private slots:
    void parse_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("ours");
        QTest::addColumn<double>("seekStep");
        QTest::addColumn<double>("seekStepLarge");
        QTest::addColumn<int>("volume");
        QTest::addColumn<QString>("problem");

        // The magic line alone is a complete file: the settings it leaves out come back as 5, 30
        // and 100.
        QTest::newRow("magic only")
            << QByteArray("KESTROW-PLAYER-MOVIE 1\n") << true << 5.0 << 30.0 << 100 << "";
        // Each value differs from its default, so a setting lost to the CRLF endings, the comment,
        // the blank line or the spacing around the equals sign would show.
        QTest::newRow("settings, comments, CRLF")
            << QByteArray("KESTROW-PLAYER-MOVIE 1\r\n# note\r\n\r\nseek-step = 10\r\n"
                          "volume=40\r\nseek-step-large=45.5\r\n")
            << true << 10.0 << 45.5 << 40 << "";
        QTest::newRow("unknown key ignored")
            << QByteArray("KESTROW-PLAYER-MOVIE 1\nnew-thing = 3\n") << true << 5.0 << 30.0 << 100
            << "";
        QTest::newRow("empty file")
            << QByteArray() << false << 0.0 << 0.0 << 0 << "it is not a Kestrow player movie.";
        // The length is passed because the data holds zero bytes; without it QByteArray would stop
        // after the first four.
        QTest::newRow("foreign binary") << QByteArray("FWS\x0a\x00\x00\x00", 7) << false << 0.0
                                        << 0.0 << 0 << "it is not a Kestrow player movie.";
        QTest::newRow("other version") << QByteArray("KESTROW-PLAYER-MOVIE 2\n") << false << 0.0
                                       << 0.0 << 0 << "it is not a Kestrow player movie.";
        QTest::newRow("line without =") << QByteArray("KESTROW-PLAYER-MOVIE 1\nvolume 3\n") << false
                                        << 0.0 << 0.0 << 0 << "it is damaged (line 2).";
        QTest::newRow("volume out of range")
            << QByteArray("KESTROW-PLAYER-MOVIE 1\n\nvolume = 101\n") << false << 0.0 << 0.0 << 0
            << "it is damaged (line 3).";
        QTest::newRow("seek step not a number")
            << QByteArray("KESTROW-PLAYER-MOVIE 1\nseek-step = soon\n") << false << 0.0 << 0.0 << 0
            << "it is damaged (line 2).";
        // Zero is a valid number, but a step of 0 is refused like text that is no number.
        QTest::newRow("large seek step of nothing")
            << QByteArray("KESTROW-PLAYER-MOVIE 1\nseek-step-large = 0\n") << false << 0.0 << 0.0
            << 0 << "it is damaged (line 2).";
    }
    void parse() {
        QFETCH(QByteArray, text);
        QFETCH(bool, ours);
        const runtime::PlayerMovieLoad load = ParsePlayerMovie(text);
        // A mismatch returns from the function here, so the settings below are not read from an
        // empty movie.
        QCOMPARE(load.movie.has_value(), ours);
        QTEST(load.problem, "problem");
        if (ours) {
            QTEST(load.movie->seekStep, "seekStep");
            QTEST(load.movie->seekStepLarge, "seekStepLarge");
            QTEST(load.movie->volume, "volume");
        }
    }

    // The movie that ships beside the executable is one the runtime accepts.
    void shippedMovieIsOurs() {
        const runtime::PlayerMovieLoad load =
            runtime::LoadPlayerMovie(QByteArray(KESTROW_SOURCE_DIR "/resources/play.swf"));
        QVERIFY2(load.movie, qPrintable(load.problem));
        QCOMPARE(load.movie->seekStep, 5.0);
        QCOMPARE(load.movie->seekStepLarge, 30.0);
    }
};

QTEST_GUILESS_MAIN(TestPlayerMovie)
#include "tst_playermovie.moc"
