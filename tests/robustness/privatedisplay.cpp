// SPDX-License-Identifier: GPL-3.0-or-later
#include "privatedisplay.h"

#include "bounds.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace robust {

namespace {

// Xvfb gets this with the depth appended, as 800x600x24; weston gets the two halves around the 'x'
// as its width and height.
constexpr char kSize[] = "800x600";
constexpr char kWestonSocket[] = "kestrow-private";

} // namespace

PrivateDisplay::PrivateDisplay(desk::Platform platform)
    : platform_(platform) {
    if (platform == desk::Platform::X11)
        startX();
    else
        startWeston();
}

PrivateDisplay::~PrivateDisplay() {
    // After kill() the process is no longer running and there is nothing left to end. Otherwise
    // the server is asked to terminate, which gives it the chance to remove its own lock and
    // socket.
    if (server_.process.state() != QProcess::NotRunning) {
        server_.process.terminate();
        server_.process.waitForFinished(kWindowBound);
    }
}

// The server picks a free display number itself and writes it on its standard output.
void PrivateDisplay::startX() {
    server_.process.start(QStringLiteral("Xvfb"),
                          {QStringLiteral("-displayfd"), QStringLiteral("1"),
                           QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                           QStringLiteral("-screen"), QStringLiteral("0"),
                           QLatin1String(kSize) + QStringLiteral("x24")});
    if (!server_.process.waitForStarted(kWindowBound)) {
        problem_ = QStringLiteral("Xvfb does not start: ") + server_.process.errorString();
        return;
    }
    // qWaitFor keeps the event loop turning, so the process's output goes on arriving during the
    // wait. It waits for a whole line because a number read early could lack its last digits.
    const bool told = QTest::qWaitFor([&] { return server_.process.canReadLine(); }, kWindowBound);
    const QString number = QString::fromLatin1(server_.process.readLine()).trimmed();
    if (!told || number.isEmpty()) {
        problem_ = QStringLiteral("Xvfb names no display");
        return;
    }
    // A line of "7" becomes the display ":7". kill() relies on this form, and on the name staying
    // empty when no number came.
    display_ = QStringLiteral(":") + number;
    environment_ = {QStringLiteral("DISPLAY=") + display_, QStringLiteral("XAUTHORITY")};
}

// Ready once its socket is in its runtime folder.
void PrivateDisplay::startWeston() {
    // The temporary folder is made along with the object, and creating it can fail; weston would
    // then have nowhere to put its socket.
    if (!runtime_.isValid()) {
        problem_ = QStringLiteral("no runtime folder for weston");
        return;
    }
    // The XDG base directory specification wants a runtime folder that its owner alone can enter,
    // mode 0700.
    QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    // Keeps the name of the display the tests already run on out of the new server's environment.
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    server_.process.setProcessEnvironment(env);
    const QString size = QLatin1String(kSize);
    // Headless with the pixman renderer, weston needs neither a screen nor a graphics card. An
    // idle time of 0 turns off its idle timeout, so a long quiet test does not put the display to
    // sleep.
    server_.process.start(
        QStringLiteral("weston"),
        {QStringLiteral("--backend=headless-backend.so"), QStringLiteral("--use-pixman"),
         QStringLiteral("--socket=") + QLatin1String(kWestonSocket),
         QStringLiteral("--width=") + size.section(u'x', 0, 0),
         QStringLiteral("--height=") + size.section(u'x', 1, 1), QStringLiteral("--idle-time=0")});
    if (!server_.process.waitForStarted(kWindowBound)) {
        problem_ = QStringLiteral("weston does not start: ") + server_.process.errorString();
        return;
    }
    const QString socket = runtime_.filePath(QLatin1String(kWestonSocket));
    // The wait also ends when weston exits, so a failed start is reported at once rather than
    // after the full bound. The second look at the socket tells the two outcomes apart.
    if (!QTest::qWaitFor(
            [&] {
                return QFileInfo::exists(socket) || server_.process.state() == QProcess::NotRunning;
            },
            kWindowBound) ||
        !QFileInfo::exists(socket)) {
        problem_ = QStringLiteral("weston makes no socket: ") +
                   QString::fromLocal8Bit(server_.process.readAllStandardError());
        return;
    }
    // Both entries are needed: clients look up a plain socket name inside XDG_RUNTIME_DIR.
    environment_ = {QStringLiteral("WAYLAND_DISPLAY=") + QLatin1String(kWestonSocket),
                    QStringLiteral("XDG_RUNTIME_DIR=") + runtime_.path()};
}

void PrivateDisplay::kill() {
    server_.process.kill();
    // The server has to be gone before its files are removed below, or they would vanish under a
    // live one.
    server_.process.waitForFinished(kWindowBound);
    // A killed X server leaves its lock and socket behind, which would keep its number from
    // the next server that looks for a free one.
    if (platform_ == desk::Platform::X11 && !display_.isEmpty()) {
        // Drops the colon: ":7" leads to .X7-lock and .X11-unix/X7.
        const QString number = display_.mid(1);
        QFile::remove(QStringLiteral("/tmp/.X%1-lock").arg(number));
        QFile::remove(QStringLiteral("/tmp/.X11-unix/X%1").arg(number));
    }
}

} // namespace robust
