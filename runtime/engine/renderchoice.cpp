// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/renderchoice.h"

#include "base/logging.h"
#include "engine/glrenderer.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStringList>

#include <optional>

#include <private/qguiapplication_p.h>
#include <qpa/qplatformintegration.h>

namespace runtime {

namespace {

struct Preference {
    std::optional<RenderPath> forced;
    QString source;  // where a path was asked for
    QString unknown; // what was asked for there when it names no path
};

QString &RendererSetting() {
    static QString value;
    return value;
}

// A path asked for by its name, "software" or "opengl"; anything else (but nothing) is kept to
// be told of, and leaves the choice to the program.
Preference Asked(const QString &value, const QString &source) {
    const QString v = value.trimmed().toLower();
    if (v == QLatin1String("software"))
        return {RenderPath::Software, source, {}};
    if (v == QLatin1String("opengl"))
        return {RenderPath::OpenGL, source, {}};
    return {std::nullopt, source, value.isEmpty() ? QString() : value};
}

// From the environment, or else from the settings handed down.
Preference AskedFor() {
    if (const QString env = qEnvironmentVariable("KESTROW_RENDERER"); !env.isEmpty())
        return Asked(env, QStringLiteral("KESTROW_RENDERER"));
    return Asked(RendererSetting(), QStringLiteral("the setting \"renderer\""));
}

struct Choice {
    RenderPath path;
    QString reason;
};

// A hardware OpenGL driver on Linux opens a device node: a DRM node (Mesa's drivers, and
// NVIDIA's with its DRM module) or NVIDIA's own. Without any, the automatic choice need not
// make a context to learn that it would be a software one: loading the rasteriser costs
// about 50 MB and part of the start.
bool HasGraphicsDevice() {
    const QStringList drm =
        QDir(QStringLiteral("/dev/dri"))
            .entryList({QStringLiteral("renderD*"), QStringLiteral("card*")}, QDir::System);
    return !drm.isEmpty() || QFileInfo::exists(QStringLiteral("/dev/nvidiactl"));
}

Choice Choose(const Preference &asked) {
    if (asked.forced == RenderPath::Software)
        return {RenderPath::Software, QStringLiteral("forced by %1").arg(asked.source)};
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("xcb") && platform != QLatin1String("wayland"))
        return {
            RenderPath::Software,
            QStringLiteral("OpenGL is used on X11 and Wayland only, not on \"%1\"").arg(platform)};
    // Asked before any context is made: some platforms complain aloud when asked for one
    // they cannot give (X11 with QT_XCB_GL_INTEGRATION=none).
    if (!QGuiApplicationPrivate::platformIntegration()->hasCapability(QPlatformIntegration::OpenGL))
        return {RenderPath::Software, QStringLiteral("the platform offers no OpenGL")};
    if (!asked.forced && !HasGraphicsDevice())
        return {RenderPath::Software,
                QStringLiteral("no graphics device (/dev/dri, /dev/nvidiactl)")};
    QString error;
    const QString renderer = GlRenderer::probe(&error);
    if (renderer.isEmpty())
        return {RenderPath::Software, error};
    if (asked.forced == RenderPath::OpenGL)
        return {RenderPath::OpenGL, QStringLiteral("%1, forced by %2").arg(renderer, asked.source)};
    if (IsSoftwareRenderer(renderer))
        return {RenderPath::Software,
                QStringLiteral("the OpenGL renderer \"%1\" runs on the processor").arg(renderer)};
    return {RenderPath::OpenGL, renderer};
}

std::optional<RenderPath> &Chosen() {
    static std::optional<RenderPath> path;
    return path;
}

} // namespace

bool IsSoftwareRenderer(const QString &renderer) {
    static const QStringList kSoftware = {QStringLiteral("llvmpipe"), QStringLiteral("softpipe"),
                                          QStringLiteral("software"), QStringLiteral("swrast"),
                                          QStringLiteral("swr")};
    for (const QString &word : kSoftware) {
        if (renderer.contains(word, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

RenderPath ChosenRenderPath() {
    std::optional<RenderPath> &chosen = Chosen();
    if (!chosen) {
        const Preference asked = AskedFor();
        const Choice choice = Choose(asked);
        chosen = choice.path;
        const char *path = choice.path == RenderPath::OpenGL ? "with OpenGL" : "in software";
        // Asked for by a name that is none of the paths, said whether or not the log is on: the
        // user learns that the request went unheard, and what the program does instead.
        if (!asked.unknown.isEmpty())
            qCWarning(lcRuntime,
                      "%s is \"%s\", which names no render path (\"software\" or \"opengl\"); "
                      "the program chose itself and renders %s: %s",
                      qUtf8Printable(asked.source), qUtf8Printable(asked.unknown), path,
                      qUtf8Printable(choice.reason));
        qCInfo(lcRuntime, "rendering %s: %s", path, qUtf8Printable(choice.reason));
    }
    return *chosen;
}

void UseRendererSetting(const QString &value) {
    RendererSetting() = value;
}

void AbandonOpenGL(const QString &why) {
    std::optional<RenderPath> &chosen = Chosen();
    if (chosen == RenderPath::Software)
        return;
    chosen = RenderPath::Software;
    qCWarning(lcRuntime, "OpenGL failed (%s): rendering in software from here on",
              qUtf8Printable(why));
}

} // namespace runtime
