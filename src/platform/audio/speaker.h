// The speaker behind the platform: tone changes placed on the steady clock's timeline.
#pragma once

#include <memory>

#include "console/millis.h"

namespace mistero {

class Speaker {
  public:
    virtual ~Speaker() = default;
    // The tone hz sounds from the given moment of the steady clock on.
    virtual void ToneOn(int hz, Millis at) = 0;
    // Silence from the given moment on.
    virtual void ToneOff(Millis at) = 0;
    // Stops any sound at once (suspend, the end of the program, a break).
    virtual void Hush() = 0;
};

// The best speaker this machine offers: a real audio device when one opens, otherwise a
// silent one; none at all (nullptr) where no driver could open, nothing being named by
// SDL_AUDIODRIVER, no sound server answering and no sound card.
std::unique_ptr<Speaker> OpenSpeaker();

// True while the thread of a speaker already destroyed still runs: its end does not wait long
// for a thread held inside the audio library (a close that a sound server never answers), and
// leaves it there. A program that ends meanwhile should leave with _exit once its display is
// restored and its output flushed, so that no library's destructor runs beside that thread.
bool SpeakerThreadLeftRunning();

}  // namespace mistero
