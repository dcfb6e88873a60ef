// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Has assistive technology see the main window without its focus target: Button1 only hands
// the focus on to the player and is never shown, so it is left out of the window's accessible
// children (not merely marked invisible, which some screen readers still read out).
// Called before anything asks for the window's accessible interface.
void InstallFormAccessibility();
