// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/screenawake.h"

#include "desktop/dbusscreensaver.h"
#include "desktop/desktoplog.h"
#include "desktop/waylandidleinhibit.h"
#include "desktop/x11screensaver.h"
#include "desktopsession.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <algorithm>

namespace runtime {

namespace {

// Every route this desktop may listen on; those that find nothing to talk to are left out.
std::vector<std::unique_ptr<AwakeRoute>> DesktopRoutes() {
    std::vector<std::unique_ptr<AwakeRoute>> routes;
    const auto add = [&routes](std::unique_ptr<AwakeRoute> route) {
        if (route)
            routes.push_back(std::move(route));
    };
    if (platform::IsWaylandSession())
        add(WaylandIdleInhibit::create());
    else if (QGuiApplication::platformName() == QLatin1String("xcb"))
        add(X11ScreenSaver::create());
    add(DBusScreenSaver::create());
    return routes;
}

} // namespace

ScreenAwake::Hold::Hold(ScreenAwake &awake, QWidget *widget)
    : awake_(awake)
    , widget_(widget) {
    awake_.add(this);
}

ScreenAwake::Hold::~Hold() {
    awake_.remove(this);
}

QWidget *ScreenAwake::Hold::topLevel() const {
    return widget_ ? widget_->window() : nullptr;
}

QWindow *ScreenAwake::Hold::window() const {
    QWidget *top = topLevel();
    return top ? top->windowHandle() : nullptr;
}

ScreenAwake::ScreenAwake() {
    release_.setSingleShot(true);
    release_.setInterval(kReleaseGraceMs);
    connect(&release_, &QTimer::timeout, this, &ScreenAwake::stop);
    // After the event loop no grace is left to wait for: what lets go then, lets go at once.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
        quitting_ = true;
        if (holds_.empty())
            stop();
    });
}

// Every hold has gone with its control by now, and the routes with the application's quit.
ScreenAwake::~ScreenAwake() = default;

void ScreenAwake::add(Hold *hold) {
    holds_.push_back(hold);
    // Changing a top-level's flags (as full screen does) gives it a new native window.
    if (QWidget *top = hold->topLevel())
        top->installEventFilter(this);
    release_.stop();
    if (!awake_)
        start();
    updateWindows();
}

void ScreenAwake::remove(Hold *hold) {
    std::erase(holds_, hold);
    if (!holds_.empty()) {
        updateWindows();
    } else if (quitting_) {
        stop();
    } else {
        release_.start();
    }
}

bool ScreenAwake::eventFilter(QObject *, QEvent *event) {
    if (event->type() == QEvent::WinIdChange || event->type() == QEvent::Show)
        updateWindows();
    return false;
}

void ScreenAwake::updateWindows() {
    QList<QPointer<QWindow>> windows;
    for (const Hold *hold : holds_) {
        QWindow *window = hold->window();
        if (window && !windows.contains(window))
            windows.append(window);
    }
    for (const auto &route : routes_)
        route->setWindows(windows);
}

void ScreenAwake::start() {
    qCDebug(lcDesktop) << "keeping the screen awake";
    awake_ = true;
    routes_ = DesktopRoutes();
}

void ScreenAwake::stop() {
    release_.stop();
    if (!awake_)
        return;
    qCDebug(lcDesktop) << "letting the screen sleep";
    awake_ = false;
    routes_.clear();
}

} // namespace runtime
