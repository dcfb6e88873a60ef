// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

#include <array>
#include <span>

struct mpv_handle;

namespace runtime {

struct MpvOption {
    const char *name;
    const char *value;
};

// A named way of converting decoded frames to the screen's pixels in the software path: the
// engine's options for the colour conversion and the scaling.
struct ConversionOptions {
    const char *name;
    std::array<MpvOption, 5> options;
};

// The conversion in use: KESTROW_CONVERSION's, when it names one, or else the program's choice.
const ConversionOptions &ChosenConversion();

// Sets the engine's configuration on a handle that is not yet initialised: no user files or
// scripts, no network, no playlists, no terminal or on-screen input, video handed to us
// through the render API, and no log unless the runtime's log is on. Returns "name=value: reason"
// for each option the engine refused; the engine still runs without those.
// preferredAudioOutput (the one an earlier engine played through; empty for none) is tried
// first, the rest of the desktop's outputs after it.
QStringList ApplyEngineOptions(mpv_handle *handle, const QString &preferredAudioOutput);

// The outputs an engine tries, in order: preferred first, then the others of the list.
QByteArray AudioOutputList(const QString &preferred);

// The OpenGL path's decoding on the graphics card: the interop that hands decoded frames to
// OpenGL (set before the render context is made, which loads it) and the decoders tried, in the
// engine's own order. Only those whose libraries can be on the machine are named: a library
// that is missing is complained of on the standard error by its own loader, past the engine's
// log. NVIDIA's decoder needs CUDA's driver library (withCuda: it can be loaded); VDPAU's
// loader cannot be asked quietly, and the cards it serves have NVDEC or VA-API as well.
std::array<MpvOption, 2> HardwareDecodingOptions(bool withCuda);

// Sets options on a handle, initialised or not; returns "name=value: reason" for each refused.
QStringList ApplyOptions(mpv_handle *handle, std::span<const MpvOption> options);

} // namespace runtime
