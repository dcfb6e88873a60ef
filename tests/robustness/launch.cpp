// SPDX-License-Identifier: GPL-3.0-or-later
#include "launch.h"

#include "beside.h"
#include "bounds.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char **environ;

namespace robust {

namespace {

// The syscalls that reveal what a program reaches: files it opens, sockets it makes or
// connects, programs it starts. Filtered in the kernel (seccomp), so the rest runs untraced.
constexpr char kTracedCalls[] = "trace=open,openat,openat2,creat,socket,connect,bind,execve";

bool Succeeds(const QString &program, const QStringList &args) {
    QProcess process;
    process.start(program, args);
    return process.waitForFinished(kAnswerBound) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

const passwd *Nobody() {
    return getpwnam("nobody");
}

QStringList UnprivilegedPrefix() {
    const passwd *nobody = Nobody();
    return {QStringLiteral("setpriv"), QStringLiteral("--reuid=%1").arg(nobody->pw_uid),
            QStringLiteral("--regid=%1").arg(nobody->pw_gid), QStringLiteral("--clear-groups"),
            QStringLiteral("--")};
}

// NAME=value entries of the environment with the overrides applied.
std::vector<QByteArray> Environment(const QStringList &overrides) {
    std::vector<QByteArray> env;
    for (char **e = environ; *e; ++e) {
        const QByteArray entry(*e);
        const QByteArray name = entry.left(entry.indexOf('=') + 1);
        const bool replaced =
            std::any_of(overrides.begin(), overrides.end(),
                        [&](const QString &o) { return o.toUtf8().startsWith(name); });
        if (!replaced)
            env.push_back(entry);
    }
    for (const QString &o : overrides)
        env.push_back(o.toUtf8());
    return env;
}

// In a sanitizer build: no leak check on these runs (now and then Qt leaves a small block
// behind at exit with no stack to suppress it by, and these runs are about crashes, hangs,
// memory and reach; the widget and end-to-end tests keep the leak check), and a small
// quarantine of freed blocks, so that the memory the checks read is the program's own rather
// than up to 256 MB that the sanitizer holds back. Later options win.
QStringList SanitizerOptions() {
    return {QStringLiteral("ASAN_OPTIONS=%1:detect_leaks=0:quarantine_size_mb=16")
                .arg(qEnvironmentVariable("ASAN_OPTIONS"))};
}

std::vector<char *> Pointers(std::vector<QByteArray> &strings) {
    std::vector<char *> pointers;
    for (QByteArray &s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

pid_t ParentOf(pid_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    // "pid (comm) state ppid ...": comm may hold blanks, so read after the last ')'.
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 1 ? fields[1].toInt() : 0;
}

QByteArray CommandName(pid_t pid) {
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    return comm.open(QIODevice::ReadOnly) ? comm.readAll().trimmed() : QByteArray();
}

} // namespace

Launch::Launch(const QString &executable, const QByteArray &argument, const LaunchOptions &options)
    : traced_(!options.traceLog.isEmpty()) {
    std::vector<QByteArray> args;
    if (traced_) {
        for (const char *a : {"strace", "-f", "--seccomp-bpf", "-qq", "-xx", "-s", "4096", "-e",
                              kTracedCalls, "-o"})
            args.emplace_back(a);
        args.push_back(QFile::encodeName(options.traceLog));
        args.emplace_back("--");
    }
    if (options.unprivileged && RunningAsRoot()) {
        for (const QString &a : UnprivilegedPrefix())
            args.push_back(a.toUtf8());
    }
    args.push_back(QFile::encodeName(executable));
    args.push_back(argument);
    std::vector<char *> argv = Pointers(args);
    std::vector<QByteArray> envStrings = Environment(options.environment + SanitizerOptions());
    std::vector<char *> envp = Pointers(envStrings);

    QByteArray outputName = QFile::encodeName(QDir::tempPath()) + "/kestrow-output-XXXXXX";
    const int outputFd = mkstemp(outputName.data());
    outputFile_ = QFile::decodeName(outputName);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outputFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, outputFd, STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, outputFd);
    }
    if (!options.workDir.isEmpty())
        posix_spawn_file_actions_addchdir_np(&actions, options.workDir.constData());
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0)
        launcher_ = pid;
    posix_spawn_file_actions_destroy(&actions);
    if (outputFd >= 0)
        close(outputFd);
    if (!traced_)
        program_ = launcher_;
}

Launch::~Launch() {
    if (launcher_ > 0 && !ending()) {
        if (program_ > 0)
            kill(program_, SIGKILL);
        kill(launcher_, SIGKILL);
        waitpid(launcher_, nullptr, 0);
    }
    QFile::remove(outputFile_);
}

pid_t Launch::pid() {
    if (program_ > 0 || launcher_ <= 0)
        return program_;
    // Under strace the program is strace's child, once it has become the program (and is no
    // longer setpriv).
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isPid = false;
        const pid_t candidate = entry.toInt(&isPid);
        if (isPid && ParentOf(candidate) == launcher_ && CommandName(candidate) != "setpriv" &&
            CommandName(candidate) != "strace")
            program_ = candidate;
    }
    return program_;
}

std::optional<Ending> Launch::ending() {
    if (ending_ || launcher_ <= 0)
        return ending_;
    int status = 0;
    const pid_t done = waitpid(launcher_, &status, WNOHANG);
    if (done == launcher_) {
        // strace ends as its program did: with its exit code, or by the same signal.
        ending_ = WIFSIGNALED(status) ? Ending{true, WTERMSIG(status)}
                                      : Ending{false, WEXITSTATUS(status)};
    }
    return ending_;
}

QByteArray Launch::output() const {
    QFile file(outputFile_);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

qint64 Launch::memoryKb(const char *field) {
    const pid_t id = pid();
    QFile status(QStringLiteral("/proc/%1/status").arg(id));
    if (id <= 0 || !status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

bool CanTrace() {
    static const bool can =
        !QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty() &&
        Succeeds(QStringLiteral("strace"),
                 {QStringLiteral("-f"), QStringLiteral("--seccomp-bpf"), QStringLiteral("-qq"),
                  QStringLiteral("-e"), QLatin1String(kTracedCalls), QStringLiteral("-o"),
                  QStringLiteral("/dev/null"), QStringLiteral("true")});
    return can;
}

bool CanRunUnprivileged() {
    if (!RunningAsRoot())
        return true;
    // The user has to exist, reach the X display, and reach the build: the player runtime and
    // the corpus lie there, and a build under a private folder is out of its reach.
    const auto asNobody = [](const QStringList &command) {
        return Succeeds(UnprivilegedPrefix().constFirst(), UnprivilegedPrefix().mid(1) + command);
    };
    static const bool can =
        Nobody() && Nobody()->pw_uid != 0 &&
        asNobody({QStringLiteral("xdotool"), QStringLiteral("getdisplaygeometry")}) &&
        asNobody({QStringLiteral("test"), QStringLiteral("-r"), beside::RealRuntime()}) &&
        asNobody({QStringLiteral("test"), QStringLiteral("-x"), QStringLiteral(KESTROW_CORPUS)});
    return can;
}

bool RunningAsRoot() {
    return geteuid() == 0;
}

QString Describe(const Ending &ending) {
    return ending.crashed ? QStringLiteral("killed by signal %1 (%2)")
                                .arg(ending.code)
                                .arg(QString::fromLocal8Bit(strsignal(ending.code)))
                          : QStringLiteral("exit code %1").arg(ending.code);
}

} // namespace robust
