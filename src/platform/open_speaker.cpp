// Chooses the speaker: for now the silent one; a real audio device comes later.
#include "platform/speaker.h"

namespace mistero {

std::unique_ptr<Speaker> OpenSpeaker() { return MakeSilentSpeaker(); }

}  // namespace mistero
