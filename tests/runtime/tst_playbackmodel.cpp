// SPDX-License-Identifier: GPL-3.0-or-later
// The playback model on its own: its states and when it says the movie plays, what a reset
// keeps, what it makes of values no movie has, and how the user's requests and the engine's
// reports meet, step by step, in the orders the engine's threads can give them.

#include "player/playbackmodel.h"
#include "player/playbackspeed.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>

using runtime::PlaybackModel;
using Stage = PlaybackModel::Stage;
using State = PlaybackModel::State;

namespace {

// A fact the user asks of the engine and the engine reports: how its requests, reports and
// replies reach the model, and what the model shows of it.
template <typename Value> struct AskedFact {
    void (PlaybackModel::*request)(double);
    void (PlaybackModel::*report)(double);
    void (PlaybackModel::*taken)();
    Value (PlaybackModel::*shown)() const;
};

const AskedFact<int> kVolume{&PlaybackModel::requestVolume, &PlaybackModel::reportVolume,
                             &PlaybackModel::volumeTaken, &PlaybackModel::volume};
const AskedFact<double> kSpeed{&PlaybackModel::requestSpeed, &PlaybackModel::reportSpeed,
                               &PlaybackModel::speedTaken, &PlaybackModel::speed};

// Runs a script of steps on a fact and returns what is shown after each. "a40" the user asks
// for 40, "+5" steps up from what is shown, "r30" the engine reports 30, "t" the engine has
// taken a request, "new" a new engine takes over.
template <typename Value>
QList<Value> Run(PlaybackModel &model, const AskedFact<Value> &fact, const QString &script) {
    QList<Value> shown;
    for (const QString &step : script.split(u' ', Qt::SkipEmptyParts)) {
        const double value = step.mid(1).toDouble();
        if (step == QLatin1String("new"))
            model.forgetRequests();
        else if (step.startsWith(u'a'))
            (model.*fact.request)(value);
        else if (step.startsWith(u'+'))
            (model.*fact.request)((model.*fact.shown)() + value);
        else if (step.startsWith(u'r'))
            (model.*fact.report)(value);
        else if (step == QLatin1String("t"))
            (model.*fact.taken)();
        shown << (model.*fact.shown)();
    }
    return shown;
}

QList<int> RunVolume(PlaybackModel &model, const QString &script) {
    return Run(model, kVolume, script);
}

// The same for the pause, with the state shown after each step: "play" and "pause" are the
// user's (the state they set, asked of the engine), "p1" and "p0" the engine's report of
// paused and playing, "t" taken, "end" the engine at its end.
QList<State> RunPause(PlaybackModel &model, const QString &script) {
    QList<State> shown;
    for (const QString &step : script.split(u' ', Qt::SkipEmptyParts)) {
        if (step == QLatin1String("play")) {
            model.setState(State::Playing);
            model.requestPause(false);
        } else if (step == QLatin1String("pause")) {
            model.setState(State::Paused);
            model.requestPause(true);
        } else if (step == QLatin1String("p1") || step == QLatin1String("p0")) {
            model.reportPaused(step == QLatin1String("p1"));
        } else if (step == QLatin1String("t")) {
            model.pauseTaken();
        } else if (step == QLatin1String("end")) {
            model.reportEndReached(true);
        }
        shown << model.state();
    }
    return shown;
}

} // namespace

class TestPlaybackModel : public QObject {
    Q_OBJECT

private slots:
    // playingChanged comes exactly when playing() flips, whichever field flipped it.
    void playingFollowsStageStateAndMessage() {
        PlaybackModel model;
        QSignalSpy playing(&model, &PlaybackModel::playingChanged);
        const auto expect = [&](bool now, qsizetype flips) {
            QCOMPARE(model.playing(), now);
            QCOMPARE(playing.size(), flips);
            if (flips > 0)
                QCOMPARE(playing.constLast().at(0).toBool(), now);
        };
        model.setState(State::Playing);
        expect(false, 0); // nothing loaded yet
        model.setStage(Stage::Opening);
        expect(false, 0);
        model.setStage(Stage::Loaded);
        expect(true, 1);
        model.setMessage(QStringLiteral("Loading"));
        expect(false, 2);
        model.setMessage(QStringLiteral("Still loading"));
        expect(false, 2); // another message: still not playing, no signal
        model.setMessage(QString());
        expect(true, 3);
        model.setState(State::Playing);
        expect(true, 3); // unchanged: no signal
        for (const State still : {State::Paused, State::Stopped, State::Ended, State::NotStarted}) {
            model.setState(still);
            QVERIFY(!model.playing());
            QVERIFY(model.showsPlayOverlay());
            model.setState(State::Playing);
            QVERIFY(model.playing());
        }
        QCOMPARE(playing.size(), 11);
        model.reset();
        expect(false, 12);
    }

    // A reset is a control with nothing loaded: the volume and mute the user chose stay; the
    // speed, which is the movie's, goes back to normal, and a notice about it goes.
    void resetKeepsTheSound() {
        PlaybackModel model;
        model.setStage(Stage::Loaded);
        model.setState(State::Paused);
        model.setDuration(30);
        model.setPosition(12);
        model.setHasPicture(true);
        model.setMessage(QStringLiteral("x"));
        model.requestVolume(40);
        model.requestMuted(true);
        model.requestSpeed(2);
        model.setNotice(QStringLiteral("y"));
        QSignalSpy speed(&model, &PlaybackModel::speedChanged);
        model.reset();
        QVERIFY(model.notice().isEmpty());
        QCOMPARE(model.speed(), 1.0);
        QCOMPARE(speed.size(), 1);
        QCOMPARE(model.stage(), Stage::Unplayable);
        QCOMPARE(model.state(), State::NotStarted);
        QCOMPARE(model.position(), 0.0);
        QCOMPARE(model.duration(), 0.0);
        QVERIFY(!model.hasPicture());
        QVERIFY(model.message().isEmpty());
        QCOMPARE(model.volume(), 40);
        QVERIFY(model.muted());
    }

    // Whatever a file's metadata, the engine or the desktop hands it, the model holds a value
    // that can be shown and computed with.
    void cleansWhatItIsGiven() {
        constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
        constexpr double kInf = std::numeric_limits<double>::infinity();
        PlaybackModel model;
        for (const double bogus : {kNan, kInf, -kInf, -5.0}) {
            model.setDuration(bogus);
            model.setPosition(bogus);
            model.setBuffered(bogus);
            QCOMPARE(model.duration(), 0.0);
            QCOMPARE(model.position(), 0.0);
            QCOMPARE(model.buffered(), 0.0);
        }
        model.setDuration(1e300);
        QCOMPARE(model.duration(), PlaybackModel::kLongestSeconds);

        QSignalSpy volume(&model, &PlaybackModel::volumeChanged);
        model.requestVolume(kNan); // no number: nothing asked, nothing shown
        model.reportVolume(kNan);
        QCOMPARE(model.volume(), 100);
        QVERIFY(volume.isEmpty());
        model.volumeTaken(); // a reply to nothing outstanding leaves none outstanding
        for (const auto &[given, held] :
             {std::pair{-kInf, 0}, {kInf, 100}, {-3.0, 0}, {250.0, 100}, {39.6, 40}, {0.4, 0}}) {
            model.reportVolume(given);
            QCOMPARE(model.volume(), held);
        }
    }

    // The engine takes each request later, and what it reports before it took the last one is
    // older: a report between two requests must not rewind the volume, or the next step of a
    // held key or a turning wheel builds on a value the user left behind.
    void requestsAndReportsMeet_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QList<int>>("shown");
        QTest::newRow("a request shows at once, its report confirms it")
            << "a40 r40 t" << QList<int>{40, 40, 40};
        QTest::newRow("the reply first, the report after") << "a40 t r40" << QList<int>{40, 40, 40};
        QTest::newRow("an older report while a request is outstanding is dropped")
            << "a40 r100 t" << QList<int>{40, 40, 40};
        QTest::newRow("a report between two steps does not rewind the base")
            << "a50 +5 r50 +5 t r55 t r60 t" << QList<int>{50, 55, 55, 60, 60, 60, 60, 60, 60};
        QTest::newRow("reports after every request was taken are the engine's own")
            << "a40 t r40 r25" << QList<int>{40, 40, 40, 25};
        QTest::newRow("a new engine's first values are taken") << "r70" << QList<int>{70};
        QTest::newRow("steps clamp to the range")
            << "a98 +5 +5 t t r100" << QList<int>{98, 100, 100, 100, 100, 100};
    }
    void requestsAndReportsMeet() {
        QFETCH(QString, script);
        PlaybackModel model;
        QTEST(RunVolume(model, script), "shown");
    }

    // The speed by the same rule. A request is held within the engine's range, and the first
    // report of an engine handed on from a control that went away is the speed its movie
    // played at.
    void speedRequestsAndReportsMeet_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QList<double>>("shown");
        QTest::newRow("a request shows at once, its report confirms it")
            << "a1.5 r1.5 t" << QList<double>{1.5, 1.5, 1.5};
        QTest::newRow("an older report while a request is outstanding is dropped")
            << "a2 r1 t r2" << QList<double>{2, 2, 2, 2};
        QTest::newRow("a report between two requests does not rewind the speed")
            << "a1.1 a1.2 r1.1 t r1.2 t" << QList<double>{1.1, 1.2, 1.2, 1.2, 1.2, 1.2};
        QTest::newRow("a handed-on engine's speed is taken")
            << "a1 t new r2.5" << QList<double>{1, 1, 1, 2.5};
        QTest::newRow("an engine gone with a request outstanding: its successor's speed holds")
            << "a3 new r1.5" << QList<double>{3, 3, 1.5};
        QTest::newRow("held within the range")
            << "a9 t a0.1 t r-2 r100" << QList<double>{4, 4, 0.25, 0.25, 0.25, 4};
        QTest::newRow("no number is no request") << "a2 t anan rnan" << QList<double>{2, 2, 2, 2};
    }
    void speedRequestsAndReportsMeet() {
        QFETCH(QString, script);
        PlaybackModel model;
        QSignalSpy changed(&model, &PlaybackModel::speedChanged);
        QTEST(Run(model, kSpeed, script), "shown");
        // A signal means a change.
        for (qsizetype i = 1; i < changed.size(); ++i)
            QVERIFY(changed[i].at(0) != changed[i - 1].at(0));
    }

    // The speed ladder of the keys: rungs about 10 % apart from a quarter to four times the
    // movie's speed, where steps stop; a step down undoes a step up, and a speed between rungs
    // (one the desktop set) steps to the next rung that way.
    void speedSteps_data() {
        QTest::addColumn<double>("from");
        QTest::addColumn<int>("rungs");
        QTest::addColumn<double>("to");
        QTest::newRow("one faster") << 1.0 << 1 << 1.1;
        QTest::newRow("one slower") << 1.0 << -1 << 0.91;
        QTest::newRow("four faster") << 1.0 << 4 << 1.5;
        QTest::newRow("to twice as fast") << 1.0 << 7 << 2.0;
        QTest::newRow("to half the speed") << 1.0 << -7 << 0.5;
        QTest::newRow("no faster than the fastest") << 1.0 << 100 << 4.0;
        QTest::newRow("no slower than the slowest") << 1.0 << -100 << 0.25;
        QTest::newRow("at the fastest") << 4.0 << 1 << 4.0;
        QTest::newRow("off the ladder, up") << 1.05 << 1 << 1.1;
        QTest::newRow("off the ladder, down") << 1.05 << -1 << 1.0;
        QTest::newRow("beyond the range") << 9.0 << -1 << 3.6;
        QTest::newRow("no number") << std::numeric_limits<double>::quiet_NaN() << 1 << 1.1;
    }
    void speedSteps() {
        QFETCH(double, from);
        QFETCH(int, rungs);
        QTEST(runtime::SpeedAfterSteps(from, rungs), "to");
    }
    void speedLadder() {
        double speed = runtime::kSlowestSpeed;
        int rungs = 0;
        while (speed < runtime::kFastestSpeed) {
            const double next = runtime::SpeedAfterSteps(speed, 1);
            QCOMPARE_GE(next / speed, 1.05);
            QCOMPARE_LE(next / speed, 1.16);
            QCOMPARE(runtime::SpeedAfterSteps(next, -1), speed);
            speed = next;
            QVERIFY(++rungs < 100);
        }
        QCOMPARE(runtime::SpeedAfterSteps(runtime::kNormalSpeed, 0), 1.0);
        QCOMPARE(runtime::SpeedText(1.5), QString::fromUtf8("1.5\u00d7"));
        QCOMPARE(runtime::SpeedText(2), QString::fromUtf8("2\u00d7"));
        QCOMPARE(runtime::SpeedText(0.25), QString::fromUtf8("0.25\u00d7"));
        QCOMPARE(runtime::SpeedText(2.0 / 3), QString::fromUtf8("0.67\u00d7"));
    }

    // Mute by the same rule, and a new engine starts with nothing outstanding.
    void muteAndANewEngine() {
        PlaybackModel model;
        model.requestMuted(true);
        model.reportMuted(false); // from before the request
        QVERIFY(model.muted());
        model.mutedTaken();
        model.reportMuted(false); // the engine's own now
        QVERIFY(!model.muted());

        model.requestVolume(30);
        model.forgetRequests(); // the engine that was asked went; its successor reports
        model.reportVolume(80);
        QCOMPARE(model.volume(), 80);
        QCOMPARE(model.audibleVolume(), 80);
        model.requestVolume(0);
        QCOMPARE(model.audibleVolume(), 80); // unmuting a volume of 0 goes back there
        QVERIFY(model.showsMuted());
    }

    // The pause: a report of the state before a play or a pause does not flip the movie back;
    // the engine pausing itself at its end, once nothing is outstanding, is taken.
    void pauseRequestsAndReports_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QList<State>>("shown");
        QTest::newRow("play, an older pause report, then the play's own")
            << "play p1 p0 t"
            << QList<State>{State::Playing, State::Playing, State::Playing, State::Playing};
        QTest::newRow("pause, an older play report, taken")
            << "pause p0 t" << QList<State>{State::Paused, State::Paused, State::Paused};
        QTest::newRow("pause and play at once: only the last counts")
            << "pause play p1 t p0 t"
            << QList<State>{State::Paused,  State::Playing, State::Playing,
                            State::Playing, State::Playing, State::Playing};
        QTest::newRow("the engine's own pause at the end")
            << "play t p0 end p1"
            << QList<State>{State::Playing, State::Playing, State::Playing, State::Ended,
                            State::Ended};
        QTest::newRow("the engine's own pause while playing, nothing outstanding")
            << "play t p1" << QList<State>{State::Playing, State::Playing, State::Paused};
    }
    void pauseRequestsAndReports() {
        QFETCH(QString, script);
        PlaybackModel model;
        model.setStage(Stage::Loaded);
        QTEST(RunPause(model, script), "shown");
    }

    // At the end the position is the length, whatever time the last picture had, until a seek
    // takes the movie away from it.
    void theEndHoldsThePosition() {
        PlaybackModel model;
        model.setStage(Stage::Loaded);
        model.setDuration(30);
        model.setState(State::Playing);
        model.reportPosition(29.96);
        model.reportEndReached(true);
        QCOMPARE(model.position(), 30.0);
        model.reportPosition(29.96);
        QCOMPARE(model.position(), 30.0);
        model.reportEndReached(false);
        QCOMPARE(model.state(), State::Paused);
        model.reportPosition(10);
        QCOMPARE(model.position(), 10.0);
    }

    // An end well short of the length the file states is where its data ends: the length
    // follows, for as long as the movie is loaded, whatever the engine tells of the length again;
    // an end within a second of the length is the movie's own.
    void anEndShortOfTheLengthIsWhereTheDataEnds_data() {
        QTest::addColumn<double>("stated");
        QTest::addColumn<double>("endedAt");
        QTest::addColumn<double>("length"); // the duration at the end
        QTest::addColumn<double>("position");
        QTest::newRow("at the last frame") << 30.0 << 29.96 << 30.0 << 30.0;
        QTest::newRow("a second short") << 30.0 << 29.0 << 30.0 << 30.0;
        QTest::newRow("more than a second short") << 30.0 << 28.9 << 28.9 << 28.9;
        QTest::newRow("a third of the way") << 30.0 << 9.9 << 9.9 << 9.9;
        QTest::newRow("no length stated") << 0.0 << 9.9 << 0.0 << 9.9;
    }
    void anEndShortOfTheLengthIsWhereTheDataEnds() {
        QFETCH(double, stated);
        QFETCH(double, endedAt);
        QFETCH(double, length);
        QFETCH(double, position);
        PlaybackModel model;
        model.setStage(Stage::Loaded);
        model.setState(State::Playing);
        model.reportDuration(stated);
        model.reportPosition(endedAt);
        QSignalSpy endedShort(&model, &PlaybackModel::endedShort);
        model.reportEndReached(true);
        QCOMPARE(model.state(), State::Ended);
        QCOMPARE(model.duration(), length);
        QCOMPARE(model.position(), position);
        const bool cutShort = length != stated;
        QCOMPARE(endedShort.size(), cutShort ? 1 : 0);
        if (cutShort)
            QCOMPARE(endedShort.at(0).at(0).toDouble(), stated);
        model.reportDuration(stated);
        QCOMPARE(model.duration(), length);
        // Another movie has its own length.
        model.reset();
        model.reportDuration(stated);
        QCOMPARE(model.duration(), stated);
    }
};

QTEST_GUILESS_MAIN(TestPlaybackModel)
#include "tst_playbackmodel.moc"
