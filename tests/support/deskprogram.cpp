#include "deskprogram.h"

#include "beside.h"

#include <QFileInfo>

namespace desk {

Program::Program(Desk &desk, const QString &clip, const QProcessEnvironment &extra)
    : desk_(desk) {
    if (!dir_.isValid())
        qFatal("no temporary folder");
    const QString path = clip.isEmpty() ? beside::Fixture("red.flv") : clip;
    title_ = QFileInfo(path).fileName();
    QProcessEnvironment environment = desk.environment();
    environment.insert(extra);
    running_.process.setProcessEnvironment(environment);
    running_.process.start(beside::MakeProgramTree(dir_.path(), beside::RealRuntime()), {path});
}

QString Program::ErrorOutput() {
    errorOutput_ += QString::fromLocal8Bit(running_.process.readAllStandardError());
    return errorOutput_;
}

QString Program::Window() {
    QString window;
    const bool named = QTest::qWaitFor(
        [&] {
            const QStringList windows = desk_.windowsOf(Pid());
            window = windows.size() == 1 ? windows.constFirst() : QString();
            return !window.isEmpty() && desk_.windowName(window) == title_;
        },
        kWindowBound);
    return named ? window : QString();
}

} // namespace desk
