// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The contract between a hosted control and its host: a control module creates instances
// of the classes it is registered for, and the host reaches each instance through its window
// and late-bound calls by member name. Both sides build against this header only.

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <string_view>

class QWidget;

namespace platform {

// The outcome of a call on a control: a value, or the control's description of its failure.
struct InvokeResult {
    QVariant value;
    QString error; // null when the call succeeded

    bool failed() const { return !error.isNull(); }
    static InvokeResult ok(QVariant v = {}) { return {std::move(v), QString()}; }
    static InvokeResult fail(QString description) { return {QVariant(), std::move(description)}; }
};

// One instance of a hosted control.
class OleControl {
public:
    virtual ~OleControl() = default;

    // The control's own window. It is created as a hidden child of the owner passed to the
    // module; the host places, sizes, shows and focuses it. The instance owns it.
    virtual QWidget *window() = 0;

    // Calls a member of the control's automation interface. Unknown members fail.
    virtual InvokeResult invoke(std::string_view member, const QVariantList &args) = 0;
};

// Every control module exports this entry point under the name below. It returns a new
// instance that the caller owns, or nullptr when the module does not serve the class.
using CreateControlFn = OleControl *(*)(const char *classId, QWidget *owner);
inline constexpr char kCreateControlSymbol[] = "kestrow_create_control";

// A module may export this too: the host tells it, once the module is loaded and before the
// first instance is created, the movie URL it expects to load into its first control, so that
// the module can start on it while the host builds its window. It is a hint: the host may never
// load that URL, and a module without the entry point works all the same. GUI thread.
using ExpectMovieFn = void (*)(const char *classId, const QString *movieUrl);
inline constexpr char kExpectMovieSymbol[] = "kestrow_expect_movie";

} // namespace platform

// Marks a module's entry point as exported whatever the module's default visibility.
#define KESTROW_CONTROL_EXPORT extern "C" __attribute__((visibility("default")))
