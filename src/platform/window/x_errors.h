// The X library's errors that the window can live with, set aside before SDL's video starts.
#pragma once

namespace mistero {

// From now on, an X error for a message sent to a window that no longer exists is set aside;
// every other error goes on to the handler there was (at last the X library's own, which ends
// the program). SDL wakes a wait by sending its window a message on a second connection, and
// the server may take the window's end, sent later on the first, before it: without this, the
// error comes back as SDL closes that connection, and the X library ends a game that was over
// with status 1. Loads the X library, when there is one, as SDL's X11 driver would; call it
// before SDL's video starts, so that SDL's own handler passes errors on to this one.
void SetAsideMessagesToGoneWindows();

}  // namespace mistero
