// SPDX-License-Identifier: GPL-3.0-or-later
// Why nothing can be heard, as the volume control's tooltip tells it, and which output the
// next engine tries first.

#include "engine/engineshelf.h"
#include "engine/mpvoptions.h"
#include "engine/soundoutput.h"

#include <QApplication>
#include <QTest>

namespace {

using Logged = QList<QPair<QString, QString>>; // module, text

// Replays the attempts in order into a fresh SoundOutput, so no row sees another's failures, and
// returns what that object then says for the output in use.
QString Problem(const QList<Logged> &attempts, const QString &output) {
    runtime::SoundOutput sound;
    for (const Logged &attempt : attempts) {
        // Marks where one attempt ends and the next starts; without it the failures of all
        // attempts would run together and the "only the latest attempt" row could not hold.
        sound.beginAttempt();
        for (const auto &[module, text] : attempt)
            sound.noteFailure(module, text);
    }
    return sound.problemWith(output);
}

} // namespace

class TestSoundOutput : public QObject {
    Q_OBJECT

private slots:
    void tellsWhatTheLatestAttemptFound_data() {
        QTest::addColumn<QList<Logged>>("attempts");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("problem");
        const QString none = QStringLiteral("No sound: no sound device could be opened.");
        // The second text ends in a line break that the expected problem lacks, so the row that
        // uses it also checks that the break is dropped.
        const Logged both{{"ao/pulse", "Failed to connect to server."},
                          {"ao/alsa", "Playback open error: No such file or directory\n"}};
        // The same two failures as in the next row, but with "pulse" in use they give an empty
        // problem.
        QTest::newRow("a device plays") << QList<Logged>{both} << "pulse" << QString();
        QTest::newRow("each output that failed, a line each")
            << QList<Logged>{both} << "null"
            << none + "\npulse: Failed to connect to server."
                      "\nalsa: Playback open error: No such file or directory";
        QTest::newRow("the null output's own complaints are no reason")
            << QList<Logged>{{{"ao/null", "illegal state: start() while paused"}}} << "null"
            << none;
        // Of alsa's two texts only "first" is kept, and "ao", which has no output after a slash,
        // adds no line.
        QTest::newRow("the first word of an output counts")
            << QList<Logged>{{{"ao/alsa", "first"}, {"ao/alsa", "second"}, {"ao", "general"}}}
            << "null" << none + "\nalsa: first";
        QTest::newRow("only the latest attempt") << QList<Logged>{both, {{"ao/jack", "no server"}}}
                                                 << "null" << none + "\njack: no server";
        // 300 characters go in; 99 of them and the ellipsis come out, 100 in all.
        QTest::newRow("a long complaint is cut")
            << QList<Logged>{{{"ao/alsa", QString(300, QLatin1Char('x'))}}} << "null"
            << none + "\nalsa: " + QString(99, QLatin1Char('x')) + QChar(0x2026);
    }
    void tellsWhatTheLatestAttemptFound() {
        QFETCH(QList<Logged>, attempts);
        QFETCH(QString, output);
        // QTEST fetches the "problem" column itself, so it has no QFETCH above.
        QTEST(Problem(attempts, output), "problem");
    }

    // The output that played goes first for the next engine; the one that plays to nowhere
    // is no choice and changes nothing.
    void remembersOnlyADevice() {
        runtime::EngineShelf shelf;
        QCOMPARE(shelf.audioOutput(), QString());
        shelf.rememberAudioOutput(QStringLiteral("null"));
        QCOMPARE(shelf.audioOutput(), QString());
        shelf.rememberAudioOutput(QStringLiteral("pulse"));
        // With a device already remembered, neither "null" nor an empty name may replace or clear
        // it.
        shelf.rememberAudioOutput(QStringLiteral("null"));
        shelf.rememberAudioOutput(QString());
        QCOMPARE(shelf.audioOutput(), QStringLiteral("pulse"));
        // It goes first, and only once, in the list the next engine tries.
        QCOMPARE(runtime::AudioOutputList(shelf.audioOutput()),
                 QByteArray("pulse,pipewire,alsa,jack"));
        // With nothing remembered pipewire leads; remembering pulse above moved it from second
        // place to first and left the others in their order.
        QCOMPARE(runtime::AudioOutputList(QString()), QByteArray("pipewire,pulse,alsa,jack"));
    }
};

QTEST_MAIN(TestSoundOutput)
#include "tst_soundoutput.moc"
