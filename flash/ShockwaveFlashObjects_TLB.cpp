// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShockwaveFlashObjects_TLB.h"

#include "controlhost.h"
#include "errors.h"

#include <QWidget>

#include <algorithm>

namespace ShockwaveFlashObjects_TLB {

void TShockwaveFlash::Preload(const QString &expectedMovieUrl) {
    platform::PreloadOleControl(CLASS_ShockwaveFlash, expectedMovieUrl);
}

TShockwaveFlash::TShockwaveFlash(QWidget *owner)
    : control_(platform::CreateOleControl(CLASS_ShockwaveFlash, owner)) {
    const QSize size = Handle()->size();
    width_ = size.width();
    height_ = size.height();
}

TShockwaveFlash::~TShockwaveFlash() = default;

void TShockwaveFlash::SetParent(QWidget *parent) {
    QWidget *window = Handle();
    window->setParent(parent);
    window->move(0, 0);
    // Changing a widget's parent hides it even if it was visible before, so the show has to come
    // last.
    window->show();
}

int TShockwaveFlash::Width() const {
    return width_;
}

int TShockwaveFlash::Height() const {
    return height_;
}

void TShockwaveFlash::SetWidth(int width) {
    width_ = width;
    // Only the resize is clamped, not the stored value: after SetWidth(-5), Width() returns -5
    // while 0 is requested for the widget. The stored height may be negative too, so both are
    // clamped.
    Handle()->resize(std::max(width, 0), std::max(height_, 0));
}

void TShockwaveFlash::SetHeight(int height) {
    height_ = height;
    Handle()->resize(std::max(width_, 0), std::max(height, 0));
}

QWidget *TShockwaveFlash::Handle() const {
    return control_->window();
}

void TShockwaveFlash::SetFocus() {
    Handle()->setFocus(Qt::OtherFocusReason);
}

int TShockwaveFlash::FlashVersion() {
    const QVariant version = Call("FlashVersion");
    bool ok = false;
    const int value = version.toInt(&ok);
    if (!ok)
        throw platform::EOleException(QStringLiteral("FlashVersion returned no number"));
    return value;
}

void TShockwaveFlash::LoadMovie(int layer, const QString &url) {
    Call("LoadMovie", {layer, url});
}

void TShockwaveFlash::Play() {
    Call("Play");
}

QVariant TShockwaveFlash::Call(std::string_view member, const QVariantList &args) {
    platform::InvokeResult result = control_->invoke(member, args);
    if (result.failed())
        throw platform::EOleException(result.error);
    return result.value;
}

} // namespace ShockwaveFlashObjects_TLB
