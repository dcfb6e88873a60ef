#include "termination.h"

#include <QApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The write end is what the handler sees; one process, one pair.
int gWake[2] = {-1, -1};

void Wake(int) {
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds a wake-up: the lost byte changes nothing.
    [[maybe_unused]] const ssize_t written = ::write(gWake[1], &byte, 1);
    errno = saved;
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent)
    : QObject(parent) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, gWake) != 0)
        return;
    notifier_ = new QSocketNotifier(gWake[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::onSignal);

    struct sigaction action = {};
    action.sa_handler = &Wake;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kSignals)
        sigaction(signal, &action, nullptr);
    // Audio libraries that install handlers of their own do so only where none is installed;
    // SDL, which the engine may pick for sound, is also told to leave them alone.
    setenv("SDL_NO_SIGNAL_HANDLERS", "1", 0);
}

TerminationSignals::~TerminationSignals() {
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int signal : kSignals)
        sigaction(signal, &action, nullptr);
    delete notifier_;
    for (int &fd : gWake) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void TerminationSignals::onSignal() {
    char bytes[16];
    while (::read(gWake[0], bytes, sizeof bytes) > 0) {
    }
    // Closing the windows tears the player down as a person's close does; quitting then also
    // ends a dialog's own event loop, should one be open.
    QApplication::closeAllWindows();
    QCoreApplication::exit(0);
}

} // namespace platform
