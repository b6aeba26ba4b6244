// The speaker that makes no sound; the game's timing does not depend on the speaker.
#include "platform/speaker.h"

namespace mistero {
namespace {

class SilentSpeaker : public Speaker {
public:
    void ToneOn(int /*hz*/, Millis /*at*/) override {}
    void ToneOff(Millis /*at*/) override {}
    void Hush() override {}
};

}  // namespace

std::unique_ptr<Speaker> MakeSilentSpeaker() { return std::make_unique<SilentSpeaker>(); }

}  // namespace mistero
