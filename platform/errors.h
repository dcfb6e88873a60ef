// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace platform {

// Base of every error the program shows to the user; Message() is the text shown.
class Exception : public std::exception {
public:
    explicit Exception(QString message)
        : message_(std::move(message))
        , utf8_(message_.toUtf8()) {}
    const QString &Message() const noexcept { return message_; }
    const char *what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

// A control could not be created: its class is not registered, or its module will not load.
// The message is the system's own text for the failure.
class EOleSysError : public Exception {
public:
    enum Code { ClassNotRegistered = 1, ModuleNotLoaded, NoEntryPoint, CreationFailed };
    EOleSysError(QString message, Code code)
        : Exception(std::move(message))
        , code_(code) {}
    Code ErrorCode() const noexcept { return code_; }

private:
    Code code_;
};

// A call on a control failed; the message is the control's own description of the failure.
class EOleException : public Exception {
public:
    using Exception::Exception;
};

} // namespace platform
