// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/fileinfowindow.h"

#include "media/filefacts.h"
#include "ui/fileinfotext.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace runtime {

FileInfoWindow::FileInfoWindow(QWidget *parent)
    : QDialog(parent)
    , text_(new QPlainTextEdit(this)) {
    //: The title of the window that tells what the playing file is.
    setWindowTitle(tr("File Information"));
    text_->setReadOnly(true);
    // Selectable by the keyboard too: a caret to read by, Ctrl+A and Ctrl+C to copy with.
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    //: What a screen reader calls the window's text.
    text_->setAccessibleName(tr("File information"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    //: The button that copies the window's text; & marks its key (Alt+C).
    copy_ = buttons->addButton(tr("&Copy"), QDialogButtonBox::ActionRole);
    //: The Copy button's tip.
    copy_->setToolTip(tr("Copy all of the text"));
    connect(copy_, &QPushButton::clicked, this, &FileInfoWindow::copy);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addWidget(buttons);
    resize(520, 400);
    text_->setFocus();
}

FileInfoWindow::~FileInfoWindow() = default;

void FileInfoWindow::showFile(const QByteArray &path, const QString &name) {
    //: The window's title; %1 is the file's name.
    setWindowTitle(tr("File Information: %1").arg(name));
    //: The window's text while the file is being read; %1 is the file's name.
    text_->setPlainText(tr("Reading \u201c%1\u201d\u2026").arg(name));
    copy_->setEnabled(false);
    // A reading for the file before goes on in the pool, bounded in time, and its watcher with
    // it: what it finds is never shown.
    reading_ = std::make_unique<QFutureWatcher<FileFacts>>();
    connect(reading_.get(), &QFutureWatcher<FileFacts>::finished, this, [this, name] {
        text_->setPlainText(FileInfoText(name, reading_->result()));
        copy_->setEnabled(true);
        emit shown();
    });
    reading_->setFuture(QtConcurrent::run(ReadFileFacts, path));
}

QString FileInfoWindow::text() const {
    return text_->toPlainText();
}

void FileInfoWindow::copy() {
    QGuiApplication::clipboard()->setText(text());
}

} // namespace runtime
