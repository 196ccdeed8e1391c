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
// pump never returns. Call once the video mode is set; does nothing when
// the window covers the screen already or SDL is not on X.
void CoverScreenWithSdlWindow();

}
