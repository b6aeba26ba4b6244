// The real platform: raw terminal modes, waits in poll() on the keyboard, the signals and
// a deadline timer, the screen through the output writer, the speaker behind it all.
#include "platform/terminal/terminal_platform.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/timerfd.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string_view>

#include "console/key_buffer.h"
#include "console/keys.h"
#include "console/program_exit.h"
#include "platform/audio/speaker.h"
#include "platform/native/signal_pipe.h"
#include "platform/native/system_clock.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/size_notice.h"
#include "platform/terminal/stderr_aside.h"
#include "platform/terminal/terminal_caps.h"
#include "platform/terminal/terminal_output.h"

namespace mistero {
namespace {

constexpr int In = STDIN_FILENO;
constexpr int Out = STDOUT_FILENO;

Charset LocaleCharset() {
    const std::string_view codeset = nl_langinfo(CODESET);
    if (codeset == "UTF-8") return Charset::Utf8;
    if (codeset == "ISO-8859-1" || codeset == "ISO-8859-15") return Charset::Latin1;
    return Charset::Ascii;
}

TerminalCaps ReadTerminalType(std::vector<KeySequence>& keys) {
    const char* term = std::getenv("TERM");
    Terminfo info = ReadTerminfo(term != nullptr ? term : "", Out);
    if (!info.error.empty()) throw StartupError(info.error);
    keys = std::move(info.keys);
    return std::move(info.caps);
}

termios RawMode(termios mode) {
    // Keys one by one, no echo; the suspend and quit keys still raise their signals.
    mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
    // Ctrl+C comes as a key, which the decoder reads as the break: as a signal it would reach
    // the whole job, and a parent such as make would take the game's own end for its
    // interruption. A break key of the shell's other than Ctrl+C stays its signal.
    if (mode.c_cc[VINTR] == key::CtrlC) mode.c_cc[VINTR] = _POSIX_VDISABLE;
    mode.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
    return mode;
}

// Sets the terminal's modes; false when the terminal refuses them. At once, without waiting
// for the output to drain: only the input's modes differ, and a terminal that does not read
// its output must not keep the game from ending.
bool SetModes(const termios& mode) {
    for (;;) {
        if (tcsetattr(In, TCSANOW, &mode) == 0) return true;
        if (errno != EINTR) return false;
    }
}

// The terminal of the standard output opened anew, non-blocking, so that a terminal that does
// not read cannot hold the game in a write while a signal waits; -1 when it cannot be opened.
// A description of our own: the shell's, shared with the standard input, keeps its flags.
int OpenOwnOutput() {
    char path[32];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", Out);
    const int fd = open(path, O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    struct stat ours {};
    struct stat theirs {};
    if (fstat(fd, &ours) != 0 || fstat(Out, &theirs) != 0 || !isatty(fd) ||
        ours.st_rdev != theirs.st_rdev) {
        close(fd);
        return -1;
    }
    return fd;
}

// Ending signals: the game ends at once with 128 + the signal (the break key's 130).
bool Ends(int signal) {
    return signal == SIGINT || signal == SIGTERM || signal == SIGHUP || signal == SIGQUIT;
}

// Once the game is ending, output the terminal does not take within this is dropped.
constexpr Millis EndingWriteMs = 20;

}  // namespace

struct TerminalPlatform::Impl {
    explicit Impl(bool sound);
    ~Impl() {
        try {
            Restore();   // never ends the game (restoring is set), and never throws
        } catch (...) {  // NOLINT(bugprone-empty-catch): a destructor must not throw
        }
    }

    void Write(std::string_view bytes);
    bool WaitForOutput();
    void TakeSignals();
    void Ending();
    void Hush();
    bool Enter();
    void Leave();
    void Restore();
    void Redraw();
    void Suspend();
    void HandleSignals();
    void ReadInput();
    void TakeInputs(std::vector<KeyInput>& inputs);
    void ExpireEscape();
    void Wait(std::optional<Millis> deadline, bool forKey);
    void ArmTimer(std::optional<Millis> at);

    std::vector<KeySequence> keySequences;
    TerminalCaps caps = ReadTerminalType(keySequences);
    Charset charset = LocaleCharset();
    termios shellMode{};
    TerminalOutput output{caps, charset};
    KeyDecoder decoder{charset == Charset::Utf8, keySequences};
    // Before the speaker, so that it goes back only once the audio library is gone.
    StderrAside stderrAside;
    std::unique_ptr<Speaker> speaker;  // none: the game plays silently
    std::optional<SignalPipe> signals;
    std::vector<int> pending;  // signals taken while output waited, acted on at the next check
    int timer = -1;
    int out = Out;  // where the screen is written: our own description when it could be opened
    std::optional<Millis> giveUpAt;  // set once the game is ending: output is not waited for
    bool restoring = false;          // giving the terminal back: no signal ends that
    KeyBuffer keys;
    Millis lastByteAt = 0;
    ScreenImage screen;
    bool haveScreen = false;
    bool tooSmall = false;
    bool raw = false;         // the terminal is in the game's modes
    bool fullScreen = false;  // the full-screen mode is on
    bool skipContinue = false;
};

TerminalPlatform::Impl::Impl(bool sound) {
    if (tcgetattr(In, &shellMode) != 0) throw StartupError("cannot read the terminal's modes");
    // The destructor never runs for a constructor that throws: undo here what was done.
    try {
        signal(SIGPIPE, SIG_IGN);
        signals.emplace(std::initializer_list<int>{SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGWINCH,
                                                   SIGTSTP, SIGCONT});
        // Without the timer no wait would ever reach its deadline.
        timer = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
        if (timer < 0) throw StartupError("cannot create the game's timer");
        out = OpenOwnOutput();
        if (out < 0) out = Out;  // writes may then block, as on any terminal
        // The audio library may write on standard error at any time, which is the game's
        // screen: with nowhere else for it to go, the game plays silently.
        if (sound && stderrAside.Set()) speaker = OpenSpeaker();
        if (!Enter()) throw StartupError("cannot set the terminal's modes");
    } catch (...) {
        Restore();
        throw;
    }
}

// While the game plays, a wait for the terminal to take output ends the game at an ending
// signal; once it is ending, the output is given up a moment later.
void TerminalPlatform::Impl::Write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(out, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            if (!WaitForOutput()) return;
        } else {
            return;  // the terminal is gone; nothing more can be shown
        }
    }
}

// Until the terminal takes output again; false when the rest is to be dropped.
bool TerminalPlatform::Impl::WaitForOutput() {
    for (;;) {
        int timeout = -1;
        if (giveUpAt) {
            const Millis left = *giveUpAt - SteadyNowMs();
            if (left <= 0) return false;
            timeout = static_cast<int>(left);
        }
        // While the game plays, the break key typed meanwhile ends it as its signal would.
        const bool playing = !giveUpAt && !restoring;
        pollfd fds[3] = {{out, POLLOUT, 0},
                         {signals ? signals->Fd() : -1, POLLIN, 0},
                         {playing ? In : -1, POLLIN, 0}};
        if (poll(fds, 3, timeout) < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (fds[1].revents != 0) TakeSignals();
        if (fds[2].revents != 0) ReadInput();
        if (fds[0].revents != 0) return true;
    }
}

// Takes the caught signals, kept for the next check; an ending one ends the game at once,
// unless it is ending already or the terminal is being given back.
void TerminalPlatform::Impl::TakeSignals() {
    const std::vector<int> taken = signals->Take();
    pending.insert(pending.end(), taken.begin(), taken.end());
    const auto ending = std::find_if(taken.begin(), taken.end(), Ends);
    if (ending == taken.end()) return;
    const bool wasEnding = giveUpAt.has_value();
    Ending();
    if (!wasEnding && !restoring) {
        throw ProgramExit{*ending == SIGINT ? BreakStatus : 128 + *ending, false};
    }
}

void TerminalPlatform::Impl::Ending() {
    if (!giveUpAt) giveUpAt = SteadyNowMs() + EndingWriteMs;
}

// False, with the full-screen mode not entered, when the terminal refuses the game's modes.
bool TerminalPlatform::Impl::Enter() {
    if (!SetModes(RawMode(shellMode))) return false;
    raw = true;
    Write(output.Enter());
    fullScreen = true;
    Redraw();
    return true;
}

void TerminalPlatform::Impl::Leave() {
    // Giving the terminal back never stops the game: under a parent that stopped at once at
    // the suspend key, such as make, the shell may have taken the terminal already, and a
    // background process that sets its modes is stopped unless it blocks SIGTTOU. Stopped
    // there, the game would be continued by fg only to stop again at its own suspend.
    sigset_t ttou;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigset_t before;
    const bool blocked = pthread_sigmask(SIG_BLOCK, &ttou, &before) == 0;
    if (fullScreen) Write(output.Leave());
    fullScreen = false;
    if (raw) SetModes(shellMode);  // nothing more can be done if the terminal refuses
    raw = false;
    if (blocked) pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void TerminalPlatform::Impl::Hush() {
    if (speaker) speaker->Hush();
}

void TerminalPlatform::Impl::Restore() {
    restoring = true;
    Hush();
    Leave();
    signals.reset();
    if (timer >= 0) close(timer);
    timer = -1;
    if (out != Out) close(out);
    out = Out;
}

void TerminalPlatform::Impl::Redraw() {
    winsize size{};
    if (ioctl(Out, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
        size.ws_col = ScreenColumns;
        size.ws_row = ScreenRows;
    }
    output.Resize(size.ws_col, size.ws_row);
    tooSmall = !FitsTheGame(size.ws_col, size.ws_row);
    if (tooSmall) {
        Write(output.Notice(SizeNotice(size.ws_col, size.ws_row)));
    } else if (haveScreen) {
        Write(output.Frame(screen));
    }
}

void TerminalPlatform::Impl::Suspend() {
    Hush();
    Leave();
    // A stop that cannot be caught, if the suspend key's own stop cannot be let through.
    if (!signals->StopUnlessContinued()) raise(SIGSTOP);
    // Continued: the shell may have changed the modes meanwhile, and they are its now.
    tcgetattr(In, &shellMode);
    skipContinue = true;
    if (!Enter()) throw TerminalLost("cannot set the terminal's modes again");
}

void TerminalPlatform::Impl::HandleSignals() {
    std::vector<int> taken = std::move(pending);
    pending.clear();
    const std::vector<int> more = signals->Take();
    taken.insert(taken.end(), more.begin(), more.end());
    for (int s : taken) {
        if (!Ends(s)) continue;
        Ending();
        throw ProgramExit{s == SIGINT ? BreakStatus : 128 + s, false};
    }
    bool suspended = false;
    for (auto at = taken.begin(); at != taken.end(); ++at) {
        const int s = *at;
        if (s == SIGTSTP) {
            // Stop keys taken together are one stop; and a continue that came after the key
            // has undone its stop already (the job's leader stopped and was continued first):
            // that continue redraws the game.
            const bool continued = std::find(at + 1, taken.end(), SIGCONT) != taken.end();
            if (!suspended && !continued) Suspend();
            suspended = true;
        } else if (s == SIGCONT && !skipContinue) {
            // Stopped by another hand: the modes and the screen may be lost.
            if (!Enter()) throw TerminalLost("cannot set the terminal's modes again");
        } else if (s == SIGWINCH) {
            Redraw();
        }
        if (s == SIGCONT) {
            skipContinue = false;
            suspended = false;  // a stop key after the continue is a stop of its own
        }
    }
}

void TerminalPlatform::Impl::TakeInputs(std::vector<KeyInput>& inputs) {
    for (const KeyInput& input : inputs) {
        if (input.kind == KeyInput::Kind::Break) {
            Ending();
            throw ProgramExit{BreakStatus, false};
        }
        if (!tooSmall) keys.Push(input.key);  // no key reaches the game unseen
    }
    inputs.clear();
}

void TerminalPlatform::Impl::ReadInput() {
    unsigned char bytes[256];
    const ssize_t n = read(In, bytes, sizeof bytes);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (n <= 0) throw TerminalLost("the terminal's input has ended");
    std::vector<KeyInput> inputs;
    for (ssize_t i = 0; i < n; ++i) decoder.Feed(bytes[i], inputs);
    lastByteAt = SteadyNowMs();
    TakeInputs(inputs);
}

void TerminalPlatform::Impl::ExpireEscape() {
    if (!decoder.Pending() || SteadyNowMs() < lastByteAt + KeyDecoder::EscapeWaitMs) return;
    std::vector<KeyInput> inputs;
    decoder.Expire(inputs);
    TakeInputs(inputs);
}

void TerminalPlatform::Impl::ArmTimer(std::optional<Millis> at) {
    itimerspec deadline{};
    if (at) {
        deadline.it_value.tv_sec = static_cast<time_t>(*at / 1000);
        deadline.it_value.tv_nsec = static_cast<long>(*at % 1000) * 1000000L;
        if (deadline.it_value.tv_sec == 0 && deadline.it_value.tv_nsec == 0)
            deadline.it_value.tv_nsec = 1;
    }
    // Unarmed, the timer would leave the wait without its deadline: end rather than hang.
    if (timerfd_settime(timer, TFD_TIMER_ABSTIME, &deadline, nullptr) != 0) {
        throw TerminalLost("cannot set the game's timer");
    }
}

void TerminalPlatform::Impl::Wait(std::optional<Millis> deadline, bool forKey) {
    for (;;) {
        HandleSignals();
        ExpireEscape();
        if (forKey && !keys.Empty()) return;
        if (deadline && SteadyNowMs() >= *deadline) return;
        std::optional<Millis> wake = deadline;
        if (decoder.Pending()) {
            const Millis escape = lastByteAt + KeyDecoder::EscapeWaitMs;
            wake = wake ? std::min(*wake, escape) : escape;
        }
        ArmTimer(wake);
        pollfd fds[3] = {{In, POLLIN, 0}, {signals->Fd(), POLLIN, 0}, {timer, POLLIN, 0}};
        if (poll(fds, 3, -1) < 0) {
            if (errno == EINTR) continue;  // a signal; its byte is on the pipe
            // Retrying would spin without waiting: end instead.
            throw TerminalLost("cannot wait for the keyboard");
        }
        if (fds[2].revents != 0) {
            std::uint64_t expirations = 0;
            const ssize_t n = read(timer, &expirations, sizeof expirations);
            (void)n;
        }
        if (fds[0].revents != 0) ReadInput();
    }
}

TerminalPlatform::TerminalPlatform(bool sound) {
    std::setlocale(LC_ALL, "");
    if (!isatty(In) || !isatty(Out)) {
        throw StartupError("the game needs an interactive terminal for its input and output");
    }
    impl_ = std::make_unique<Impl>(sound);
}

TerminalPlatform::~TerminalPlatform() = default;

void TerminalPlatform::Farewell(const ScreenImage& screen) {
    impl_->Hush();
    if (!impl_->fullScreen) return;
    impl_->restoring = true;  // a signal now ends the wait for a terminal that does not read
    impl_->Write(impl_->output.Leave() + impl_->output.Transcript(screen));
    impl_->fullScreen = false;
}

void TerminalPlatform::Present(const ScreenImage& screen) {
    impl_->HandleSignals();
    impl_->screen = screen;
    impl_->haveScreen = true;
    if (!impl_->tooSmall && impl_->fullScreen) impl_->Write(impl_->output.Frame(screen));
}

bool TerminalPlatform::KeyWaiting() {
    impl_->HandleSignals();
    pollfd fd{In, POLLIN, 0};
    const int ready = poll(&fd, 1, 0);
    if (ready < 0 && errno != EINTR) throw TerminalLost("cannot wait for the keyboard");
    if (ready > 0) impl_->ReadInput();
    impl_->ExpireEscape();
    return !impl_->keys.Empty();
}

KeyPress TerminalPlatform::ReadKey() {
    WriteKeptGame();
    impl_->Wait(std::nullopt, true);
    const KeyPress key = impl_->keys.Pop();
    return key;
}

Millis TerminalPlatform::Now() {
    return SteadyNowMs();
}

void TerminalPlatform::SleepUntil(Millis deadline) {
    impl_->Wait(deadline, false);
}

std::int64_t TerminalPlatform::HundredthsSinceMidnight() {
    return LocalHundredthsSinceMidnight();
}

void TerminalPlatform::ToneOn(int hz, Millis at) {
    if (impl_->speaker) impl_->speaker->ToneOn(hz, at);
}

void TerminalPlatform::ToneOff(Millis at) {
    if (impl_->speaker) impl_->speaker->ToneOff(at);
}

// The terminal is never the PC's monochrome text mode; its cursor is shaped the same anyway.
bool TerminalPlatform::IsMonochrome() {
    return false;
}

}  // namespace mistero
