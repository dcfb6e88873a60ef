// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The wrapper of the player control, reached through its class id like any hosted control.

#include "facts.h"
#include "olecontrol.h"

#include <QString>

#include <memory>

class QWidget;

namespace ShockwaveFlashObjects_TLB {

// Class id of the player control.
inline constexpr auto &CLASS_ShockwaveFlash = facts::kPlayerClassId;

// One player control: a child window of its owner that plays movies. Creation fails with
// EOleSysError when no control is installed; a call the control reports as failed raises
// EOleException with the control's description.
class TShockwaveFlash {
public:
    // Starts loading the control's code ahead of the first control, while the caller goes on.
    // With a URL, the control's code may start on that movie ahead too: the one the caller
    // expects to load into its first control with LoadMovie.
    static void Preload(const QString &expectedMovieUrl = QString());

    // Creates the control with owner as its owner; its window stays hidden until SetParent.
    explicit TShockwaveFlash(QWidget *owner);
    ~TShockwaveFlash();
    TShockwaveFlash(const TShockwaveFlash &) = delete;
    TShockwaveFlash &operator=(const TShockwaveFlash &) = delete;

    // Makes parent the control's parent: it becomes a visible child at the client origin.
    void SetParent(QWidget *parent);

    int Width() const;
    int Height() const;
    // Any value is accepted; a negative size shows as an empty control.
    void SetWidth(int width);
    void SetHeight(int height);

    // The control's window.
    QWidget *Handle() const;
    void SetFocus();

    // The version of the control: the major version in the high 16 bits.
    int FlashVersion();
    // Loads the movie at url into the layer, replacing what that layer showed.
    void LoadMovie(int layer, const QString &url);
    // Starts or resumes the loaded movie.
    void Play();

private:
    QVariant Call(std::string_view member, const QVariantList &args = {});

    std::unique_ptr<platform::OleControl> control_;
    int width_ = 0;
    int height_ = 0;
};

} // namespace ShockwaveFlashObjects_TLB
