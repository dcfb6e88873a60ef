// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How long a test waits for what it expects, one bound for each kind of wait. Each is far
// above what a working program needs on a busy machine, so that reaching one means a hang or
// a fault, never slowness; speed is the benchmarks' business.

// A program starts and its window comes up, a window changes or goes, a program ends.
inline constexpr int kWindowBound = 20000;
// A movie's picture shows on the screen.
inline constexpr int kPictureBound = 20000;
// A running program, control or engine answers a call, a key, a click or a request on the
// bus.
inline constexpr int kAnswerBound = 10000;
