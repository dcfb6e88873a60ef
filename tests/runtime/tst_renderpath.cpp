// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's render paths, run once for each way the path can be chosen (see CMakeLists.txt):
// the path the runtime's log names, and the picture of a four-colour clip in the frames the
// control paints, through a replaced movie, a failure of OpenGL in the middle of playback and
// the engine's end; the bound of OpenGL's read-back, and an engine left with no way to draw.

#include "base/regularfile.h"
#include "engine/engine.h"
#include "engine/glrenderer.h"
#include "engine/mpvoptions.h"
#include "engine/renderchoice.h"

#include "beside.h"

#include <QImage>
#include <QLoggingCategory>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <mpv/client.h>
#include <mpv/render.h>

#include <chrono>
#include <memory>

using runtime::Engine;
using runtime::GlRenderer;

namespace {

constexpr int kFrameBound = 10000;

// The four quarters of quadrants.flv, and a point inside each of a frame of size.
struct Quarter {
    QColor colour;
    QPointF at; // as a share of the frame's width and height
};
const Quarter kQuarters[] = {
    {QColor(255, 0, 0), {0.25, 0.25}},
    {QColor(0, 255, 0), {0.75, 0.25}},
    {QColor(0, 0, 255), {0.25, 0.75}},
    {QColor(255, 255, 0), {0.75, 0.75}},
};

bool Near(QColor a, QColor b) {
    constexpr int kTolerance = 24; // the codec's and the colour conversion's error
    return std::abs(a.red() - b.red()) <= kTolerance &&
           std::abs(a.green() - b.green()) <= kTolerance &&
           std::abs(a.blue() - b.blue()) <= kTolerance;
}

// Empty when the frame shows the four quarters, opaque, otherwise what is wrong.
QString QuartersWrong(const QImage &frame) {
    if (frame.isNull())
        return QStringLiteral("no frame");
    for (const Quarter &q : kQuarters) {
        const QPoint at(int(q.at.x() * frame.width()), int(q.at.y() * frame.height()));
        const QRgb pixel = frame.pixel(at);
        // Format_RGB32 promises an opaque fourth byte; a Wayland window shows it as alpha.
        const auto raw = reinterpret_cast<const quint32 *>(frame.constScanLine(at.y()))[at.x()];
        if (!Near(QColor(pixel), q.colour) || (raw >> 24) != 0xFF)
            return QStringLiteral("%1 at %2,%3 where %4 belongs")
                .arg(QString::number(raw, 16))
                .arg(at.x())
                .arg(at.y())
                .arg(q.colour.name());
    }
    return {};
}

QStringList &Log() {
    static QStringList lines;
    return lines;
}

QtMessageHandler previousHandler = nullptr;

void KeepRuntimeLog(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if (qstrcmp(context.category, "kestrow.runtime") == 0)
        Log() << message;
    previousHandler(type, context, message);
}

int LinesWith(const QString &text) {
    return int(Log().filter(text).size());
}

} // namespace

class TestRenderPath : public QObject {
    Q_OBJECT

    // Opens a clip and waits for a frame of size showing the four quarters.
    static std::unique_ptr<Engine> Play(const char *clip, QSize size, QImage &frame) {
        QString error;
        std::unique_ptr<Engine> engine = Engine::create({}, &error);
        if (!engine)
            qFatal("no engine: %s", qPrintable(error));
        Show(*engine, clip);
        Draw(*engine, size, frame);
        return engine;
    }

    // Whether the log says that engines render with OpenGL now.
    static bool UsesOpenGL() {
        runtime::ChosenRenderPath(); // the choice made, and logged, if no engine made it yet
        return LinesWith(QStringLiteral("rendering with OpenGL")) == 1 &&
               LinesWith(QStringLiteral("OpenGL failed")) == 0;
    }

    static void Show(Engine &engine, const char *clip) {
        const QString path = beside::Fixture(clip);
        runtime::RegularFile file = runtime::OpenRegularFile(path);
        QVERIFY(file.file);
        QCOMPARE(engine.open(QFile::encodeName(path), std::move(file), false), QString());
    }

    // Renders each frame the engine reports, as the control does, until done(frame) holds.
    template <typename Done>
    static bool DrawUntil(Engine &engine, QSize size, QImage &frame, Done done) {
        QSignalSpy frames(&engine, &Engine::frameReady);
        return QTest::qWaitFor(
            [&] {
                if (!frames.isEmpty()) {
                    frames.clear();
                    engine.render(frame, size);
                }
                return frame.size() == size && done(frame);
            },
            kFrameBound);
    }

    // Until a frame shows the quarters.
    static void Draw(Engine &engine, QSize size, QImage &frame) {
        QVERIFY2(DrawUntil(engine, size, frame,
                           [](const QImage &f) { return QuartersWrong(f).isEmpty(); }),
                 qPrintable(QuartersWrong(frame)));
    }

    // Draws with gl, read back within bound, each new frame the engine offers until one shows
    // the quarters.
    static void DrawWith(GlRenderer &gl, mpv_render_context *render, QSize size, QImage &frame) {
        frame = QImage(size, QImage::Format_RGB32);
        QString failed;
        const auto drawn = [&] {
            if (mpv_render_context_update(render) & MPV_RENDER_UPDATE_FRAME) {
                if (gl.startFrame(render, size) < 0 ||
                    !gl.copyFrame(frame, std::chrono::milliseconds(kFrameBound)))
                    failed = gl.failure();
            }
            return !failed.isEmpty() || QuartersWrong(frame).isEmpty();
        };
        QVERIFY2(QTest::qWaitFor(drawn, kFrameBound), qPrintable(QuartersWrong(frame)));
        QCOMPARE(failed, QString());
    }

    static bool AllOf(const QImage &frame, QColor colour) {
        return Near(frame.pixel(frame.width() / 4, frame.height() / 4), colour) &&
               Near(frame.pixel(frame.width() * 3 / 4, frame.height() * 3 / 4), colour);
    }

private slots:
    void initTestCase() {
        // The runtime's own lines, without the engine's log.
        QLoggingCategory::setFilterRules(QStringLiteral("kestrow.runtime.info=true"));
        previousHandler = qInstallMessageHandler(&KeepRuntimeLog);
    }

    // The renderers that run on the processor are never taken by themselves, and graphics
    // cards' are, whatever words their names share (AMD's name their shader compiler, LLVM).
    void softwareRenderersAreKnown_data() {
        QTest::addColumn<QString>("renderer");
        QTest::addColumn<bool>("software");
        QTest::newRow("llvmpipe") << "llvmpipe (LLVM 15.0.6, 256 bits)" << true;
        QTest::newRow("softpipe") << "softpipe" << true;
        QTest::newRow("classic") << "Software Rasterizer" << true;
        QTest::newRow("Intel") << "Mesa Intel(R) UHD Graphics 620 (KBL GT2)" << false;
        QTest::newRow("AMD") << "AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49)"
                             << false;
        QTest::newRow("NVIDIA") << "NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2" << false;
    }
    void softwareRenderersAreKnown() {
        QFETCH(QString, renderer);
        QFETCH(bool, software);
        QCOMPARE(runtime::IsSoftwareRenderer(renderer), software);
    }

    // The path the log names is the one asked for where it can be had, and the frames show the
    // clip, at the size asked, as the size changes and when another movie replaces the first.
    void pathAndPicture() {
        const QString expected = qEnvironmentVariable("KESTROW_EXPECTED_PATH");
        QImage frame;
        std::unique_ptr<Engine> engine = Play("quadrants.flv", QSize(320, 240), frame);
        QCOMPARE(LinesWith(QStringLiteral("rendering ")), 1);
        QVERIFY2(Log().filter(QStringLiteral("rendering ")).constFirst().startsWith(expected),
                 qPrintable(Log().join(u'\n')));
        // Larger, as in full screen, and back, on a playing movie.
        Draw(*engine, QSize(1280, 720), frame);
        Draw(*engine, QSize(321, 241), frame);
        // Replaced by a movie of one colour, then by the first again.
        Show(*engine, "blue.flv");
        QVERIFY(DrawUntil(*engine, QSize(320, 240), frame,
                          [](const QImage &f) { return AllOf(f, Qt::blue); }));
        Show(*engine, "quadrants.flv");
        Draw(*engine, QSize(320, 240), frame);
        QCOMPARE(LinesWith(QStringLiteral("OpenGL failed")), 0);
    }

    // An engine that renders with OpenGL goes away while another OpenGL context is current, as
    // when a window of its own drew last: its context is made current for its tear-down, and
    // the other stays usable. A later engine starts and plays.
    void tearDownWithAnotherContextCurrent() {
        QImage frame;
        std::unique_ptr<Engine> engine = Play("quadrants.flv", QSize(320, 240), frame);
        QOpenGLContext other;
        QOffscreenSurface surface;
        if (UsesOpenGL()) {
            QVERIFY(other.create());
            surface.setFormat(other.format());
            surface.create();
            QVERIFY(other.makeCurrent(&surface));
        }
        engine.reset();
        if (UsesOpenGL()) {
            QCOMPARE(QOpenGLContext::currentContext(), &other);
            QVERIFY(other.makeCurrent(&surface));
        }
        engine = Play("quadrants.flv", QSize(320, 240), frame);
    }

    // A frame that is not drawn and read back within the bound is neither copied nor waited
    // for beyond it: the copy returns at the bound and says why, the image keeps what it held,
    // and the frame stays to be taken once it is back. Asked with no time at all, just after
    // the engine issued a frame of 4096x4096, the processor's rasteriser is tens of
    // milliseconds from done.
    void readBackKeepsToItsBound() {
        if (!UsesOpenGL())
            QSKIP("OpenGL is not the path in this run");
        QString error;
        const std::unique_ptr<GlRenderer> gl = GlRenderer::create(&error);
        QVERIFY2(gl, qPrintable(error));
        mpv_handle *handle = mpv_create();
        QVERIFY(handle);
        const auto destroy = qScopeGuard([&] { mpv_terminate_destroy(handle); });
        runtime::ApplyEngineOptions(handle, {});
        const runtime::MpvOption noInterop[] = {{"gpu-hwdec-interop", "no"}};
        runtime::ApplyOptions(handle, noInterop);
        QCOMPARE(mpv_initialize(handle), 0);
        mpv_render_context *render = nullptr;
        QCOMPARE(gl->createRenderContext(handle, &render), 0);
        const auto freeRender = qScopeGuard([&] { gl->freeRenderContext(render); });
        const QByteArray clip = QFile::encodeName(beside::Fixture("quadrants.flv"));
        const char *load[] = {"loadfile", clip.constData(), nullptr};
        QCOMPARE(mpv_command(handle, load), 0);
        QImage frame;
        DrawWith(*gl, render, QSize(320, 240), frame);

        const QSize large(4096, 4096);
        frame = QImage(large, QImage::Format_RGB32);
        frame.fill(Qt::magenta);
        QCOMPARE(gl->startFrame(render, large), 0);
        QVERIFY(!gl->copyFrame(frame, std::chrono::milliseconds(0)));
        QCOMPARE(gl->failure(), QStringLiteral("the frame was not read back within 0 ms"));
        QVERIFY(AllOf(frame, Qt::magenta));
        QVERIFY(gl->hasFrame(large));
        QVERIFY2(gl->copyFrame(frame, std::chrono::milliseconds(kFrameBound)),
                 qPrintable(gl->failure()));
        QCOMPARE(QuartersWrong(frame), QString());
    }

    // OpenGL failing in the middle of playback (here a frame larger than any framebuffer the
    // driver gives) leaves it for the software path, said once; the movie goes on from where
    // it was, and engines made later render in software from the start.
    void fallsBackToSoftwareWhereOpenGLFails() {
        if (!UsesOpenGL())
            QSKIP("OpenGL is not the path in this run");
        QString error;
        std::unique_ptr<Engine> engine = Engine::create({}, &error);
        QVERIFY2(engine, qPrintable(error));
        double position = 0;
        connect(engine.get(), &Engine::positionChanged, this, [&](double s) { position = s; });
        Show(*engine, "red_then_blue.flv");
        QImage frame;
        QVERIFY(DrawUntil(*engine, QSize(320, 240), frame,
                          [](const QImage &f) { return AllOf(f, Qt::red); }));
        engine->seekTo(16, true);
        QVERIFY(DrawUntil(*engine, QSize(320, 240), frame,
                          [](const QImage &f) { return AllOf(f, Qt::blue); }));
        QCOMPARE_GT(position, 15.5);
        engine->render(frame, QSize(40000, 8));
        QCOMPARE(LinesWith(QStringLiteral("OpenGL failed")), 1);
        // The movie shows on, blue, from the same place, in software: a new frame comes.
        frame = QImage();
        QVERIFY(DrawUntil(*engine, QSize(320, 240), frame,
                          [](const QImage &f) { return AllOf(f, Qt::blue); }));
        QCOMPARE_GE(position, 15.5);
        QCOMPARE(LinesWith(QStringLiteral("OpenGL failed")), 1);
        engine.reset();
        engine = Play("quadrants.flv", QSize(320, 240), frame);
        QCOMPARE(LinesWith(QStringLiteral("OpenGL failed")), 1);
    }

    // Where the switch to software fails too (here in an engine given a software render API
    // libmpv does not have), the engine says once that it cannot draw, and stops: from then on
    // it draws nothing, at the size it had, at a new one (as in full screen) or none, and never
    // reaches for the render context it no longer has; it refuses a file, is handed to no next
    // control, and goes away cleanly. OpenGL is left for good by then, so this runs alone (see
    // CMakeLists.txt).
    void failsCleanlyWhereSoftwareFailsToo() {
        if (!UsesOpenGL())
            QSKIP("OpenGL is not the path in this run, or was left earlier in it");
        QString error;
        std::unique_ptr<Engine> engine = Engine::create({}, &error, "none");
        QVERIFY2(engine, qPrintable(error));
        QSignalSpy failures(engine.get(), &Engine::playbackFailed);
        bool durationGone = false;
        connect(engine.get(), &Engine::durationChanged, this,
                [&](double seconds) { durationGone = seconds == 0; });
        Show(*engine, "quadrants.flv");
        QImage frame;
        Draw(*engine, QSize(320, 240), frame);

        QVERIFY(!engine->render(frame, QSize(40000, 8)));
        QCOMPARE(LinesWith(QStringLiteral("OpenGL failed")), 1);
        QCOMPARE(failures.size(), 1);
        QCOMPARE(failures.constFirst().constFirst().toString(),
                 QStringLiteral("its pictures cannot be drawn."));
        // What the engine had queued, and its events after the stop, are handled meanwhile.
        for (const QSize size : {QSize(320, 240), QSize(1280, 720), QSize()})
            QVERIFY(!engine->render(frame, size));
        QTRY_VERIFY_WITH_TIMEOUT(durationGone, kFrameBound);
        QCOMPARE(QuartersWrong(frame), QString()); // the last picture stays
        const QString path = beside::Fixture("quadrants.flv");
        QVERIFY(!engine->hasLoaded(QFile::encodeName(path)));
        QCOMPARE(engine->open(QFile::encodeName(path), runtime::OpenRegularFile(path), false),
                 QStringLiteral("its pictures cannot be drawn"));
        QVERIFY(!engine->render(frame, QSize(320, 240)));
        QCOMPARE(failures.size(), 1);
        engine.reset();
    }
};

QTEST_MAIN(TestRenderPath)
#include "tst_renderpath.moc"
