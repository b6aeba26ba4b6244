// The standard streams made safe before anything else is opened.
#pragma once

namespace mistero {

// Points each of the descriptors 0, 1 and 2 that is closed at /dev/null, so that the next
// descriptor opened (a signal pipe, the display's connection) cannot take its number and
// then be read or written as a standard stream; and ignores SIGPIPE, so that a standard
// stream whose reader has gone fails a write instead of ending the game. False when a closed
// one cannot be opened.
bool SecureStandardStreams();

}  // namespace mistero
