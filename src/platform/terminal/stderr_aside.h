// Standard error set aside while the game owns the terminal, so that no library can write
// on the game's screen.
#pragma once

namespace mistero {

// While one lives, whatever is written on standard error is discarded; the destructor puts
// the standard error back as it was, so messages written after it reach the player.
class StderrAside {
  public:
    // False when it cannot be set aside (too few file descriptors); nothing changed then.
    bool Set();
    ~StderrAside();
    StderrAside() = default;
    StderrAside(const StderrAside&) = delete;
    StderrAside& operator=(const StderrAside&) = delete;

  private:
    int saved_ = -1;  // the standard error as it was
};

}  // namespace mistero
