// SPDX-License-Identifier: GPL-3.0-or-later
// What assistive technology sees of a player control playing real clips, through Qt's
// accessibility API: the bar's parts with their roles, names, values, states and places; their
// actions doing what the mouse and the keys do; the events a screen reader follows; the
// keyboard's way around the bar; and the bar's colours under the desktop's palette.

#include "beside.h"
#include "engine/engineshelf.h"
#include "engine/mpvoptions.h"
#include "picturesfolder.h"
#include "player/settingsstore.h"
#include "playerrig.h"
#include "playersession.h"
#include "soundserver.h"
#include "ui/controlbarpainter.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <memory>

using runtime::AccessibleBar;
using Item = runtime::AccessibleBar::Item;

namespace {

QString RoleName(QAccessible::Role role) {
    switch (role) {
    case QAccessible::Client:
        return "client";
    case QAccessible::Button:
        return "button";
    case QAccessible::Slider:
        return "slider";
    case QAccessible::StaticText:
        return "label";
    case QAccessible::AlertMessage:
        return "alert";
    default:
        return QString::number(role);
    }
}

QString Number(const QVariant &value) {
    return QString::number(value.toDouble(), 'f',
                           value.toDouble() == int(value.toDouble()) ? 0 : 1);
}

// One object as a screen reader meets it: role, "name", the value with its text, range and
// step, the states that are set, and the actions.
QString Describe(QAccessibleInterface *node) {
    QStringList words{RoleName(node->role()),
                      QStringLiteral("\"%1\"").arg(node->text(QAccessible::Name))};
    if (const QString description = node->text(QAccessible::Description); !description.isEmpty())
        words << QStringLiteral("<%1>").arg(description);
    if (QAccessibleValueInterface *value = node->valueInterface())
        words << QStringLiteral("%1 (%2) %3-%4 step %5")
                     .arg(Number(value->currentValue()), node->text(QAccessible::Value),
                          Number(value->minimumValue()), Number(value->maximumValue()),
                          Number(value->minimumStepSize()));
    const QAccessible::State s = node->state();
    const std::pair<bool, const char *> flags[] = {
        {s.focusable, "focusable"}, {s.focused, "focused"},   {s.checkable, "checkable"},
        {s.checked, "checked"},     {s.disabled, "disabled"}, {s.invisible, "invisible"},
        {s.offscreen, "offscreen"}};
    for (const auto &[set, name] : flags)
        if (set)
            words << QString::fromLatin1(name);
    if (QAccessibleActionInterface *actions = node->actionInterface())
        words << actions->actionNames().join(u'/');
    return words.join(u' ');
}

QAccessibleInterface *Control(Rig &rig) {
    return QAccessible::queryAccessibleInterface(&rig.widget());
}

// The control and its children, one line each.
QStringList Tree(Rig &rig) {
    QAccessibleInterface *control = Control(rig);
    QStringList lines{Describe(control)};
    for (int i = 0; i < control->childCount(); ++i) {
        QAccessibleInterface *child = control->child(i);
        lines << Describe(child);
        if (control->indexOfChild(child) != i || child->parent() != control)
            lines << QStringLiteral("(child %1 does not know its place)").arg(i);
    }
    return lines;
}

QAccessibleInterface *ChildOf(Rig &rig, Item item) {
    return Control(rig)->child(int(item));
}

// What the update handler has seen: each event's type and the object it is about.
struct Seen {
    QAccessible::Event type;
    QAccessible::Id id;
    QAccessible::State changed;
};
QList<Seen> gEvents;

void Record(QAccessibleEvent *event) {
    QAccessible::State changed;
    if (event->type() == QAccessible::StateChanged)
        changed = static_cast<QAccessibleStateChangeEvent *>(event)->changedStates();
    gEvents.append({event->type(), event->uniqueId(), changed});
}

qsizetype Count(QAccessibleInterface *about, QAccessible::Event type) {
    const QAccessible::Id id = QAccessible::uniqueId(about);
    return std::count_if(gEvents.begin(), gEvents.end(),
                         [&](const Seen &e) { return e.type == type && e.id == id; });
}

// Pauses the 30-second clip at 0:05 at the volume given.
void PauseAt5(Rig &rig, int volume = 100) {
    rig.load(PlayerUrl(beside::Fixture("red.flv")));
    QVERIFY(rig.advances(0.1));
    rig.player().act({runtime::PlayerAction::Pause});
    rig.player().act({runtime::PlayerAction::SeekTo, 5});
    rig.player().act({runtime::PlayerAction::SlideVolume, double(volume)});
    QTRY_COMPARE_WITH_TIMEOUT(rig.model().position(), 5.0, kHangGuardMs);
    QTRY_VERIFY_WITH_TIMEOUT(rig.model().paused(), kHangGuardMs);
}

} // namespace

class TestAccessible : public QObject {
    Q_OBJECT

    std::unique_ptr<SoundServer> sound_;
    std::unique_ptr<QTemporaryDir> settings_;

private slots:
    // The sound parts do something only where sound can be heard: a server of the test's own.
    void initTestCase() {
        sound_ = std::make_unique<SoundServer>();
        QTRY_VERIFY_WITH_TIMEOUT(sound_->listens(), kHangGuardMs);
        qputenv("PULSE_SERVER", QFile::encodeName(QStringLiteral("unix:") + sound_->socket()));
        runtime::PlayerSession::instance()->engines().rememberAudioOutput(QStringLiteral("pulse"));
        // Active, as an assistive technology on the bus makes it: Qt sends events only then.
        QPlatformAccessibility *platform =
            QGuiApplicationPrivate::platformIntegration()->accessibility();
        QVERIFY(platform);
        platform->setActive(true);
        QVERIFY(QAccessible::isActive());
        QAccessible::installUpdateHandler(&Record);
    }
    void cleanupTestCase() {
        QAccessible::installUpdateHandler(nullptr);
        qunsetenv("PULSE_SERVER");
    }
    void init() {
        runtime::PlayerSession::instance()->settings().flush();
        settings_ = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings_->path()));
        runtime::PlayerSession::instance()->settings().reload();
        gEvents.clear();
    }

    // The control and its parts in each state a user meets, as a screen reader reads them.
    void tree_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QStringList>("tree");
        const QString button = QStringLiteral("button \"%1\" focusable Press");
        const QString slider = QStringLiteral("slider \"%1\" %2 focusable Increase/Decrease");
        const QString hidden = QStringLiteral("%1 invisible offscreen");
        // The 30-second clip paused at 0:05; the other rows as they differ from it, line by
        // line: the control's, then its children's.
        const QStringList paused{
            "client \"Kestrow Player\" <red.flv> *",
            button.arg("Play"),
            "label \"0:05\"",
            slider.arg("Position", "5 (0:05 of 0:30) 0-30 step 5"),
            "label \"0:30\"",
            button.arg("Full screen"),
            "button \"Mute\" focusable checkable Press",
            slider.arg("Volume", "100 (100 %) 0-100 step 5"),
            // On the bar only while the movie plays at another speed than its own.
            "slider \"Speed\" 1 (1×) 0.?-4 step 0.1 invisible offscreen Increase/Decrease",
        };
        const auto line = [](Item item) {
            return int(item) + 1;
        };
        const auto differing = [&](std::initializer_list<std::pair<Item, QString>> lines) {
            QStringList tree = paused;
            for (const auto &[item, text] : lines)
                tree[line(item)] = text;
            return tree;
        };
        QTest::newRow("paused") << "paused" << paused;
        QTest::newRow("playing") << "playing"
                                 << differing({
                                        {Item::PlayPause, button.arg("Pause")},
                                        {Item::Elapsed, "label \"0:0?\""},
                                        {Item::Position,
                                         slider.arg("Position", "* (0:0? of 0:30) 0-30 step 5")},
                                    });
        QTest::newRow("muted at 40")
            << "muted"
            << differing({
                   {Item::Mute, "button \"Mute\" focusable checkable checked Press"},
                   {Item::Volume, slider.arg("Volume", "40 (40 %) 0-100 step 5")},
               });
        // 110 pixels leave room for play/pause, the full-screen button and mute alone.
        QTest::newRow("narrow")
            << "narrow"
            << differing({
                   {Item::Elapsed, hidden.arg("label \"0:05\"")},
                   {Item::Position, "slider \"Position\" 5 (0:05 of 0:30) 0-30 step 5 invisible "
                                    "offscreen Increase/Decrease"},
                   {Item::Total, hidden.arg("label \"0:30\"")},
                   {Item::Volume, "slider \"Volume\" 100 (100 %) 0-100 step 5 invisible "
                                  "offscreen Increase/Decrease"},
               });
        QStringList missing = differing({
            {Item::Elapsed, "label \"0:00\""},
            {Item::Position,
             "slider \"Position\" 0 (0:00 of 0:00) 0-0 step 5 disabled Increase/Decrease"},
            {Item::Total, "label \"0:00\""},
        });
        missing[0] = "client \"Kestrow Player\" <gone.flv> *";
        missing << "alert \"Cannot play \"gone.flv\": the file does not exist.\"";
        QTest::newRow("cannot play") << "missing" << missing;
    }
    void tree() {
        QFETCH(QString, setup);
        QFETCH(QStringList, tree);
        Rig rig;
        if (setup == "playing") {
            rig.load(PlayerUrl(beside::Fixture("red.flv")));
            QVERIFY(rig.advances(0.5));
            QTRY_COMPARE_GT_WITH_TIMEOUT(rig.model().duration(), 29.0, kHangGuardMs);
        } else if (setup == "missing") {
            rig.load(PlayerUrl(QStringLiteral("/nowhere/gone.flv")));
            QTRY_VERIFY_WITH_TIMEOUT(!rig.model().message().isEmpty(), kHangGuardMs);
        } else {
            PauseAt5(rig, setup == "muted" ? 40 : 100);
            if (setup == "muted")
                rig.player().act({runtime::PlayerAction::ToggleMute});
            if (setup == "narrow")
                rig.control->window()->resize(110, 200);
        }
        const QStringList seen = Tree(rig);
        QCOMPARE(seen.size(), tree.size());
        for (int i = 0; i < tree.size(); ++i) {
            const QRegularExpression pattern(
                QRegularExpression::wildcardToRegularExpression(tree.at(i)));
            QVERIFY2(pattern.match(seen.at(i)).hasMatch(),
                     qPrintable(QStringLiteral("\n%1\n%2").arg(seen.join(u'\n'), tree.at(i))));
        }
        qInfo().noquote() << seen.join(u'\n');
    }

    // Each part lies where the bar draws it, in the screen's logical pixels at any pixel
    // density, and is what a screen reader finds under the pointer there; a part left out of a
    // narrow bar lies nowhere.
    void geometry_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 480;
        QTest::newRow("narrow") << 110;
    }
    void geometry() {
        QFETCH(int, width);
        Rig rig({width, 200});
        rig.load(PlayerUrl(beside::Fixture("red.flv")));
        QTRY_COMPARE_GT_WITH_TIMEOUT(rig.model().duration(), 29.0, kHangGuardMs);
        const runtime::BarLayout &l = rig.bar().layout();
        const QList<std::pair<Item, QRect>> parts{
            {Item::PlayPause, l.playPause},   {Item::Elapsed, l.elapsed},
            {Item::Position, l.seek},         {Item::Total, l.total},
            {Item::FullScreen, l.fullScreen}, {Item::Mute, l.mute},
            {Item::Volume, l.volume}};
        QAccessibleInterface *control = Control(rig);
        for (const auto &[item, rect] : parts) {
            QAccessibleInterface *child = ChildOf(rig, item);
            const QRect onScreen(rig.widget().mapToGlobal(rect.topLeft()), rect.size());
            QCOMPARE(child->rect(), rect.isEmpty() ? QRect() : onScreen);
            QCOMPARE(bool(child->state().invisible), rect.isEmpty());
            if (!rect.isEmpty())
                QCOMPARE(control->childAt(onScreen.center().x(), onScreen.center().y()), child);
        }
        const QPoint picture = rig.widget().mapToGlobal(l.video.center());
        QCOMPARE(control->childAt(picture.x(), picture.y()), nullptr);
    }

    // Every action does what the mouse or the key does: the player's model says so.
    void actions_data() {
        QTest::addColumn<bool>("playing");
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("action"); // an action's name, or "set" for setCurrentValue
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("paused");
        QTest::addColumn<double>("position");
        QTest::addColumn<int>("volume");
        QTest::addColumn<bool>("muted");
        const QString press = QAccessibleActionInterface::pressAction();
        const QString up = QAccessibleActionInterface::increaseAction();
        const QString down = QAccessibleActionInterface::decreaseAction();
        // The clip is paused at 0:05 at a volume of 50, or playing at 50.
        QTest::newRow("play/pause pauses as Space")
            << true << int(Item::PlayPause) << press << 0.0 << true << -1.0 << 50 << false;
        QTest::newRow("play/pause plays as Space")
            << false << int(Item::PlayPause) << press << 0.0 << false << -1.0 << 50 << false;
        QTest::newRow("mute mutes as M")
            << false << int(Item::Mute) << press << 0.0 << true << 5.0 << 50 << true;
        QTest::newRow("position forward as Right")
            << false << int(Item::Position) << up << 0.0 << true << 10.0 << 50 << false;
        QTest::newRow("position back as Left")
            << false << int(Item::Position) << down << 0.0 << true << 0.0 << 50 << false;
        QTest::newRow("position set as a drag")
            << false << int(Item::Position) << "set" << 20.0 << true << 20.0 << 50 << false;
        QTest::newRow("position set past the end")
            << false << int(Item::Position) << "set" << 99.0 << true << 30.0 << 50 << false;
        QTest::newRow("volume up as Up")
            << false << int(Item::Volume) << up << 0.0 << true << 5.0 << 55 << false;
        QTest::newRow("volume down as Down")
            << false << int(Item::Volume) << down << 0.0 << true << 5.0 << 45 << false;
        QTest::newRow("volume set as a drag")
            << false << int(Item::Volume) << "set" << 40.0 << true << 5.0 << 40 << false;
        QTest::newRow("volume set above the top")
            << false << int(Item::Volume) << "set" << 250.0 << true << 5.0 << 100 << false;
    }
    void actions() {
        QFETCH(bool, playing);
        QFETCH(int, item);
        QFETCH(QString, action);
        QFETCH(double, value);
        QFETCH(bool, paused);
        QFETCH(double, position);
        QFETCH(int, volume);
        QFETCH(bool, muted);
        Rig rig;
        PauseAt5(rig, 50);
        if (playing) {
            rig.player().act({runtime::PlayerAction::Play});
            QTRY_VERIFY_WITH_TIMEOUT(rig.model().playing(), kHangGuardMs);
        }
        QAccessibleInterface *child = ChildOf(rig, Item(item));
        if (action == "set")
            child->valueInterface()->setCurrentValue(value);
        else
            child->actionInterface()->doAction(action);
        QTRY_COMPARE_WITH_TIMEOUT(rig.model().paused(), paused, kHangGuardMs);
        if (position >= 0)
            QTRY_COMPARE_LT_WITH_TIMEOUT(qAbs(rig.model().position() - position), 0.5,
                                         kHangGuardMs);
        QCOMPARE(rig.model().volume(), volume);
        QCOMPARE(rig.model().showsMuted(), muted);
        // The volume chosen is remembered as a drag's or a key's is: the next control starts
        // with it.
        rig.replaceControl();
        rig.load(PlayerUrl(beside::Fixture("red.flv")));
        QTRY_COMPARE_WITH_TIMEOUT(rig.model().volume(), volume, kHangGuardMs);
    }

    // The speed is a slider a screen reader steps and sets, as the keys do; it shows, and says
    // so, while it is not 1x.
    void speedSliderStepsAndSetsTheSpeed() {
        Rig rig;
        PauseAt5(rig, 50);
        QAccessibleInterface *speed = ChildOf(rig, Item::Speed);
        QVERIFY(speed->state().invisible);
        QCOMPARE(speed->actionInterface()->keyBindingsForAction(
                     QAccessibleActionInterface::increaseAction()),
                 QStringList{"]"});
        gEvents.clear();

        speed->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
        QTRY_COMPARE_WITH_TIMEOUT(rig.model().speed(), 1.1, kHangGuardMs);
        QCOMPARE(speed->text(QAccessible::Value), QString("1.1×"));
        QVERIFY(!speed->state().invisible);
        QVERIFY(!speed->rect().isEmpty());
        QCOMPARE(Count(speed, QAccessible::ValueChanged), 1);
        QCOMPARE(Count(speed, QAccessible::ObjectShow), 1);

        const std::pair<double, double> settings[] = {{2, 2}, {9, 4}, {0.1, 0.25}, {1, 1}};
        for (const auto &[asked, speedThen] : settings) {
            speed->valueInterface()->setCurrentValue(asked);
            QTRY_COMPARE_WITH_TIMEOUT(rig.model().speed(), speedThen, kHangGuardMs);
        }
        QVERIFY(speed->state().invisible);
        QCOMPARE(Count(speed, QAccessible::ObjectHide), 1);
        speed->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
        QTRY_COMPARE_WITH_TIMEOUT(rig.model().speed(), 0.91, kHangGuardMs);
    }

    // The full-screen button is clicked through the window, where the host looks for the
    // click (the host switches; the end-to-end tests see that): a host that does not take the
    // click hears it from the bar, as from the mouse.
    void fullScreenPressClicksTheButton() {
        Rig rig;
        rig.load(PlayerUrl(beside::Fixture("red.flv")));
        QVERIFY(rig.advances(0.1));
        QSignalSpy clicked(&rig.bar(), &runtime::ControlBar::fullScreenClicked);
        ChildOf(rig, Item::FullScreen)
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE_WITH_TIMEOUT(clicked.size(), 1, kHangGuardMs);
        QVERIFY(rig.model().playing());
    }

    // The full-screen button says which way it goes, to a screen reader as in the pointer's
    // tip: both read the one account of full screen the control keeps as it follows its
    // window in and out.
    void fullScreenButtonSaysWhichWay() {
        Rig rig;
        QAccessibleInterface *button = ChildOf(rig, Item::FullScreen);
        const auto said = [&] {
            const QPoint face = rig.bar().layout().fullScreen.center();
            return QStringList{button->text(QAccessible::Name), rig.bar().toolTip(face)};
        };
        const QStringList enter{"Full screen", "Full screen"};
        QCOMPARE(said(), enter);
        rig.owner.setWindowState(Qt::WindowFullScreen);
        QCOMPARE(said(), (QStringList{"Leave full screen", "Leave full screen (Esc)"}));
        rig.owner.setWindowState(Qt::WindowNoState);
        QCOMPARE(said(), enter);
    }

    // A screen reader hears what changes: the play/pause button's name, the position at a pace
    // a person can follow, the volume, mute, and a message as it appears.
    void tellsOfChanges() {
        Rig rig;
        PauseAt5(rig, 50);
        QAccessibleInterface *playPause = ChildOf(rig, Item::PlayPause);
        QAccessibleInterface *position = ChildOf(rig, Item::Position);
        gEvents.clear();

        rig.player().act({runtime::PlayerAction::Play});
        QTRY_COMPARE_WITH_TIMEOUT(Count(playPause, QAccessible::NameChanged), 1, kHangGuardMs);
        QCOMPARE(playPause->text(QAccessible::Name), QString("Pause"));
        // Three seconds of playing: told each second, never each frame.
        const double from = rig.model().position();
        QVERIFY(QTest::qWaitFor([&] { return rig.model().position() > from + 3.0; }, kHangGuardMs));
        const qsizetype told = Count(position, QAccessible::ValueChanged);
        QCOMPARE_GE(told, 2);
        QCOMPARE_LE(told, 5);
        QCOMPARE(Count(ChildOf(rig, Item::Elapsed), QAccessible::NameChanged), told);

        // A jump the user made is told at once.
        gEvents.clear();
        rig.player().act({runtime::PlayerAction::SeekTo, 20});
        QTRY_COMPARE_WITH_TIMEOUT(Count(position, QAccessible::ValueChanged), 1, kHangGuardMs);

        gEvents.clear();
        ChildOf(rig, Item::Volume)->valueInterface()->setCurrentValue(70);
        QCOMPARE(Count(ChildOf(rig, Item::Volume), QAccessible::ValueChanged), 1);
        ChildOf(rig, Item::Mute)
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::pressAction());
        QAccessibleInterface *mute = ChildOf(rig, Item::Mute);
        QCOMPARE(Count(mute, QAccessible::StateChanged), 1);
        QVERIFY(gEvents.constLast().changed.checked);
        QVERIFY(mute->state().checked);

        // A message that appears is an alert child, shown; the description names the file.
        gEvents.clear();
        QAccessibleInterface *control = Control(rig);
        rig.load(PlayerUrl(QStringLiteral("/nowhere/gone.flv")));
        QTRY_COMPARE_WITH_TIMEOUT(control->childCount(), AccessibleBar::kItems, kHangGuardMs);
        QAccessibleInterface *alert = control->child(AccessibleBar::kItems - 1);
        QCOMPARE(alert->role(), QAccessible::AlertMessage);
        QCOMPARE(alert->text(QAccessible::Name), rig.model().message());
        QCOMPARE(Count(alert, QAccessible::ObjectShow), 1);
        QCOMPARE(control->text(QAccessible::Description), QString("gone.flv"));
        QCOMPARE_GE(Count(control, QAccessible::DescriptionChanged), 1);

        // Gone with the next movie.
        rig.load(PlayerUrl(beside::Fixture("red.flv")));
        QTRY_COMPARE_WITH_TIMEOUT(control->childCount(), AccessibleBar::kBarItems, kHangGuardMs);
        QCOMPARE_GE(Count(alert, QAccessible::ObjectHide), 1);
    }

    // A notice over the picture (here why a still could not be saved) is the alert child while
    // it shows, and goes with it.
    void aNoticeIsAnAlertWhileItShows() {
        QTemporaryDir home;
        QFile place(home.filePath(QStringLiteral("a file")));
        QVERIFY(place.open(QIODevice::WriteOnly));
        QVERIFY(NamePicturesFolder(settings_->path(), place.fileName() + "/Pictures"));
        Rig rig;
        PauseAt5(rig);
        QAccessibleInterface *control = Control(rig);
        QCOMPARE(control->childCount(), AccessibleBar::kBarItems);
        gEvents.clear();

        rig.player().act({runtime::PlayerAction::SaveStill});
        QTRY_COMPARE_WITH_TIMEOUT(control->childCount(), AccessibleBar::kItems, kHangGuardMs);
        QAccessibleInterface *alert = control->child(AccessibleBar::kItems - 1);
        QCOMPARE(alert->role(), QAccessible::AlertMessage);
        QVERIFY(!rig.model().notice().isEmpty());
        QCOMPARE(alert->text(QAccessible::Name), rig.model().notice());
        QCOMPARE(Count(alert, QAccessible::ObjectShow), 1);
        QTRY_COMPARE_WITH_TIMEOUT(control->childCount(), AccessibleBar::kBarItems, kHangGuardMs);
        QCOMPARE(Count(alert, QAccessible::ObjectHide), 1);
    }

    // Without a mouse: Tab goes into the bar and along it, then out; Space presses the button
    // the keyboard is on and the arrows step the slider it is on, while with no part chosen the
    // player's keys do what they always do. The ring shows where the keyboard is, and goes
    // with a click.
    void keyboardReachesEveryPart() {
        Rig rig;
        PauseAt5(rig, 50);
        QWidget *w = rig.control->window();
        QAccessibleInterface *control = Control(rig);
        const auto focused = [&]() -> QString {
            QAccessibleInterface *child = control->focusChild();
            return child ? child->text(QAccessible::Name) : QString();
        };
        QCOMPARE(focused(), QString());
        // Right with no part chosen seeks, as it always did.
        QTest::keyClick(w, Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(rig.model().position(), 10.0, kHangGuardMs);

        QStringList visited;
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(w, Qt::Key_Tab);
            visited << focused();
            QVERIFY(control->focusChild()->state().focused);
            QCOMPARE_GE(Count(control->focusChild(), QAccessible::Focus), 1);
        }
        QCOMPARE(visited, QStringList({"Play", "Position", "Volume", "Full screen", "Mute"}));
        QTest::keyClick(w, Qt::Key_Backtab);
        QTest::keyClick(w, Qt::Key_Backtab);
        QCOMPARE(focused(), QString("Volume"));

        // The ring: the highlight drawn around the part.
        const QRect volume = rig.bar().layout().volume;
        const QColor ring = runtime::BarPalette(w->palette()).color(QPalette::Highlight);
        const auto ringed = [&] {
            const QImage shot = w->grab(volume).toImage();
            return shot.pixelColor(0, shot.height() / 2) == ring;
        };
        QVERIFY(ringed());

        // Up and Right turn the volume up, not the position; Down and Left turn it down.
        QTest::keyClick(w, Qt::Key_Right);
        QTest::keyClick(w, Qt::Key_Up);
        QCOMPARE(rig.model().volume(), 60);
        QTest::keyClick(w, Qt::Key_Down);
        QCOMPARE(rig.model().volume(), 55);
        QCOMPARE(rig.model().position(), 10.0);

        QTest::keyClick(w, Qt::Key_Backtab);
        QTest::keyClick(w, Qt::Key_Backtab);
        QCOMPARE(focused(), QString("Play"));
        QTest::keyClick(w, Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(rig.model().playing(), kHangGuardMs);
        QTest::keyClick(w, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(rig.model().paused(), kHangGuardMs);

        // A click takes the ring away and gives the keys back to the player, and a screen
        // reader's focus back to the control.
        gEvents.clear();
        QTest::mouseClick(w, Qt::LeftButton, {}, rig.bar().layout().playPause.center());
        QTRY_VERIFY_WITH_TIMEOUT(rig.model().playing(), kHangGuardMs);
        QCOMPARE(focused(), QString());
        QCOMPARE(rig.bar().focusedPart(), runtime::ControlBar::Part::None);
        QCOMPARE_GE(Count(control, QAccessible::Focus), 1);
        QTest::keyClick(w, Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(rig.model().paused(), kHangGuardMs);
    }

    // Nothing can be heard: the sound parts are there, disabled, say why, and take no action.
    // Last: the engine put aside after it keeps to the output that plays to nowhere.
    void soundPartsWithNoSound() {
        QTemporaryFile noDevices;
        QVERIFY(noDevices.open());
        qputenv("ALSA_CONFIG_PATH", QFile::encodeName(noDevices.fileName()));
        const QByteArray server = qgetenv("PULSE_SERVER");
        qunsetenv("PULSE_SERVER");
        const auto restore = qScopeGuard([server] {
            qunsetenv("ALSA_CONFIG_PATH");
            qputenv("PULSE_SERVER", server);
            runtime::PlayerSession::instance()->engines().rememberAudioOutput(
                QStringLiteral("pulse"));
        });
        runtime::PlayerSession::instance()->engines().rememberAudioOutput(QStringLiteral("alsa"));
        Rig rig;
        rig.load(PlayerUrl(beside::Fixture("sorenson_mp3.flv")));
        QVERIFY(rig.advances(0.5));
        QTRY_VERIFY_WITH_TIMEOUT(!rig.model().soundProblem().isEmpty(), kHangGuardMs);
        for (const Item item : {Item::Mute, Item::Volume}) {
            QAccessibleInterface *part = ChildOf(rig, item);
            QVERIFY(part->state().disabled);
            QVERIFY(!part->state().focusable);
            QCOMPARE(part->text(QAccessible::Description), rig.model().soundProblem());
            part->actionInterface()->doAction(part->actionInterface()->actionNames().constFirst());
        }
        QVERIFY(!rig.model().muted());
        QCOMPARE(Tree(rig).at(int(Item::Mute) + 1).section(u' ', 0, 1), "button \"Mute\"");
        qInfo().noquote() << Tree(rig).join(u'\n');
    }
};

QTEST_MAIN(TestAccessible)
#include "tst_accessible.moc"
