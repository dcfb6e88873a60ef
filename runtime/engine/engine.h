// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/regularfile.h"
#include "engine/soundoutput.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>

struct mpv_event;
struct mpv_event_property;
struct mpv_node;

namespace runtime {

class GlRenderer;
class MpvCore;

// The video engine as the player sees it: it plays one file, reports what changes as
// signals on the GUI thread and renders frames into images on request. Only this class
// and MpvCore talk to libmpv.
class Engine : public QObject {
    Q_OBJECT
public:
    // Starts an engine that tries preferredAudioOutput first (the one an earlier engine played
    // through; empty for none); null with error set when libmpv cannot start one. softwareApi is
    // for tests alone (see MpvCore::create).
    static std::unique_ptr<Engine> create(const QString &preferredAudioOutput, QString *error,
                                          const char *softwareApi = nullptr);
    ~Engine() override;

    // Plays the file opened at an absolute path from its start, replacing what played. The
    // engine keeps the file open for as long as it plays it and reads it through that: what it
    // plays is the file that was opened, also once its name is gone or names another file.
    // When the engine has loaded the file of that name already, unchanged (an engine handed on
    // from a control that went away), it starts again in place and file may be none. Either
    // way every observed value is reported again, and fileLoaded follows, as for a first load.
    // The path is the file's name as the file system knows it: bytes, not always UTF-8. The
    // pause is set as setPaused sets it (pauseTaken follows).
    // Returns why the engine refused the file, readably; empty when it took it.
    QString open(const QByteArray &absolutePath, RegularFile file, bool paused);
    // Opens the file paused for a control that is not there yet: the engine loads it and
    // decodes its first frame, which it keeps for that control. open() of the same file then
    // carries on from there, also while the file is still loading. Returns as open() does.
    QString openAhead(const QByteArray &absolutePath, RegularFile file);
    // The engine has loaded the file opened by that name, unchanged since, and plays it still.
    bool hasLoaded(const QByteArray &absolutePath) const;
    // hasLoaded, or the file of that name is opened ahead and on its way, unchanged since.
    bool holds(const QByteArray &absolutePath) const;
    void setPaused(bool paused);
    // Pauses an engine put aside: no request of a player's, so nothing is told when it is taken.
    void hold();
    void setMuted(bool muted);
    void setVolume(double percent);
    // How fast to play, as a factor of the movie's own speed; the sound keeps its pitch.
    void setSpeed(double factor);
    // Exact seeks land on the very frame; inexact ones (while dragging) on a key frame.
    void seekTo(double seconds, bool exact);
    void seekBy(double seconds);
    // Shows the next frame, or the one before, and stays paused there; the position follows.
    void stepFrame(bool forward);
    // Takes the frame shown as the decoder gave it, at the video's own size (not the size it
    // is shown at); stillTaken or stillFailed follows, in the order they were asked for.
    void takeStill();
    // Where the sound plays to nowhere or its device was lost, opens the audio output again,
    // trying the devices anew: sound lost (a sound server gone and back) or never found (a
    // device plugged in since) comes back.
    void reviveSound();

    // Renders the current frame at size (device pixels) into frame, in a new image when the
    // size changes. An empty size consumes the frame without drawing it. Returns whether a
    // frame was rendered (or consumed); when none was, frame keeps its last picture. An engine
    // that can draw no more (OpenGL failed, and software after it) has said so with
    // playbackFailed and stopped; it renders nothing and refuses every file.
    bool render(QImage &frame, QSize size);
    // Whether frames are rendered on the processor, and can go straight into memory that shows
    // them (renderInto); false on the OpenGL path.
    bool rendersInSoftware() const;
    // Renders the current frame (the new one, or the last one again) into area of target, in
    // device pixels; target holds 32 bits a pixel as Format_RGB32 lays them out, and what it
    // holds outside area stays. Software path only. Returns whether it rendered.
    bool renderInto(QImage &target, const QRect &area);

signals:
    void frameReady();
    void fileLoaded();
    // The file cannot be played; reason finishes "Cannot play "x": ...".
    void playbackFailed(const QString &reason);
    void positionChanged(double seconds);
    void durationChanged(double seconds);
    void bufferedChanged(double seconds);
    void pausedChanged(bool paused);
    void mutedChanged(bool muted);
    void volumeChanged(double percent);
    void speedChanged(double factor);
    // The engine has taken a setPaused, setMuted, setVolume or setSpeed: what it reports of that
    // value from now on is newer than the request.
    void pauseTaken();
    void mutedTaken();
    void volumeTaken();
    void speedTaken();
    // The end, told after the position there; and leaving it again.
    void endReachedChanged(bool atEnd);
    // Playback goes on from seconds after a seek (or the start).
    void seeked(double seconds);
    // What the sound plays through: empty for a device, otherwise why nothing is heard.
    void soundProblemChanged(const QString &problem);
    // The audio output the engine settled on (its "current-ao"), once it has opened one; "null"
    // when it plays to nowhere.
    void audioOutputSettled(const QString &output);
    // Whether the loaded file has pictures (a sound-only file has none); follows each load,
    // shortly after fileLoaded.
    void videoPresenceKnown(bool hasVideo);
    void stillTaken(const QImage &still);
    // reason finishes "Cannot save the picture: ...".
    void stillFailed(const QString &reason);

private:
    friend void ReportAudioOutput(Engine &engine, const mpv_event_property &property);
    friend void ReportEndReached(Engine &engine, const mpv_event_property &property);
    friend void ReportPaused(Engine &engine, const mpv_event_property &property);

    Engine() = default;

    static void onWakeup(void *context);
    static void onRenderUpdate(void *context);
    void drainEvents();
    void checkFrame();
    void awaitFrame();
    bool renderWithOpenGL(GlRenderer &gl, QImage &frame);
    void fallBackToSoftware();
    void handleEvent(const mpv_event &event);
    void handleProperty(std::uint64_t route, const mpv_event_property &property);
    void handleLogMessage(const mpv_event &event);
    void deliverStill(int status, const mpv_node &result);
    void setAudioOutput(const QString &output);
    void failNotAVideo();
    void stopFailing(const QString &reason);
    // Why the loaded file no longer is what was opened (cut short or written over since);
    // empty while it is.
    QString changedSinceOpened() const;
    // Loads the file of a name, in place of what played.
    int load(const QByteArray &name, bool paused);
    void restartInPlace(bool paused);
    // Hands a file opened ahead to the one who opens it now: at its start, with its first frame.
    void carryOn(bool paused);
    void reportStateAgain();
    void command(std::initializer_list<const char *> args);

    std::unique_ptr<MpvCore> core_;
    std::atomic<bool> eventsQueued_{false};
    std::atomic<bool> frameQueued_{false};
    QSize glSize_;                  // the size the control last asked for, on the OpenGL path
    bool awaitingFrame_ = false;    // a frame read back with OpenGL is on its way
    std::int64_t entryId_ = 0;      // playlist entry of the file we loaded
    std::int64_t currentEntry_ = 0; // the entry the engine last started
    SoundOutput sound_;
    QString audioOutput_; // the engine's "current-ao"; empty while it has none open
    bool hasVideo_ = false;
    bool videoKnown_ = false; // hasVideo_ holds for the file loaded
    // The file is opened ahead (openAhead) and nobody has opened it since: the frames the
    // engine has wait for whoever does.
    bool ahead_ = false;
    bool soundLost_ = false; // the open device's output has failed since it opened
    // A step to the next frame is under way: the engine plays that one frame and pauses again.
    bool stepping_ = false;
    // The engine came to its end and is asked where: the end is told with the answer.
    bool endAsked_ = false;

    // The file asked for, and the one open once the engine has loaded it: the name it was
    // opened by, the file kept open, and its version then.
    struct OpenFile {
        QByteArray path;
        std::shared_ptr<QFile> file;
        FileIdentity identity;
    };
    std::optional<OpenFile> requested_;
    std::optional<OpenFile> loaded_;
};

} // namespace runtime
