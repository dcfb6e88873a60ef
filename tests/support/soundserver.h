// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A sound server of the test's own (PulseAudio, playing into a sink that goes nowhere), for an
// engine that finds a sound output that opens. Stopped by its process id.

#include "bounds.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

class SoundServer {
public:
    SoundServer() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), dir_.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.path());
        environment.insert(QStringLiteral("PULSE_RUNTIME_PATH"), dir_.path());
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral("pulseaudio"),
                       {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                        QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
                        QStringLiteral("--log-level=error"),
                        QStringLiteral("--load=module-null-sink"),
                        QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 "
                                       "socket=") +
                            socket()});
    }
    ~SoundServer() {
        process_.kill();
        process_.waitForFinished(kAnswerBound);
    }
    SoundServer(const SoundServer &) = delete;
    SoundServer &operator=(const SoundServer &) = delete;

    QString socket() const { return dir_.filePath(QStringLiteral("native")); }
    bool listens() const { return QFileInfo(socket()).exists(); }
    // "PULSE_SERVER=..." for a program's environment.
    QString environment() const { return QStringLiteral("PULSE_SERVER=unix:") + socket(); }

private:
    QTemporaryDir dir_;
    QProcess process_;
};
