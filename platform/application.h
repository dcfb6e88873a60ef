// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "messages.h"

#include <QApplication>

#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace platform {

class MessageHookFilter;
class TerminationSignals;

// The application object: its title, the application-wide message hook, the default handler
// for errors that escape an event handler, and a clean end when the system asks for one.
class Application : public QApplication {
public:
    // The hook sees each queued input message once, before any widget does; setting
    // handled to true drops the message.
    using MessageHook = std::function<void(TMsg &msg, bool &handled)>;

    Application(int &argc, char **argv);
    ~Application() override;

    static Application *Instance();

    // The command-line arguments after the program's name, as the bytes they were given,
    // including any that Qt took for its own options.
    const std::vector<std::string> &Arguments() const { return arguments_; }

    const QString &Title() const { return title_; }
    void SetTitle(const QString &title) { title_ = title; }

    // Installs the hook, replacing any hook installed before; an empty hook removes it.
    void SetOnMessage(MessageHook hook);
    const MessageHook &OnMessage() const { return hook_; }

    // Whether the program is ending: the system asked it to end, or its event loop is done.
    // Whatever a handler was about to do next is then left undone.
    static bool Ending();

    // The default error handler: a message box titled with the application title, with a
    // stop icon and an OK button. The program runs on.
    void ShowException(const std::exception &error);

    // Delivers events; an error escaping a handler goes to ShowException instead of
    // unwinding through the event loop.
    bool notify(QObject *receiver, QEvent *event) override;

private:
    std::vector<std::string> arguments_;
    QString title_;
    MessageHook hook_;
    MessageHookFilter *filter_ = nullptr;
    TerminationSignals *termination_ = nullptr;
};

} // namespace platform
