// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Answers modal windows for a test, as a person would: while it lives, each modal window of
// type W that comes up is handed to answer, which notes what it shows and closes it.

#include <QApplication>
#include <QTimer>

#include <functional>

template <typename W> class ModalAnswerer {
public:
    explicit ModalAnswerer(std::function<void(W &)> answer)
        : answer_(std::move(answer)) {
        poll_.callOnTimeout([this] {
            auto *window = qobject_cast<W *>(QApplication::activeModalWidget());
            if (!window || !window->isVisible() || window == answering_)
                return;
            answering_ = window;
            ++answered_;
            answer_(*window);
            answering_ = nullptr;
        });
        poll_.start(10);
    }

    // How many windows it has answered.
    int answered() const { return answered_; }

private:
    std::function<void(W &)> answer_;
    QTimer poll_;
    W *answering_ = nullptr;
    int answered_ = 0;
};
