#pragma once

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QTimer>

#include <optional>

namespace runtime {

// The volume and mute the user last chose.
struct Loudness {
    int volume = 100; // percent, 0 to 100
    bool muted = false;
    bool operator==(const Loudness &) const = default;
};

// The volume and mute the user last chose, kept between controls and between runs in the
// user's settings file (filePath()), so that neither the full-screen switch nor a new
// start brings the sound back to the player movie's volume.
//
// A gesture (a drag of the slider, a key held down, a run of the desktop's volume changes)
// is written once, when it settles: at once when the caller says it has ended, otherwise
// after kQuietMs without a change. A value the file already holds is never written again.
// Writes happen on a thread of their own, one at a time, and replace the file as a whole, so
// a failed write leaves the old file. Only a regular file is read: anything else in its place
// (a folder, a FIFO, a device) reads as nothing chosen and is never written over. A process
// that exits without tearing down (as Qt ends it when the display goes away) still writes
// what waits. GUI thread only, but for the writes.
class LoudnessMemory : public QObject {
    Q_OBJECT
public:
    static constexpr int kQuietMs = 1000;

    explicit LoudnessMemory(QObject *parent = nullptr);
    // Writes what is still waiting, and waits for the write.
    ~LoudnessMemory() override;

    // What the user last chose; the given volume, unmuted, when nothing was chosen yet or the
    // file cannot be read.
    Loudness recall(int defaultVolume);
    void chooseVolume(int percent);
    void chooseMuted(bool muted);
    // The gesture has ended: what was chosen is written now.
    void settle();
    // Writes what is waiting and waits for the write (before the file is read or moved
    // elsewhere).
    void flush();
    // The settings file, as the tests and the manual page know it.
    static QString filePath();

private:
    void choose(Loudness loudness);
    void writeWhenQuiet();

    // The last choice, while it is newer than the file or being written to it.
    std::optional<Loudness> chosen_;
    // What the file was last read to hold or written with.
    std::optional<Loudness> stored_;
    QTimer quiet_;
    QThreadPool writer_;
};

} // namespace runtime
