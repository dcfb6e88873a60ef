// SPDX-License-Identifier: GPL-3.0-or-later
// A file manager's drag, for the end-to-end tests: a window that, once a mouse button is
// pressed on it, drags the file URL it was given (its one argument, taken as the bytes of the
// URL) as a file manager drags a file. It prints "dragging" when the drag has begun, "taken"
// once a window under the pointer would take the drop, and "dropped" or "refused" at its end.

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {

void Say(const char *what) {
    std::puts(what);
    std::fflush(stdout);
}

class DragSource : public QWidget {
public:
    explicit DragSource(QByteArray url)
        : url_(std::move(url)) {
        setWindowTitle(QStringLiteral("drag source"));
        resize(200, 150);
    }

protected:
    // Begun on the first move with the button down, as a file manager begins it.
    void mousePressEvent(QMouseEvent *) override { pressed_ = true; }
    void mouseMoveEvent(QMouseEvent *) override {
        if (!pressed_)
            return;
        pressed_ = false;
        auto *data = new QMimeData;
        // The URL from its own bytes, escapes and all, as a file manager has it.
        data->setUrls({QUrl::fromEncoded(url_)});
        auto *drag = new QDrag(this);
        drag->setMimeData(data);
        connect(drag, &QDrag::actionChanged, this, [](Qt::DropAction action) {
            if (action != Qt::IgnoreAction)
                Say("taken");
        });
        Say("dragging");
        // The drag and its data stay: the window that took the drop may read them later.
        Say(drag->exec(Qt::CopyAction) == Qt::IgnoreAction ? "refused" : "dropped");
    }

private:
    QByteArray url_;
    bool pressed_ = false;
};

} // namespace

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    if (argc != 2)
        return 2;
    DragSource source{QByteArray(argv[1])};
    source.show();
    return app.exec();
}
