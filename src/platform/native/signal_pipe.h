// Signals turned into bytes on a pipe, so that a wait in poll() wakes for them.
#pragma once

#include <csignal>
#include <initializer_list>
#include <vector>

namespace mistero {

// Catches the given signals for as long as it lives (one at a time in a program).
class SignalPipe {
  public:
    // Throws StartupError, with nothing left caught or open, when the pipe cannot be opened
    // or a signal cannot be caught.
    explicit SignalPipe(std::initializer_list<int> signals);
    // Puts the signals' previous handling back.
    ~SignalPipe();
    SignalPipe(const SignalPipe&) = delete;
    SignalPipe& operator=(const SignalPipe&) = delete;

    // Readable while signals wait to be taken.
    int Fd() const { return read_; }
    // The signals that came since the last call, in the order they came.
    std::vector<int> Take();
    // Lets the signal take its default action now, then catches it again (the stop of a
    // suspend returns here when the program is continued). False, with nothing raised,
    // when its default action cannot be put back: raised, it would only come back here.
    bool RaiseDefault(int signal);
    // Stops the program as the suspend key's default action would, and returns once it is
    // continued; but not at all when a continue (SIGCONT) comes before the stop takes effect:
    // under a parent that stopped at once, such as make, the shell may continue the job
    // before this program has stopped, and a later stop would never be continued. The
    // continue stays for the next Take. False, with nothing raised, as for RaiseDefault.
    bool StopUnlessContinued();

  private:
    void Release();
    // Reads what the pipe holds into kept_.
    void Drain();

    int read_ = -1;
    std::vector<int> kept_;  // read from the pipe, not yet taken
    std::vector<std::pair<int, struct sigaction>> previous_;
};

}  // namespace mistero
