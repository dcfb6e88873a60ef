// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/accessiblebar.h"

#include "player/playbackmodel.h"
#include "player/playbackspeed.h"
#include "ui/keytable.h"
#include "ui/playerwidget.h"

#include <QAccessibleWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <utility>

namespace runtime {

namespace {

using Item = AccessibleBar::Item;
using Part = ControlBar::Part;

bool IsSlider(Item item) {
    return item == Item::Position || item == Item::Volume || item == Item::Speed;
}

bool IsButton(Item item) {
    return item == Item::PlayPause || item == Item::FullScreen || item == Item::Mute;
}

bool IsSound(Item item) {
    return item == Item::Mute || item == Item::Volume;
}

// The line over the video area that the message item tells: the message, or else the notice.
const QString &AreaLine(const PlaybackModel &m) {
    return m.message().isEmpty() ? m.notice() : m.message();
}

// One item of the bar, or the message: not an object of its own, so registered with Qt's
// accessibility by the bar and reached through it.
class ItemInterface : public QAccessibleInterface,
                      public QAccessibleValueInterface,
                      public QAccessibleActionInterface {
public:
    ItemInterface(const AccessibleBar &bar, Item item)
        : bar_(bar)
        , item_(item) {}

    bool isValid() const override { return true; }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return control().window()->windowHandle(); }

    QAccessibleInterface *parent() const override {
        return QAccessible::queryAccessibleInterface(&control());
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        const PlaybackModel &m = model();
        if (t == QAccessible::Value) {
            if (item_ == Item::Position)
                //: The position slider's value as a screen reader reads it: the time played
                //: of the movie's length, "0:05 of 0:30".
                return AccessibleBar::tr("%1 of %2")
                    .arg(FormatTime(m.position(), m.duration()),
                         FormatTime(m.duration(), m.duration()));
            if (item_ == Item::Volume)
                //: The volume slider's value as a screen reader reads it, from 0 to 100.
                return AccessibleBar::tr("%1 %").arg(m.volume());
            if (item_ == Item::Speed)
                return SpeedText(m.speed());
            return {};
        }
        if (t == QAccessible::Description && IsSound(item_))
            return m.soundProblem(); // why nothing can be heard, when nothing can
        if (t != QAccessible::Name)
            return {};
        switch (item_) {
        case Item::PlayPause:
            return ToolTipName({PlayerAction::TogglePause}, control().bar().showsPause());
        case Item::Elapsed:
            return FormatTime(m.position(), m.duration());
        case Item::Position:
            //: The seek slider's name for a screen reader.
            return AccessibleBar::tr("Position");
        case Item::Total:
            return FormatTime(m.duration(), m.duration());
        case Item::FullScreen:
            // As the bar's own tip says it, from the one account of full screen the bar keeps.
            if (control().bar().fullScreen())
                //: The full-screen button's name for a screen reader, in full screen.
                return AccessibleBar::tr("Leave full screen");
            //: The full-screen button's name for a screen reader.
            return AccessibleBar::tr("Full screen");
        case Item::Mute:
            return ToolTipName({PlayerAction::ToggleMute});
        case Item::Volume:
            //: The volume slider's name for a screen reader.
            return AccessibleBar::tr("Volume");
        case Item::Speed:
            //: The playback speed's slider for a screen reader; the bar shows the speed only
            //: while it is not the movie's own.
            return AccessibleBar::tr("Speed");
        case Item::Message:
            return AreaLine(m);
        }
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override {
        const QRect area = localRect();
        if (area.isEmpty())
            return {};
        return QRect(control().mapToGlobal(area.topLeft()), area.size());
    }

    QAccessible::Role role() const override {
        if (IsButton(item_))
            return QAccessible::Button;
        if (IsSlider(item_))
            return QAccessible::Slider;
        if (item_ == Item::Message)
            return QAccessible::AlertMessage;
        return QAccessible::StaticText;
    }

    QAccessible::State state() const override {
        QAccessible::State s;
        // Off the screen: left out of a narrow bar, or on the floating bar while it is away.
        if (localRect().isEmpty() || (item_ != Item::Message && !control().bar().shown())) {
            s.invisible = true;
            s.offscreen = true;
        }
        const Part part = AccessibleBar::partOf(item_);
        const ControlBar &bar = control().bar();
        if (IsSound(item_) && !model().soundProblem().isEmpty())
            s.disabled = true;
        if (item_ == Item::Position && model().duration() <= 0)
            s.disabled = true;
        if (part != Part::None) {
            s.focusable = bar.available(part);
            s.focused = control().hasFocus() && bar.focusedPart() == part;
        }
        if (item_ == Item::Mute) {
            s.checkable = true;
            s.checked = model().showsMuted();
        }
        if (item_ == Item::Message)
            s.readOnly = true;
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface && IsSlider(item_))
            return static_cast<QAccessibleValueInterface *>(this);
        if (type == QAccessible::ActionInterface && (IsSlider(item_) || IsButton(item_)))
            return static_cast<QAccessibleActionInterface *>(this);
        return nullptr;
    }

    // The value of a slider: the position in seconds, the volume in percent, or the speed as
    // a factor of the movie's own.
    QVariant currentValue() const override {
        if (item_ == Item::Position)
            return model().position();
        if (item_ == Item::Speed)
            return model().speed();
        return model().volume();
    }
    void setCurrentValue(const QVariant &value) override {
        bool ok = false;
        const double v = value.toDouble(&ok);
        if (ok)
            control().player().act(ControlBar::valueAction(AccessibleBar::partOf(item_), v));
    }
    QVariant maximumValue() const override {
        if (item_ == Item::Position)
            return std::max(model().duration(), 0.0);
        if (item_ == Item::Speed)
            return kFastestSpeed;
        return 100;
    }
    QVariant minimumValue() const override {
        if (item_ == Item::Position)
            return 0.0;
        if (item_ == Item::Speed)
            return kSlowestSpeed;
        return 0;
    }
    QVariant minimumStepSize() const override {
        if (item_ == Item::Position)
            return control().player().seekStep();
        if (item_ == Item::Speed) // the rungs are about a tenth apart
            return 0.1;
        return kVolumeStepPoints;
    }

    QStringList actionNames() const override {
        if (IsSlider(item_))
            return {increaseAction(), decreaseAction()};
        return {pressAction()};
    }
    void doAction(const QString &action) override {
        const Part part = AccessibleBar::partOf(item_);
        if (state().disabled)
            return;
        if (action == pressAction() && IsButton(item_))
            control().player().act(ControlBar::pressAction(part));
        else if (action == increaseAction() && IsSlider(item_))
            control().player().act(ControlBar::stepAction(part, 1));
        else if (action == decreaseAction() && IsSlider(item_))
            control().player().act(ControlBar::stepAction(part, -1));
    }
    QStringList keyBindingsForAction(const QString &action) const override {
        // The player's own keys, which work whichever part the keyboard is on.
        const Part part = AccessibleBar::partOf(item_);
        Action asked;
        if (action == pressAction() && IsButton(item_))
            asked = ControlBar::pressAction(part);
        else if (action == increaseAction() && IsSlider(item_))
            asked = ControlBar::stepAction(part, 1);
        else if (action == decreaseAction() && IsSlider(item_))
            asked = ControlBar::stepAction(part, -1);
        const QKeyCombination key = FirstKey(asked);
        if (key == QKeyCombination())
            return {};
        return {KeyName(key)};
    }

private:
    PlayerWidget &control() const { return bar_.control(); }
    const PlaybackModel &model() const { return bar_.control().model(); }

    // Where the item lies in the control; empty while it is left out of the bar.
    QRect localRect() const {
        const BarLayout &l = control().bar().layout();
        switch (item_) {
        case Item::Elapsed:
            return l.elapsed;
        case Item::Total:
            return l.total;
        case Item::Message:
            return AreaLine(model()).isEmpty() ? QRect() : l.video;
        default:
            return control().bar().partRect(AccessibleBar::partOf(item_));
        }
    }

    const AccessibleBar &bar_;
    const Item item_;
};

// The control itself: named, with the file's name as its description and the bar's items as
// its children.
class ControlInterface : public QAccessibleWidget {
public:
    explicit ControlInterface(PlayerWidget *control)
        : QAccessibleWidget(control, QAccessible::Client) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Description && control())
            return control()->model().videoName();
        return QAccessibleWidget::text(t);
    }
    int childCount() const override {
        const AccessibleBar *bar = accessible();
        return bar ? bar->childCount() : 0;
    }
    QAccessibleInterface *child(int index) const override {
        if (index < 0 || index >= childCount())
            return nullptr;
        return accessible()->item(Item(index));
    }
    int indexOfChild(const QAccessibleInterface *child) const override {
        const AccessibleBar *bar = accessible();
        return bar ? bar->indexOf(child) : -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override {
        for (int i = 0; i < childCount(); ++i) {
            QAccessibleInterface *item = child(i);
            if (item->rect().contains(x, y) && Item(i) != Item::Message)
                return item;
        }
        return nullptr;
    }
    QAccessibleInterface *focusChild() const override {
        if (!accessible() || !control()->hasFocus())
            return nullptr;
        const Part part = control()->bar().focusedPart();
        for (int i = 0; i < AccessibleBar::kBarItems; ++i)
            if (AccessibleBar::partOf(Item(i)) == part && part != Part::None)
                return accessible()->item(Item(i));
        return nullptr;
    }

private:
    // Null while the widget is torn down, when it is a PlayerWidget no more.
    PlayerWidget *control() const { return qobject_cast<PlayerWidget *>(widget()); }
    const AccessibleBar *accessible() const {
        return control() ? control()->accessible() : nullptr;
    }
};

QAccessibleInterface *Factory(const QString &className, QObject *object) {
    if (className != QLatin1String(PlayerWidget::staticMetaObject.className()))
        return nullptr;
    auto *control = qobject_cast<PlayerWidget *>(object);
    return control ? new ControlInterface(control) : nullptr;
}

} // namespace

void AccessibleBar::installFactory() {
    // The runtime module stays loaded once loaded, so the factory may stay installed.
    static const bool installed = [] {
        QAccessible::installFactory(&Factory);
        return true;
    }();
    Q_UNUSED(installed);
}

AccessibleBar::AccessibleBar(PlayerWidget &control)
    : control_(control) {
    for (int i = 0; i < kItems; ++i)
        ids_[i] = QAccessible::registerAccessibleInterface(new ItemInterface(*this, Item(i)));
    for (int i = 0; i < kItems; ++i)
        hidden_[i] = item(Item(i))->state().invisible;

    valueClock_.setSingleShot(true);
    valueClock_.setInterval(kValueIntervalMs);
    connect(&valueClock_, &QTimer::timeout, this, [this] {
        if (std::exchange(positionPending_, false))
            onPosition();
    });

    const PlaybackModel &m = control_.model();
    showsPause_ = control_.bar().showsPause();
    showsMuted_ = m.showsMuted();
    soundDisabled_ = !m.soundProblem().isEmpty();
    connect(&m, &PlaybackModel::positionChanged, this, [this] {
        if (valueClock_.isActive())
            positionPending_ = true;
        else
            onPosition();
    });
    // A jump is the user's own doing: told at once.
    connect(&m, &PlaybackModel::jumped, this, &AccessibleBar::onPosition);
    positionDisabled_ = m.duration() <= 0;
    connect(&m, &PlaybackModel::durationChanged, this, [this](double duration) {
        send(Item::Total, QAccessible::NameChanged);
        // The position can be set once the duration is known.
        if (std::exchange(positionDisabled_, duration <= 0) != (duration <= 0)) {
            QAccessible::State enabled;
            enabled.disabled = true;
            sendState(Item::Position, enabled);
        }
    });
    connect(&m, &PlaybackModel::stateChanged, this, &AccessibleBar::onStateChanged);
    connect(&m, &PlaybackModel::stageChanged, this, &AccessibleBar::onStateChanged);
    connect(&m, &PlaybackModel::volumeChanged, this, [this] {
        sendValue(Item::Volume);
        onSoundChanged();
    });
    // The speed shows on the bar, taking room from the seek bar, only while it is not 1x.
    connect(&m, &PlaybackModel::speedChanged, this, [this] {
        sendValue(Item::Speed);
        shownPartsChanged();
    });
    connect(&m, &PlaybackModel::mutedChanged, this, &AccessibleBar::onSoundChanged);
    connect(&m, &PlaybackModel::soundProblemChanged, this, &AccessibleBar::onSoundChanged);
    connect(&m, &PlaybackModel::messageChanged, this, &AccessibleBar::onMessageChanged);
    connect(&m, &PlaybackModel::noticeChanged, this, &AccessibleBar::onMessageChanged);
    connect(&m, &PlaybackModel::videoChanged, this, [this] {
        QAccessibleEvent event(&control_, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    });
}

AccessibleBar::~AccessibleBar() {
    for (const QAccessible::Id id : ids_)
        QAccessible::deleteAccessibleInterface(id);
}

QAccessibleInterface *AccessibleBar::item(Item item) const {
    return QAccessible::accessibleInterface(ids_[int(item)]);
}

int AccessibleBar::childCount() const {
    return messageShown_ ? kItems : kBarItems;
}

int AccessibleBar::indexOf(const QAccessibleInterface *child) const {
    for (int i = 0; i < childCount(); ++i)
        if (item(Item(i)) == child)
            return i;
    return -1;
}

ControlBar::Part AccessibleBar::partOf(Item item) {
    switch (item) {
    case Item::PlayPause:
        return Part::PlayPause;
    case Item::Position:
        return Part::Seek;
    case Item::FullScreen:
        return Part::FullScreen;
    case Item::Mute:
        return Part::Mute;
    case Item::Volume:
        return Part::Volume;
    case Item::Speed:
        return Part::Speed;
    default:
        return Part::None;
    }
}

void AccessibleBar::send(Item which, QAccessible::Event type) {
    QAccessibleEvent event(item(which), type);
    QAccessible::updateAccessibility(&event);
}

void AccessibleBar::sendState(Item which, QAccessible::State changed) {
    QAccessibleStateChangeEvent event(item(which), changed);
    QAccessible::updateAccessibility(&event);
}

void AccessibleBar::sendValue(Item which) {
    QAccessibleValueChangeEvent event(item(which), item(which)->valueInterface()->currentValue());
    QAccessible::updateAccessibility(&event);
}

void AccessibleBar::onPosition() {
    // The value moves on with every frame; it is told once a whole second has changed, and
    // then not again for kValueIntervalMs.
    const QString elapsed = item(Item::Elapsed)->text(QAccessible::Name);
    if (elapsed == elapsedName_)
        return;
    elapsedName_ = elapsed;
    sendValue(Item::Position);
    send(Item::Elapsed, QAccessible::NameChanged);
    valueClock_.start();
}

void AccessibleBar::onStateChanged() {
    const bool showsPause = control_.bar().showsPause();
    if (std::exchange(showsPause_, showsPause) != showsPause)
        send(Item::PlayPause, QAccessible::NameChanged);
}

void AccessibleBar::onSoundChanged() {
    const PlaybackModel &m = control_.model();
    const bool muted = m.showsMuted();
    if (std::exchange(showsMuted_, muted) != muted) {
        QAccessible::State checked;
        checked.checked = true;
        sendState(Item::Mute, checked);
    }
    const bool disabled = !m.soundProblem().isEmpty();
    if (std::exchange(soundDisabled_, disabled) != disabled) {
        QAccessible::State enabled;
        enabled.disabled = true;
        sendState(Item::Mute, enabled);
        sendState(Item::Volume, enabled);
    }
}

void AccessibleBar::onMessageChanged() {
    const bool shown = !AreaLine(control_.model()).isEmpty();
    if (shown == messageShown_) {
        if (shown)
            send(Item::Message, QAccessible::NameChanged);
        return;
    }
    // A screen reader hears an alert that appears; the message is a child only while shown.
    if (shown) {
        messageShown_ = true;
        send(Item::Message, QAccessible::ObjectCreated);
        send(Item::Message, QAccessible::ObjectShow);
    } else {
        send(Item::Message, QAccessible::ObjectHide);
        send(Item::Message, QAccessible::ObjectDestroyed);
        messageShown_ = false;
    }
}

void AccessibleBar::focusMoved() {
    const Part part = control_.bar().focusedPart();
    for (int i = 0; i < kBarItems; ++i)
        if (partOf(Item(i)) == part && part != Part::None)
            send(Item(i), QAccessible::Focus);
    // Off the bar and still in the control: the keys are the player's again.
    if (part == Part::None && control_.hasFocus()) {
        QAccessibleEvent event(&control_, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}

void AccessibleBar::shownPartsChanged() {
    QAccessible::State shown;
    shown.invisible = true;
    shown.offscreen = true;
    for (int i = 0; i < kBarItems; ++i) {
        const bool hidden = item(Item(i))->state().invisible;
        if (std::exchange(hidden_[i], hidden) != hidden) {
            sendState(Item(i), shown);
            send(Item(i), hidden ? QAccessible::ObjectHide : QAccessible::ObjectShow);
        }
    }
}

} // namespace runtime
