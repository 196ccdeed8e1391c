#pragma once

namespace tarnwood {

// Makes SDL's full-screen window cover its X screen, as a window manager
// would, for a desktop that has none. SDL asks a manager to make its
// full-screen window cover the screen, and from then on takes the window to
// be the screen's size; with no manager (kiosks, bare sessions, xinit)
// nobody does, and a mode smaller than the screen stays a window of the
// mode's size. SDL then scales the picture for a window it is not, so only
// a corner of it shows, and its pointer warping aims at the middle of the
// imagined window, outside the real one: the pointer, held inside, never
// gets there, every warp's motion asks for another warp, and SDL's event
// pump never returns. Call once the video mode is set, before the cursor is
// hidden (which starts the warping). Returns whether the window was moved;
// nothing is done when it covers the screen already or SDL is not on X.
bool CoverScreenWithSdlWindow();

// Drops the pointer motion that SDL has queued or is about to report: after
// the window has moved under a pointer that has not, SDL reports the
// pointer's new place in the window as motion, which is not the user's and
// must not end a run that ends on mouse motion.
void DiscardPointerMotion();

}
