// SPDX-License-Identifier: GPL-3.0-or-later
// A control module for the start-up tests: it serves the player control's class with a
// control that reports the version it was built with, or fails the version call when built
// without one, and accepts the calls that opening a movie makes, noting the URL it was
// given and how often it was told to play, and failing to load any URL that holds
// "unloadable". Built to linger, it takes a minute to be torn down once it was given a
// movie, as an engine stuck on its sound server does. Built from the control
// contract alone, as a real runtime module is.

#include "facts.h"
#include "olecontrol.h"

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <cstring>
#include <thread>

namespace {

constexpr auto &kServedClass = facts::kPlayerClassId;

class TestControl final : public platform::OleControl {
public:
    explicit TestControl(QWidget *owner)
        : window_(new QWidget(owner)) {
        window_->hide();
    }
    // The owner may have deleted the window with its other children already.
    ~TestControl() override {
#ifdef TEST_CONTROL_LINGER
        if (loaded_)
            std::this_thread::sleep_for(std::chrono::minutes(1));
#endif
        delete window_.data();
    }

    QWidget *window() override {
        return window_;
    }

    platform::InvokeResult invoke(std::string_view member, const QVariantList &args) override {
        using platform::InvokeResult;
        if (member == "FlashVersion") {
#ifdef TEST_CONTROL_VERSION
            return InvokeResult::ok(static_cast<int>(static_cast<quint32>(TEST_CONTROL_VERSION)));
#else
            return InvokeResult::fail(QStringLiteral("The version cannot be read"));
#endif
        }
        // What the host asked for is left on the window, where a test can read it.
        if (member == "LoadMovie") {
            window_->setProperty("loadedUrl", args.value(1));
            loaded_ = true;
            // A way for a test to make opening a movie fail.
            if (args.value(1).toString().contains(u"unloadable"))
                return InvokeResult::fail(QStringLiteral("The movie cannot be loaded"));
            return InvokeResult::ok();
        }
        if (member == "Play") {
            window_->setProperty("playCalls", window_->property("playCalls").toInt() + 1);
            return InvokeResult::ok();
        }
        return InvokeResult::fail(QStringLiteral("Unknown member"));
    }

private:
    QPointer<QWidget> window_;
    bool loaded_ = false;
};

} // namespace

KESTROW_CONTROL_EXPORT platform::OleControl *kestrow_create_control(const char *classId,
                                                                    QWidget *owner) {
    if (!classId || std::strcmp(classId, kServedClass) != 0)
        return nullptr;
    return new TestControl(owner);
}
