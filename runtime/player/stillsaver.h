// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QThreadPool>

namespace runtime {

// A still's file name: the movie's name without its extension, the time in the movie as
// hours-minutes-seconds.milliseconds, and for the copy-th file of that name (from 2) the count
// in brackets: "clip 0-01-23.456.png", "clip 0-01-23.456 (2).png".
QString StillFileName(const QString &movieName, double seconds, int copy = 1);

// What became of a still: the file it was written to, or why it was not.
struct StillWritten {
    QString path;
    QString problem; // finishes "Cannot save the picture: ..."
};

// Writes still as a PNG file into folder (made when missing), under the first of its names
// that no file has yet, never over one. Safe on any thread.
StillWritten WriteStill(const QImage &still, const QString &folder, const QString &movieName,
                        double seconds);

// Saves stills of the movie in the desktop's Pictures folder, encoding and writing each on a
// thread of its own so the picture goes on meanwhile; a still on its way when the saver goes is
// written before it has gone. GUI thread only.
class StillSaver : public QObject {
    Q_OBJECT
public:
    StillSaver();
    ~StillSaver() override;

    // The still of the movie called movieName, at seconds into it.
    void save(const QImage &still, const QString &movieName, double seconds);

signals:
    void written(const runtime::StillWritten &result);

private:
    QThreadPool pool_;
};

} // namespace runtime
