// SPDX-License-Identifier: GPL-3.0-or-later
// The control and the desktop, in the runtime's own process on a private session bus: which
// controls the media-controls service describes as they come and go, and the volume and mute
// that the next control starts with, whatever state the settings file is in.

#include "beside.h"
#include "player/movieplayer.h"
#include "player/settingsstore.h"
#include "playercontrol.h"
#include "playersession.h"
#include "sessionbus.h"
#include "ui/controlbar.h"
#include "ui/playerwidget.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

constexpr int kAnswerBound = 10000;

const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");

QString Service() {
    return QStringLiteral("org.mpris.MediaPlayer2.kestrow.instance%1")
        .arg(QCoreApplication::applicationPid());
}

QString Url(const char *clip) {
    return QStringLiteral("file://" KESTROW_SOURCE_DIR "/resources/play.swf?file=file://") +
           beside::Fixture(clip) + QStringLiteral("&autostart=true");
}

std::unique_ptr<runtime::PlayerControl> Control(QWidget &owner) {
    return std::unique_ptr<runtime::PlayerControl>(
        runtime::CreatePlayerControl(runtime::kPlayerClassId, &owner, {10, 0}));
}

bool Load(runtime::PlayerControl &control, const char *clip) {
    return !control.invoke("LoadMovie", {0, Url(clip)}).failed();
}

// Counts the times a new version of a file appears under its name, as the file system
// reports it: the settings are never written in place, but written aside and then linked or
// renamed there.
class FileWrites {
public:
    explicit FileWrites(const QString &path)
        : name_(QFileInfo(path).fileName().toUtf8())
        , fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        inotify_add_watch(fd_, QFile::encodeName(QFileInfo(path).path()).constData(),
                          IN_CREATE | IN_MOVED_TO);
    }
    ~FileWrites() { ::close(fd_); }
    int count() {
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;) {
            for (char *p = buffer; p < buffer + n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(p);
                if (event->len && name_ == event->name)
                    ++count_;
                p += sizeof(inotify_event) + event->len;
            }
        }
        return count_;
    }

private:
    QByteArray name_;
    int fd_;
    int count_ = 0;
};

// Lets the event loop run a few turns, long enough for anything queued to happen.
void Settle() {
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace

class TestDesktop : public QObject {
    Q_OBJECT

    std::unique_ptr<SessionBus> bus_;
    std::unique_ptr<QTemporaryDir> settings_;
    QWidget owner_;

    QVariant Player(const char *name) {
        return bus_->property(Service(), kPath, kPlayer, QLatin1String(name));
    }
    static runtime::SettingsStore &Settings() {
        return runtime::PlayerSession::instance()->settings();
    }
    QString SettingsFile() const {
        return settings_->filePath(QStringLiteral("kestrow/kestrow.conf"));
    }

private slots:
    void initTestCase() {
        bus_ = std::make_unique<SessionBus>();
        QVERIFY(bus_->ready());
        // The runtime's own connection goes to the private bus.
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus_->address().toUtf8());
        owner_.resize(480, 286);
        owner_.show();
    }
    void init() {
        // What the last test chose goes to its own folder; the next one reads its own, as a new
        // run would.
        Settings().flush();
        settings_ = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings_->path()));
        Settings().reload();
    }

    // The start-up probe and a control with nothing loaded are not players to the desktop;
    // the control that plays is, until no control plays any more.
    void describesTheControlThatPlays() {
        {
            const auto probe = Control(owner_);
            QCOMPARE(probe->invoke("FlashVersion", {}).failed(), false);
        }
        const auto idle = Control(owner_);
        Settle();
        QVERIFY(!bus_->hasName(Service()));

        auto playing = Control(owner_);
        QVERIFY(Load(*playing, "red.flv"));
        QTRY_VERIFY_WITH_TIMEOUT(bus_->hasName(Service()), kAnswerBound);
        QTRY_COMPARE_WITH_TIMEOUT(Player("PlaybackStatus").toString(), QStringLiteral("Playing"),
                                  kAnswerBound);
        const QVariant firstTrack =
            Player("Metadata").toMap().value(QStringLiteral("mpris:trackid"));

        // Replaced in one turn, as the full-screen switch does: the name never leaves the bus,
        // and it describes the new control, a new track.
        QDBusServiceWatcher watcher(Service(), bus_->connection(),
                                    QDBusServiceWatcher::WatchForOwnerChange);
        QSignalSpy owners(&watcher, &QDBusServiceWatcher::serviceOwnerChanged);
        playing.reset();
        playing = Control(owner_);
        QVERIFY(Load(*playing, "blue.flv"));
        QTRY_COMPARE_WITH_TIMEOUT(
            Player("Metadata").toMap().value(QStringLiteral("xesam:title")).toString(),
            QStringLiteral("blue.flv"), kAnswerBound);
        QVERIFY(Player("Metadata").toMap().value(QStringLiteral("mpris:trackid")) != firstTrack);
        QCOMPARE(owners.size(), 0);

        // A control whose file cannot be played leaves nothing to describe.
        QVERIFY(Load(*playing, "not_video.flv"));
        QTRY_VERIFY_WITH_TIMEOUT(!bus_->hasName(Service()), kAnswerBound);
        QVERIFY(Load(*playing, "red.flv"));
        QTRY_VERIFY_WITH_TIMEOUT(bus_->hasName(Service()), kAnswerBound);
        playing.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!bus_->hasName(Service()), kAnswerBound);
    }

    // The volume and mute chosen in one control are where the next starts.
    void theNextControlStartsAsTheUserLeftTheLast() {
        auto control = Control(owner_);
        QVERIFY(Load(*control, "red.flv"));
        runtime::MoviePlayer &player = control->widget()->player();
        QTRY_VERIFY_WITH_TIMEOUT(player.model().playable() && !player.model().paused(),
                                 kAnswerBound);
        player.act({runtime::PlayerAction::SlideVolume, 40});
        player.act({runtime::PlayerAction::ToggleMute});
        QTRY_VERIFY_WITH_TIMEOUT(control->widget()->model().muted(), kAnswerBound);

        control = Control(owner_);
        QVERIFY(Load(*control, "red.flv"));
        QTRY_COMPARE_WITH_TIMEOUT(control->widget()->model().volume(), 40, kAnswerBound);
        QTRY_VERIFY_WITH_TIMEOUT(control->widget()->model().muted(), kAnswerBound);
    }

    // A gesture is written once, when it settles: a drag of the volume slider when it is let
    // go, a run of key presses after a quiet moment; a value the file holds already, never.
    void theVolumeIsWrittenOncePerGesture_data() {
        QTest::addColumn<QString>("gesture");
        QTest::newRow("a drag of the slider") << "drag";
        QTest::newRow("a key held down") << "keys";
        QTest::newRow("the desktop's changes") << "desktop";
    }
    void theVolumeIsWrittenOncePerGesture() {
        QFETCH(QString, gesture);
        QVERIFY(QDir().mkpath(QFileInfo(SettingsFile()).path()));
        FileWrites writes(SettingsFile());
        auto control = Control(owner_);
        QVERIFY(Load(*control, "red.flv"));
        runtime::PlayerWidget *widget = control->widget();
        QWidget *window = control->window();
        window->resize(owner_.size());
        window->show();
        QTRY_VERIFY_WITH_TIMEOUT(widget->model().playing(), kAnswerBound);
        const QRect slider = widget->bar().layout().volume;
        QVERIFY(!slider.isEmpty());

        int expected = 0;
        if (gesture == "drag") {
            const int y = slider.center().y();
            QTest::mousePress(window, Qt::LeftButton, {}, QPoint(slider.right(), y));
            for (int x = slider.right(); x >= slider.left(); --x) {
                QMouseEvent move(QEvent::MouseMove, QPointF(x, y),
                                 window->mapToGlobal(QPointF(x, y)), Qt::NoButton, Qt::LeftButton,
                                 {});
                QApplication::sendEvent(window, &move);
            }
            QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(slider.left(), y));
            expected = 0;
        } else if (gesture == "keys") {
            for (int i = 0; i < 8; ++i)
                QTest::keyClick(window, Qt::Key_Down);
            expected = 60;
        } else {
            for (const double volume : {0.9, 0.8, 0.7, 0.6, 0.5})
                widget->player().act({runtime::PlayerAction::SlideVolume, volume * 100});
            expected = 50;
        }
        QTRY_COMPARE_WITH_TIMEOUT(widget->model().volume(), expected, kAnswerBound);
        QTRY_COMPARE_GE_WITH_TIMEOUT(writes.count(), 1, kAnswerBound);
        Settings().flush();
        QCOMPARE(writes.count(), 1);
        QCOMPARE(QSettings(SettingsFile(), QSettings::IniFormat).value("volume").toInt(), expected);

        // The same volume chosen again is not written again.
        widget->player().act({runtime::PlayerAction::SlideVolume, double(expected)});
        widget->player().act({runtime::PlayerAction::SettleVolume});
        Settings().flush();
        QCOMPARE(writes.count(), 1);
    }

    // Settings that cannot be read, or not understood, give the player movie's volume.
    void badSettingsGiveTheDefault_data() {
        QTest::addColumn<QByteArray>("content"); // empty: a folder in the file's place
        QTest::newRow("unreadable") << QByteArray();
        QTest::newRow("not settings") << QByteArray("\x00\xff\xfe[[[\n=\n\x01", 10);
        QTest::newRow("values out of range") << QByteArray("[General]\nvolume=250\nmuted=maybe\n");
        QTest::newRow("values not numbers") << QByteArray("[General]\nvolume=loud\n");
    }
    void badSettingsGiveTheDefault() {
        QFETCH(QByteArray, content);
        QVERIFY(QDir().mkpath(QFileInfo(SettingsFile()).path()));
        if (content.isEmpty()) {
            QVERIFY(QDir().mkpath(SettingsFile()));
        } else {
            QFile file(SettingsFile());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        // Read as the next run reads it.
        Settings().reload();
        auto control = Control(owner_);
        QVERIFY(Load(*control, "red.flv"));
        runtime::MoviePlayer &player = control->widget()->player();
        QTRY_VERIFY_WITH_TIMEOUT(player.model().playable() && !player.model().paused(),
                                 kAnswerBound);
        QCOMPARE(control->widget()->model().volume(), 100);
        QVERIFY(!control->widget()->model().muted());
        // And a choice made now still works.
        player.act({runtime::PlayerAction::SlideVolume, 30});
        QTRY_COMPARE_WITH_TIMEOUT(control->widget()->model().volume(), 30, kAnswerBound);
    }
};

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
