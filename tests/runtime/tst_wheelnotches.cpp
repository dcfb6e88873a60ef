// SPDX-License-Identifier: GPL-3.0-or-later
// The wheel's notches: a mouse's notch acts at once, a touchpad's small steps add up to whole
// notches for the part they were made over, and what each part does with them.

#include "ui/wheelnotches.h"

#include <QMap>
#include <QTest>

using runtime::Action;
using runtime::ControlBar;
using runtime::PlayerAction;

// Actions print as their kind and amount when a comparison fails.
namespace QTest {
template <> char *toString(const runtime::Action &action) {
    return qstrdup(QByteArray::number(int(action.kind)) + ":" + QByteArray::number(action.amount));
}
} // namespace QTest

namespace {

// What a turn that completes no notch gives, in the tables below.
constexpr Action kNone{};

// Turns written "part:delta", one after the other: "seek:60 volume:-120".
QList<std::pair<ControlBar::Part, int>> Turns(const QString &written) {
    const QMap<QString, ControlBar::Part> parts{
        {"picture", ControlBar::Part::None}, {"volume", ControlBar::Part::Volume},
        {"seek", ControlBar::Part::Seek},    {"play", ControlBar::Part::PlayPause},
        {"mute", ControlBar::Part::Mute},    {"fullscreen", ControlBar::Part::FullScreen},
        {"bar", ControlBar::Part::Bar}};
    QList<std::pair<ControlBar::Part, int>> turns;
    for (const QString &turn : written.split(u' ', Qt::SkipEmptyParts)) {
        const QString part = turn.section(u':', 0, 0);
        if (!parts.contains(part))
            qFatal("no such part in a test's turns: %s", qPrintable(part));
        turns.append({parts.value(part), turn.section(u':', 1).toInt()});
    }
    return turns;
}

} // namespace

class TestWheelNotches : public QObject {
    Q_OBJECT

private slots:
    // Each turn in order, and what it asks of the player.
    void turns_data() {
        QTest::addColumn<QString>("turns");
        QTest::addColumn<QList<Action>>("asked");
        const Action up{PlayerAction::VolumeBy, 5};
        const Action down{PlayerAction::VolumeBy, -5};
        const Action forward{PlayerAction::StepBy, 1};
        const Action back{PlayerAction::StepBy, -1};

        QTest::newRow("a notch over the picture turns the volume up")
            << "picture:120" << QList<Action>{up};
        QTest::newRow("a notch down over the volume slider")
            << "volume:-120" << QList<Action>{down};
        QTest::newRow("a notch over the seek bar steps on") << "seek:120" << QList<Action>{forward};
        QTest::newRow("two notches at once are two steps")
            << "seek:240" << QList<Action>{{PlayerAction::StepBy, 2}};
        QTest::newRow("three notches down at once")
            << "picture:-360" << QList<Action>{{PlayerAction::VolumeBy, -15}};
        QTest::newRow("a touchpad's steps add up to a notch")
            << "picture:40 picture:40 picture:40" << QList<Action>{kNone, kNone, up};
        QTest::newRow("short of a notch, nothing")
            << "seek:15 seek:15 seek:15 seek:15 seek:15 seek:15 seek:15" << QList<Action>(7, kNone);
        QTest::newRow("what is over a notch counts towards the next")
            << "seek:130 seek:110" << QList<Action>{forward, forward};
        QTest::newRow("and backwards alike") << "seek:-130 seek:-110" << QList<Action>{back, back};
        QTest::newRow("back and forth comes to nothing")
            << "volume:100 volume:-100 volume:100" << QList<Action>{kNone, kNone, kNone};
        QTest::newRow("another part starts again from nothing")
            << "volume:60 seek:60 seek:60" << QList<Action>{kNone, kNone, forward};
        QTest::newRow("back from the seek bar to the picture, again")
            << "seek:80 picture:80 picture:40" << QList<Action>{kNone, kNone, up};
        QTest::newRow("the other parts of the bar take nothing")
            << "play:120 mute:120 fullscreen:120 bar:120" << QList<Action>(4, kNone);
        QTest::newRow("and leave what was adding up as it was")
            << "seek:60 play:60 seek:60" << QList<Action>{kNone, kNone, forward};
    }
    void turns() {
        QFETCH(QString, turns);
        QFETCH(QList<Action>, asked);
        runtime::WheelNotches wheel;
        QList<Action> got;
        for (const auto &[part, delta] : Turns(turns))
            got << wheel.turn(part, delta).value_or(kNone);
        QCOMPARE(got, asked);
    }
};

QTEST_MAIN(TestWheelNotches)
#include "tst_wheelnotches.moc"
