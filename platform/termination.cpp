// SPDX-License-Identifier: GPL-3.0-or-later
#include "termination.h"

#include <QApplication>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
// Requests this soon after the first are the same request: a storm of them from one sender, or
// SIGTERM and SIGHUP sent together at a session's end.
constexpr std::int64_t kBurstMs = 1000;

// The write end is what the handler sees; one process, one pair.
int gWake[2] = {-1, -1};
// Set by the first request to end, and once the event loop is on its way out.
volatile std::sig_atomic_t gEnding = 0;
// When the first request by a signal came, in milliseconds of the monotonic clock; 0 while
// none has.
std::atomic<std::int64_t> gFirstRequestMs{0};
static_assert(std::atomic<std::int64_t>::is_always_lock_free, "read in a signal handler");

// Never 0 (the clock starts near 0 at boot).
std::int64_t NowMs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000 + 1;
}

// A request while the program ends already: the rest of the first burst is let go. A later
// one means now, with the status a shell gives a killed program: tearing the player down may
// take long or hang on a stuck sound server. Also the handler once the program has torn down,
// which may well be before a burst is over.
void Again(int signal) {
    const std::int64_t first = gFirstRequestMs.load();
    if (first != 0 && NowMs() - first < kBurstMs)
        return;
    ::_exit(128 + signal);
}

void Wake(int signal) {
    // Handlers may run at once on several threads: the first request is the one that stores
    // its time.
    std::int64_t first = 0;
    if (gEnding || !gFirstRequestMs.compare_exchange_strong(first, NowMs()))
        return Again(signal);
    gEnding = 1;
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
    // Once the event loop ends, nothing is left to wake: the next request ends at once.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [] { gEnding = 1; });
}

bool TerminationSignals::Ending() {
    return gEnding != 0;
}

TerminationSignals::~TerminationSignals() {
    // Nothing is left to wake; the default action would end the process by the signal.
    struct sigaction action = {};
    action.sa_handler = &Again;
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
