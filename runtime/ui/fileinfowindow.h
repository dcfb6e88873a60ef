// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDialog>
#include <QString>

#include <memory>

class QPlainTextEdit;
class QPushButton;

template <typename T> class QFutureWatcher;

namespace runtime {

struct FileFacts;

// The small window that tells what the playing file is (FileInfoText). The file is read away
// from the GUI thread, as a slow disk can take a while; meanwhile the window says so. Its text
// is plain, read-only and selectable, so that a screen reader reads it line by line and
// select-all with Ctrl+C copies it, as the Copy button copies all of it.
class FileInfoWindow : public QDialog {
    Q_OBJECT
public:
    explicit FileInfoWindow(QWidget *parent);
    ~FileInfoWindow() override;

    // Reads the file at path (its name as the file system knows it), named name, and shows
    // what it is; a read under way for another file is left to finish unseen.
    void showFile(const QByteArray &path, const QString &name);
    // What the window says now.
    QString text() const;

signals:
    // The file has been read and the window tells what it is.
    void shown();

private:
    void copy();

    QPlainTextEdit *text_;
    QPushButton *copy_;
    std::unique_ptr<QFutureWatcher<FileFacts>> reading_;
};

} // namespace runtime
