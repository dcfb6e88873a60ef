// SPDX-License-Identifier: GPL-3.0-or-later
#include "xscreen.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>

namespace xscreen {

namespace {

// Takes the first "label:" in the text and reads the whole number after it, so "Width: 640" gives
// 640. The number may be negative, as a window can start left of or above the screen. A missing
// label gives 0, which callers can't tell from a real 0.
int Field(const QString &text, const char *label) {
    const QRegularExpression re(QLatin1String(label) + QStringLiteral(":\\s*(-?\\d+)"));
    const auto match = re.match(text);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// _NET_FRAME_EXTENTS: left, right, top, bottom; all 0 when the window has no frame.
QList<int> FrameExtents(const QString &window) {
    const QString out = Run(QStringLiteral("xprop"),
                            {QStringLiteral("-id"), window, QStringLiteral("_NET_FRAME_EXTENTS")});
    const auto eq = out.indexOf(u'=');
    QList<int> extents;
    // A window without the property gets a reply with no "=", which leaves the list empty here.
    if (eq >= 0) {
        for (const QString &part : out.mid(eq + 1).split(u','))
            extents.append(part.trimmed().toInt());
    }
    // Callers index e[0] to e[3] unchecked, so there must be at least four entries.
    while (extents.size() < 4)
        extents.append(0);
    return extents;
}

} // namespace

QString Run(const QString &program, const QStringList &args) {
    QProcess process;
    process.start(program, args);
    // waitForFinished is also false when the program could not be started, so a tool that isn't
    // installed ends here too.
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        // After a timeout the tool is still running; it is killed and waited for before process is
        // destroyed.
        process.kill();
        process.waitForFinished();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QStringList WindowsOf(qint64 pid) {
    // One id is printed per line. SkipEmptyParts drops the empty piece after the last newline, and
    // turns a failed run's empty output into an empty list.
    return Run(QStringLiteral("xdotool"),
               {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                QString::number(pid)})
        .split(u'\n', Qt::SkipEmptyParts);
}

QStringList WindowsNamed(const QString &name) {
    // The --name argument is a regular expression: escaping makes characters such as "(" or "."
    // literal, and the anchors rule out longer names that merely contain this one.
    return Run(QStringLiteral("xdotool"),
               {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                QStringLiteral("^") + QRegularExpression::escape(name) + QStringLiteral("$")})
        .split(u'\n', Qt::SkipEmptyParts);
}

QString WindowOf(qint64 pid, const QString &name) {
    for (const QString &window : WindowsOf(pid)) {
        if (WindowName(window) == name)
            return window;
    }
    return {};
}

QString WindowName(const QString &window) {
    // The tool ends the name with a newline, which would defeat the comparison in WindowOf.
    return Run(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), window}).trimmed();
}

QRect ClientGeometry(const QString &window) {
    const QString info = Run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
    return QRect(Field(info, "Absolute upper-left X"), Field(info, "Absolute upper-left Y"),
                 Field(info, "Width"), Field(info, "Height"));
}

QRect OuterGeometry(const QString &window) {
    const QList<int> e = FrameExtents(window);
    // The extents come as left, right, top, bottom, but adjusted takes left, top, right, bottom.
    // With extents 1, 1, 24, 1, a 640x480 client at (100,124) becomes 642x505 at (99,100).
    return ClientGeometry(window).adjusted(-e[0], -e[2], e[1], e[3]);
}

bool HasFrame(const QString &window) {
    const QList<int> e = FrameExtents(window);
    return e[0] + e[1] + e[2] + e[3] > 0;
}

QStringList WindowState(const QString &window) {
    const QString out = Run(QStringLiteral("xprop"),
                            {QStringLiteral("-id"), window, QStringLiteral("_NET_WM_STATE")});
    const auto eq = out.indexOf(u'=');
    QStringList atoms;
    if (eq >= 0) {
        for (const QString &atom : out.mid(eq + 1).split(u','))
            atoms.append(atom.trimmed());
    }
    return atoms;
}

bool IsFullScreen(const QString &window) {
    return WindowState(window).contains(QStringLiteral("_NET_WM_STATE_FULLSCREEN"));
}

void Resize(const QString &window, QSize size) {
    // There is no --sync here, so the window may not have its new size yet on return.
    Run(QStringLiteral("xdotool"), {QStringLiteral("windowsize"), window,
                                    QString::number(size.width()), QString::number(size.height())});
}

void Activate(const QString &window) {
    Run(QStringLiteral("xdotool"),
        {QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
}

QImage Capture(const QString &window) {
    // Run would decode the output as UTF-8 and ruin the binary PNG, so the process is handled
    // here.
    QProcess import;
    import.start(QStringLiteral("import"),
                 {QStringLiteral("-window"), window, QStringLiteral("-depth"), QStringLiteral("8"),
                  QStringLiteral("png:-")});
    if (!import.waitForFinished(10000) || import.exitCode() != 0)
        return {};
    return QImage::fromData(import.readAllStandardOutput(), "PNG");
}

QColor PixelAt(int x, int y) {
    const QString out =
        Run(QStringLiteral("import"),
            {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"),
             QStringLiteral("1x1+%1+%2").arg(x).arg(y), QStringLiteral("-depth"),
             QStringLiteral("8"), QStringLiteral("txt:-")});
    // Finds the first bracketed triple, as in "(255,128,0)"; a fourth alpha value may follow.
    static const QRegularExpression rgb(QStringLiteral("\\((\\d+),(\\d+),(\\d+)"));
    const auto m = rgb.match(out);
    return m.hasMatch()
               ? QColor(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt())
               : QColor();
}

QColor GrabPixel(int x, int y) {
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QColor();
    // Window id 0 stands for the whole screen.
    const QImage pixel = screen->grabWindow(0, x, y, 1, 1).toImage();
    return pixel.isNull() ? QColor() : pixel.pixelColor(0, 0);
}

bool Near(const QColor &a, const QColor &b, int tolerance) {
    // An invalid colour reads as black, so without these checks a failed pixel read would match a
    // dark colour.
    return a.isValid() && b.isValid() && std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

void MovePointer(int x, int y) {
    // xdotool's --sync waits for the pointer to move: forever when it is there already.
    static const QRegularExpression xy(QStringLiteral("X=(-?\\d+)\\s+Y=(-?\\d+)"));
    const auto at = xy.match(Run(QStringLiteral("xdotool"),
                                 {QStringLiteral("getmouselocation"), QStringLiteral("--shell")}));
    // If the position could not be read, the move is still made.
    if (at.hasMatch() && at.captured(1).toInt() == x && at.captured(2).toInt() == y)
        return;
    Run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--sync"),
                                    QString::number(x), QString::number(y)});
}

void Click(int x, int y, int button) {
    // The click lands wherever the pointer is, so the move has to finish first.
    MovePointer(x, y);
    Run(QStringLiteral("xdotool"), {QStringLiteral("click"), QString::number(button)});
}

void Key(const QString &key) {
    // No window is named, so the key goes to whichever has the focus; call Activate first. The
    // same holds for Type.
    Run(QStringLiteral("xdotool"), {QStringLiteral("key"), key});
}

void Type(const QString &text) {
    Run(QStringLiteral("xdotool"),
        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"), text});
}

} // namespace xscreen
