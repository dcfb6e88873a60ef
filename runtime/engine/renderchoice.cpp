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
    QString source; // where a forced path was asked for
};

QString &RendererSetting() {
    static QString value;
    return value;
}

// "software" or "opengl" from the environment, or else from the settings; anything else leaves
// the choice to the program.
Preference AskedFor() {
    const auto parse = [](const QString &value) -> std::optional<RenderPath> {
        const QString v = value.trimmed().toLower();
        if (v == QLatin1String("software"))
            return RenderPath::Software;
        if (v == QLatin1String("opengl"))
            return RenderPath::OpenGL;
        return std::nullopt;
    };
    if (const QString env = qEnvironmentVariable("KESTROW_RENDERER"); !env.isEmpty())
        return {parse(env), QStringLiteral("KESTROW_RENDERER")};
    return {parse(RendererSetting()), QStringLiteral("the setting \"renderer\"")};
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

Choice Choose() {
    const Preference asked = AskedFor();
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
        const Choice choice = Choose();
        chosen = choice.path;
        qCInfo(lcRuntime, "rendering %s: %s",
               choice.path == RenderPath::OpenGL ? "with OpenGL" : "in software",
               qUtf8Printable(choice.reason));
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
