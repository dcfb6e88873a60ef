#pragma once

#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

namespace runtime {

// Where each part of the bar lies in a control of a given size, in the control's logical
// pixels. The bar is kHeight high along the bottom; the full-screen button's face is
// always the 18x17 square from (W-53, H-19) to (W-36, H-3), whatever the size. Parts never
// overlap: in a narrow control those that do not fit are left out, their rects empty.
struct BarLayout {
    static constexpr int kHeight = 22;

    QRect bar;
    QRect video; // the area above the bar
    QRect playPause;
    QRect elapsed;
    QRect seek;      // where a click seeks
    QRect seekTrack; // the groove drawn inside it
    QRect total;
    QRect fullScreen;
    QRect mute;
    QRect volume;

    static BarLayout forSize(QSize control);
};

// "m:ss", or "h:mm:ss" when the time or the duration it belongs to is an hour or longer, so
// that both times of a long movie read alike.
QString FormatTime(double seconds, double duration);

// The control bar's state, geometry and hit testing; painting lives in controlbarpainter.
// Setters skip unchanged values and ask for a repaint of the bar alone; what the user does
// on the bar leaves as signals.
class ControlBar : public QObject {
    Q_OBJECT
public:
    enum class Part { None, Bar, PlayPause, Seek, FullScreen, Mute, Volume };

    explicit ControlBar(QObject *parent = nullptr);

    void setControlSize(QSize size);
    const BarLayout &layout() const { return layout_; }
    Part hitTest(QPoint point) const;
    QRect partRect(Part part) const;
    // What the part under point does, with its key; on the seek bar the time there; over the
    // sound parts why nothing can be heard, when nothing can. Empty where there is nothing
    // to tell.
    QString toolTip(QPoint point) const;
    // The time under point on the seek bar, or wherever the pointer is while the seek bar is
    // dragged; none before the duration is known.
    std::optional<double> pointedTime(QPoint point) const;
    // A time in the format both of the bar's labels use for this movie.
    QString timeText(double seconds) const { return FormatTime(seconds, duration_); }

    void setPlaying(bool playing);
    void setPosition(double seconds);
    void setDuration(double seconds);
    void setBuffered(double seconds);
    void setMuted(bool muted);
    void setVolume(int percent);
    // Whether the window the control is in fills the screen: the full-screen button then
    // leaves full screen, and its tip says how else to.
    void setFullScreen(bool fullScreen) { fullScreen_ = fullScreen; }
    // Why nothing can be heard; empty while the sound plays through a device.
    void setSoundProblem(const QString &problem);
    // Back to the state of a control with nothing loaded.
    void reset();

    bool playing() const { return playing_; }
    double position() const { return position_; }
    // The position the bar shows: where the user drags to while dragging.
    double shownPosition() const { return dragging_ == Part::Seek ? dragPosition_ : position_; }
    double duration() const { return duration_; }
    double buffered() const { return buffered_; }
    bool muted() const { return muted_; }
    // The mute button's face: muted, also at a volume of 0.
    bool showsMuted() const { return muted_ || volume_ == 0; }
    int volume() const { return volume_; }
    const QString &soundProblem() const { return soundProblem_; }

    // Mouse input in control coordinates. A press returns whether the bar took it.
    bool mousePress(QPoint point);
    void mouseMove(QPoint point);
    void mouseRelease(QPoint point);

signals:
    void playPauseClicked();
    // Within a host that filters input, as ours does, the host takes this press (it switches
    // full screen itself) and the bar never sees it; the signal is for any other host.
    void fullScreenClicked();
    void muteClicked();
    // While dragging final is false; the release seeks exactly.
    void seekRequested(double seconds, bool final);
    void volumeRequested(int percent);
    void repaintNeeded(const QRect &area);

private:
    double seekTimeAt(int x) const;
    int volumeAt(int x) const;
    void changed();
    // Takes a new value into field; a change repaints the bar.
    template <typename T> void assign(T &field, T value);

    BarLayout layout_;
    bool playing_ = false;
    double position_ = 0;
    double duration_ = 0;
    double buffered_ = 0;
    bool muted_ = false;
    int volume_ = 100;
    QString soundProblem_;
    bool fullScreen_ = false;
    Part dragging_ = Part::None;
    double dragPosition_ = 0;
};

} // namespace runtime
