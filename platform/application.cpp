// SPDX-License-Identifier: GPL-3.0-or-later
#include "application.h"

#include "errors.h"
#include "messagehook.h"
#include "termination.h"

#include <QMessageBox>

namespace platform {

namespace {

// Copies the arguments before QApplication removes the ones it takes for its own options.
std::vector<std::string> &CapturedArguments() {
    static std::vector<std::string> captured;
    return captured;
}

int &Capture(int &argc, char **argv) {
    // The program's name is skipped only if there is one: argc 3 copies two arguments, argc 0
    // gives an empty range.
    CapturedArguments().assign(argv + std::min(argc, 1), argv + argc);
    return argc;
}

} // namespace

Application::Application(int &argc, char **argv)
    : QApplication(Capture(argc, argv), argv)
    , arguments_(std::move(CapturedArguments()))
    , filter_(new MessageHookFilter(this))
    , termination_(new TerminationSignals(this)) {
    installEventFilter(filter_);
}

Application::~Application() = default;

Application *Application::Instance() {
    // The cast is unchecked, so the process's application object must be of this class; before it
    // exists the result is null.
    return static_cast<Application *>(QCoreApplication::instance());
}

bool Application::Ending() {
    return TerminationSignals::Ending();
}

void Application::SetOnMessage(MessageHook hook) {
    hook_ = std::move(hook);
}

void Application::ShowException(const std::exception &error) {
    const auto *known = dynamic_cast<const Exception *>(&error);
    const QString text = known ? known->Message() : QString::fromUtf8(error.what());
    QMessageBox box(QMessageBox::Critical, title_, text, QMessageBox::Ok, activeWindow());
    box.exec();
}

bool Application::notify(QObject *receiver, QEvent *event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        ShowException(error);
    } catch (...) {
        //: The message of a failure that says nothing of itself.
        ShowException(
            Exception(QCoreApplication::translate("platform::Application", "Unknown error")));
    }
    return false;
}

} // namespace platform
