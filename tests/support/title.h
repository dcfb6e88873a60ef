// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The main window's caption as a user reads it, pinned here rather than read back from the
// build: a change of the product's name or version shows up as a failing test, not as a
// caption that silently follows.
inline constexpr char kTitle[] = "Kestrow 1.0";
