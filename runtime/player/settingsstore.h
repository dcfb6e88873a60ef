// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>

class QThreadPool;

namespace runtime {

// What the program keeps between runs, each under its key in the settings file ("volume",
// "muted", "renderer"). Every key the file may hold is one of these.
enum class Setting { Volume, Muted, Renderer };
inline constexpr std::size_t kSettingCount = 3;

// The user's settings file and what this process made of it. The file is read once, when the
// store is made; from then on the process's last choice of each setting is the truth for the
// run, whether or not the file could be written.
//
// The file is in the INI format, its settings in [General]. Only a regular file is read or
// written: a FIFO (which would block its reader for good), a folder or a device in its place
// reads as nothing and is never written over. Writes happen when the caller saves, on a thread
// of their own, one at a time, and replace the file as a whole, so that a failed one leaves the
// old file whole; they keep the settings the file holds that this process did not choose and
// drop lines that were never settings. The first write that fails is said in the runtime's log
// (at the information level); the run goes on with its choices. A process that exits without
// tearing down (as Qt ends it when the display goes away) still writes what waits. GUI thread
// only, but for the writes.
class SettingsStore {
public:
    // How long the end of the process waits for the last write. Writing a few hundred bytes
    // takes milliseconds even on a loaded machine; a write that takes seconds waits on a file
    // system that does not answer (a network folder gone away), and a program that is closed
    // is not to hang for it: past this, the write is left to end with the process, which
    // leaves the old file whole.
    static constexpr int kExitWaitMs = 2000;

    // Reads the file at path now.
    explicit SettingsStore(QString path = userFilePath());
    // Writes what waits and waits for the write, at most kExitWaitMs.
    ~SettingsStore();
    SettingsStore(const SettingsStore &) = delete;
    SettingsStore &operator=(const SettingsStore &) = delete;

    // The setting as this process last chose it, or else as the file held it at the start;
    // empty when neither.
    QString value(Setting setting) const;
    // Holds for value() at once; reaches the file with the next save().
    void setValue(Setting setting, const QString &value);
    // Hands the choices the file does not hold yet to the writer, and returns at once. A value
    // the file holds already is never written again.
    void save();
    // save(), then waits for the writer, at most kExitWaitMs; whether it finished.
    bool flush();
    // flush(), then reads the file at path and forgets this process's choices, as a new run
    // would: for tests that start each case afresh.
    void reload(QString path = userFilePath());

    QString filePath() const { return path_; }
    // $XDG_CONFIG_HOME/kestrow/kestrow.conf (~/.config when the variable is not set), as the
    // manual page names it.
    static QString userFilePath();

private:
    using Values = std::array<QString, kSettingCount>;

    QString path_;
    // This run's truth.
    Values values_;
    // What the file held at the start or was last sent to be written with.
    Values inFile_;
    // Which settings this run chose.
    std::array<bool, kSettingCount> chosen_{};
    // Whether a failed write was said: shared with the writes, which may outlive the store.
    std::shared_ptr<std::atomic_bool> failureSaid_;
    // Left to the end of the process rather than waited for when a write outlasts the wait.
    QThreadPool *writer_;
};

} // namespace runtime
