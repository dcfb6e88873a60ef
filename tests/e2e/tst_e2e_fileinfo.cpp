// SPDX-License-Identifier: GPL-3.0-or-later
// What the file is, as a person asks for it on an X screen with a window manager and on a
// Wayland compositor: the real program plays a movie with metadata of its own; Ctrl+I opens a
// window named after the file beside the program's, and a screen reader reading it through the
// desktop's accessibility bus finds the codec, the size and the file's own metadata in its
// text. (The program's window takes right-clicks itself, so the control's menu, which opens
// the same window, is the widget tests' to try.)

#include "accessibilitybus.h"
#include "beside.h"
#include "desk.h"
#include "deskprogram.h"
#include "sessionbus.h"
#include "testmain.h"

#include <QJsonObject>

#include <memory>

using desk::Desk;
using desk::Platform;

namespace {

// H.264 and AAC at 320x240, written with a creator, a date, a key of the tests' own and a
// keyframe index in its onMetaData.
constexpr char kClip[] = "described.flv";
const QString kWindowTitle = QStringLiteral("File Information: described.flv");

} // namespace

class TestE2eFileInfo : public QObject {
    Q_OBJECT

private:
    SessionBus bus_;
    std::unique_ptr<AccessibilityBus> a11y_;

    // The window's text as a screen reader reads it; empty until it shows.
    QString ReadText(qint64 pid) const {
        return accessible::Find(a11y_->tree(pid), QStringLiteral("text"),
                                QStringLiteral("File information"))
            .value(QLatin1String("text"))
            .toString();
    }

private slots:
    void initTestCase() {
        QVERIFY2(bus_.ready(), "no private session bus (is dbus-daemon installed?)");
        a11y_ = std::make_unique<AccessibilityBus>(bus_);
        QVERIFY2(a11y_->ready(), qPrintable(a11y_->problem()));
        for (Platform platform : desk::kPlatforms) {
            const QString reason = Desk::Of(platform).unavailable();
            if (!reason.isEmpty())
                QFAIL(qPrintable(reason));
        }
    }

    void ctrlITellsWhatTheFileIs_data() { desk::PlatformRows(); }
    void ctrlITellsWhatTheFileIs() {
        QFETCH(Platform, platform);
        Desk &desk = Desk::Of(platform);
        desk::Start start;
        start.arguments = {beside::Fixture(kClip)};
        start.environment = {bus_.environment()};
        desk::Program program(desk, start);
        const QString window = program.Window();
        QVERIFY(!window.isEmpty());
        // Once the player is on the bus, the program has loaded the movie.
        QTRY_VERIFY2_WITH_TIMEOUT(!accessible::Find(a11y_->tree(program.Pid()),
                                                    QStringLiteral("filler"), QLatin1String(kClip))
                                       .isEmpty(),
                                  qPrintable(a11y_->state()), desk::kWindowBound);
        QVERIFY(desk.windowOf(program.Pid(), kWindowTitle).isEmpty());

        desk.activate(window);
        desk.key(QStringLiteral("ctrl+i"));
        QTRY_VERIFY_WITH_TIMEOUT(!desk.windowOf(program.Pid(), kWindowTitle).isEmpty(),
                                 desk::kWindowBound);

        QTRY_VERIFY_WITH_TIMEOUT(ReadText(program.Pid()).contains(QLatin1String("\nVideo: H.264")),
                                 desk::kAnswerBound);
        const QStringList lines = ReadText(program.Pid()).split(u'\n');
        for (const char *line :
             {"File: described.flv", "  Size: 320 \u00d7 240",
              "Audio: AAC (Advanced Audio Coding), LC", "  kestrowfixture: described",
              "  Written by: Kestrow tests (metadatacreator)"})
            QVERIFY2(lines.contains(QString::fromUtf8(line)),
                     qPrintable(QString::fromUtf8(line) + QStringLiteral(" not in:\n") +
                                lines.join(u'\n')));
        QVERIFY(program.Close(window));
    }
};

KESTROW_TEST_MAIN(TestE2eFileInfo)
#include "tst_e2e_fileinfo.moc"
