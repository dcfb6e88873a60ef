// SPDX-License-Identifier: GPL-3.0-or-later
// The render paths as a person meets them, on an X screen and on a Wayland compositor: the
// real program plays a four-colour movie with the path forced to software, forced to OpenGL
// (Mesa's software rasteriser on these machines), chosen by the settings file, or left to the
// program (which takes software here: the rasteriser is no graphics card). Whatever the path,
// the runtime's log names it, the movie shows its four colours in their places, in the window
// and across the whole screen in full screen, under a bar that floats over it while the pointer
// moves; the control bar is drawn to the very pixel as on the software path, the program
// ends cleanly when its window is closed, and its standard error has no more in it than on the
// software path.
// A path asked for by a name that is none is not passed over in silence.

#include "desk.h"
#include "deskprogram.h"
#include "testmain.h"

#include "beside.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QPainter>
#include <QTemporaryDir>

using desk::Desk;
using desk::Platform;
using desk::Program;

namespace {

constexpr int kBarHeight = 22; // the control bar's, along the client area's bottom

// The picture of a 4:3 movie in the video area above the bar (or, in full screen, under it):
// as large as fits, centred.
QRect PictureIn(const QRect &client, int barHeight = kBarHeight) {
    const QRect video(client.topLeft(), QSize(client.width(), client.height() - barHeight));
    const QSize picture = QSize(4, 3).scaled(video.size(), Qt::KeepAspectRatio);
    return QRect(QPoint(0, 0), picture)
        .translated(video.center() - QRect(QPoint(0, 0), picture).center());
}

// Empty when the picture shows quadrants.flv's four colours in their quarters; otherwise what
// shows where.
QString QuartersWrong(Desk &desk, const QRect &picture) {
    const struct {
        QColor colour;
        qreal x, y;
    } quarters[] = {{QColor(255, 0, 0), 0.25, 0.25},
                    {QColor(0, 255, 0), 0.75, 0.25},
                    {QColor(0, 0, 255), 0.25, 0.75},
                    {QColor(255, 255, 0), 0.75, 0.75}};
    for (const auto &q : quarters) {
        const QPoint at =
            picture.topLeft() + QPoint(int(q.x * picture.width()), int(q.y * picture.height()));
        const QColor seen = desk.pixelAt(at);
        if (!desk::Near(seen, q.colour, 32))
            return QStringLiteral("%1 at %2,%3 where %4 belongs")
                .arg(seen.name(), QString::number(at.x()), QString::number(at.y()),
                     q.colour.name());
    }
    return {};
}

// The bar's ends, which hold no time: the play button at the left, volume and full-screen
// buttons at the right.
QImage BarEnds(Desk &desk, const QRect &client) {
    const QRect bar(client.left(), client.bottom() - kBarHeight + 1, client.width(), kBarHeight);
    const QImage left = desk.capture(QRect(bar.topLeft(), QSize(24, kBarHeight)));
    const QImage right = desk.capture(QRect(bar.right() - 59, bar.top(), 60, kBarHeight));
    if (left.isNull() || right.isNull())
        return {};
    QImage both(84, kBarHeight, QImage::Format_RGB32);
    both.fill(Qt::black);
    QPainter p(&both);
    p.drawImage(0, 0, left.convertToFormat(QImage::Format_RGB32));
    p.drawImage(24, 0, right.convertToFormat(QImage::Format_RGB32));
    return both;
}

// A settings folder of the program's own in config, with renderer= set in its file unless
// renderer is empty; whether it could be made.
bool WriteSettings(const QTemporaryDir &config, const QString &renderer) {
    if (!config.isValid())
        return false;
    if (renderer.isEmpty())
        return true;
    QFile file(config.filePath(QStringLiteral("kestrow/kestrow.conf")));
    return QDir(config.path()).mkpath(QStringLiteral("kestrow")) &&
           file.open(QIODevice::WriteOnly) &&
           file.write("[General]\nrenderer=" + renderer.toUtf8() + "\n") > 0;
}

// The environment of a program that reads its settings from config, and asks for a render path
// by KESTROW_RENDERER (set empty when variable is).
QProcessEnvironment Asking(const QTemporaryDir &config, const QString &variable) {
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("KESTROW_RENDERER"), variable);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    return environment;
}

// The lines of a program's standard error that are not its own log's (its categories are
// "kestrow.*"), one to a line.
QString ForeignLines(const QString &errorOutput) {
    QStringList foreign;
    for (const QString &line : errorOutput.split(u'\n', Qt::SkipEmptyParts)) {
        if (!line.startsWith(QLatin1String("kestrow.")))
            foreign << line;
    }
    return foreign.join(u'\n');
}

} // namespace

class TestE2eRenderer : public QObject {
    Q_OBJECT

    QMap<Platform, QImage> softwareBar_; // the bar as the software rows drew it
    // What the software rows wrote to the standard error besides the program's own log (what
    // the desk's environment makes Qt say, if anything).
    QMap<Platform, QString> softwareForeign_;

private slots:
    void initTestCase() {
        for (Platform platform : desk::kPlatforms) {
            const QString reason = Desk::Of(platform).unavailable();
            if (!reason.isEmpty())
                QFAIL(qPrintable(reason));
        }
    }

    void pathAndPicture_data() {
        desk::AddPlatformColumn();
        QTest::addColumn<QString>("variable"); // KESTROW_RENDERER
        QTest::addColumn<QString>("setting");  // renderer= in the settings file
        QTest::addColumn<QString>("logged");
        for (Platform platform : desk::kPlatforms) {
            // Software first: the other rows compare their bars with its.
            desk::Row(platform, "forced software")
                << "software"
                << "opengl"
                << "rendering in software: forced by KESTROW_RENDERER";
            desk::Row(platform, "forced OpenGL") << "opengl"
                                                 << ""
                                                 << "rendering with OpenGL";
            desk::Row(platform, "OpenGL by the setting") << ""
                                                         << "opengl"
                                                         << "rendering with OpenGL";
            desk::Row(platform, "automatic") << ""
                                             << ""
                                             << "rendering in software: ";
        }
    }
    void pathAndPicture() {
        QFETCH(Platform, platform);
        QFETCH(QString, variable);
        QFETCH(QString, setting);
        QFETCH(QString, logged);
        Desk &desk = Desk::Of(platform);
        QTemporaryDir config;
        QVERIFY(WriteSettings(config, setting));
        QProcessEnvironment extra = Asking(config, variable);
        extra.insert(QStringLiteral("QT_LOGGING_RULES"),
                     QStringLiteral("kestrow.runtime.info=true"));
        // Under the address sanitiser, no leak check where Mesa's driver is loaded: it is
        // unloaded as the display closes, before the check runs, and what it keeps to the end
        // shows up with no module to suppress it by. The software rows keep the check.
        if (logged.contains(QLatin1String("OpenGL")))
            extra.insert(QStringLiteral("ASAN_OPTIONS"),
                         QStringLiteral("detect_leaks=0:new_delete_type_mismatch=0"));
        Program program(desk, beside::Fixture("quadrants.flv"), extra);
        const QString window = program.Window();
        QVERIFY(!window.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(program.ErrorOutput().contains(QLatin1String("rendering ")),
                                 desk::kWindowBound);
        QVERIFY2(program.ErrorOutput().contains(logged), qPrintable(program.ErrorOutput()));

        // Where the window is now: the compositor may still place or size it after it shows.
        QRect client;
        const auto pictureWrong = [&] {
            client = desk.clientGeometry(window);
            return QuartersWrong(desk, PictureIn(client));
        };
        QTRY_COMPARE_WITH_TIMEOUT(pictureWrong(), QString(), desk::kPictureBound);
        // Away from the bar, so that no button shows the pointer over it.
        desk.movePointer(client.center());
        const QImage bar = BarEnds(desk, client);
        QVERIFY(!bar.isNull());
        if (variable == QLatin1String("software"))
            softwareBar_[platform] = bar;
        else if (softwareBar_.contains(platform))
            QCOMPARE(bar, softwareBar_[platform]);

        // Full screen and back: the frames follow the size asked for, whatever the path.
        desk.click(desk::FullScreenButton(client));
        QTRY_COMPARE_WITH_TIMEOUT(desk.outerGeometry(window), desk.screen(), desk::kWindowBound);
        const QRect screen = desk.screen();
        const QRect full = PictureIn(screen, 0);
        QTRY_COMPARE_WITH_TIMEOUT(QuartersWrong(desk, full), QString(), desk::kPictureBound);
        // The blue quarter down to the screen's last row once the bar has gone with the
        // resting pointer (two seconds, far below the bound); the bar over it when it moves.
        const QPoint lastRow(full.left() + full.width() / 4, screen.bottom());
        QTRY_VERIFY_WITH_TIMEOUT(!desk.pointerShows(), desk::kWindowBound);
        QTRY_VERIFY_WITH_TIMEOUT(desk::Near(desk.pixelAt(lastRow), QColor(0, 0, 255), 32),
                                 desk::kPictureBound);
        // Moved on at every look: a pointer at rest on a busy machine could take the bar away
        // again before it is seen.
        int step = 0;
        const auto movedShowsBar = [&] {
            desk.movePointer(screen.center() + QPoint(step++ % 2, 0));
            return desk::Near(desk.pixelAt(lastRow), desk::kBarBackground, 10);
        };
        QTRY_VERIFY_WITH_TIMEOUT(movedShowsBar(), desk::kAnswerBound);
        QTRY_VERIFY_WITH_TIMEOUT(desk.isFullScreen(window), desk::kWindowBound);
        desk.key(QStringLiteral("Escape"));
        QTRY_VERIFY_WITH_TIMEOUT(!desk.isFullScreen(window), desk::kWindowBound);
        QTRY_VERIFY_WITH_TIMEOUT(desk.clientGeometry(window).width() < desk.screen().width(),
                                 desk::kWindowBound);
        QTRY_COMPARE_WITH_TIMEOUT(pictureWrong(), QString(), desk::kPictureBound);

        // The engine goes with its OpenGL context current, and the program ends as it should.
        program.Process().terminate();
        QVERIFY(program.Process().waitForFinished(desk::kWindowBound));
        QCOMPARE(program.Process().exitStatus(), QProcess::NormalExit);
        QVERIFY2(program.Process().exitCode() == 0, qPrintable(program.ErrorOutput()));
        QVERIFY2(!program.ErrorOutput().contains(QLatin1String("OpenGL failed")),
                 qPrintable(program.ErrorOutput()));
        // Nothing else on the standard error than on the software path: in particular no
        // complaint of a hardware decoder's library this machine does not have.
        const QString foreign = ForeignLines(program.ErrorOutput());
        if (variable == QLatin1String("software"))
            softwareForeign_[platform] = foreign;
        else if (softwareForeign_.contains(platform))
            QCOMPARE(foreign, softwareForeign_[platform]);
    }

    // A render path asked for by a name the program does not know is not passed over in
    // silence: one warning, on the standard error with the log left off, names where it was
    // asked, what, and the path the program took instead; and the movie plays.
    void unknownPathIsSaid_data() {
        desk::AddPlatformColumn();
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("said");
        for (Platform platform : desk::kPlatforms) {
            desk::Row(platform, "by the variable")
                << "vulkan"
                << "opengl"
                << "kestrow.runtime: KESTROW_RENDERER is \"vulkan\", which names no render path "
                   "(\"software\" or \"opengl\"); the program chose itself and renders in "
                   "software: ";
            desk::Row(platform, "by the setting")
                << ""
                << "Direct3D"
                << "kestrow.runtime: the setting \"renderer\" is \"Direct3D\", which names no "
                   "render path (\"software\" or \"opengl\"); the program chose itself and "
                   "renders in software: ";
        }
    }
    void unknownPathIsSaid() {
        QFETCH(Platform, platform);
        QFETCH(QString, variable);
        QFETCH(QString, setting);
        QFETCH(QString, said);
        Desk &desk = Desk::Of(platform);
        QTemporaryDir config;
        QVERIFY(WriteSettings(config, setting));
        Program program(desk, beside::Fixture("quadrants.flv"), Asking(config, variable));
        const QString window = program.Window();
        QVERIFY(!window.isEmpty());
        const auto saidLines = [&] {
            return program.ErrorOutput().split(u'\n').filter(QLatin1String("no render path"));
        };
        QTRY_COMPARE_WITH_TIMEOUT(saidLines().size(), 1, desk::kWindowBound);
        QVERIFY2(saidLines().constFirst().startsWith(said), qPrintable(program.ErrorOutput()));
        QTRY_COMPARE_WITH_TIMEOUT(QuartersWrong(desk, PictureIn(desk.clientGeometry(window))),
                                  QString(), desk::kPictureBound);
        QVERIFY(program.Close(window));
        QCOMPARE(saidLines().size(), 1);
    }
};

KESTROW_TEST_MAIN(TestE2eRenderer)
#include "tst_e2e_renderer.moc"
