// The output writer against a second, independent terminal: its bytes go through cat into a
// tmux pane, whose capture must hold exactly the screen, as the model terminal does. The pane
// is one column wider than the writer is told, and a mark is written in that column on every
// row: tmux captures a blank with its colour only before the last character of its line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "console/screen_image.h"
#include "platform/terminal/glyphs.h"
#include "platform/terminal/terminal_caps.h"
#include "platform/terminal/terminal_output.h"
#include "screen_check.h"
#include "support/case_name.h"
#include "terminfo_fixture.h"
#include "vt_screen.h"

namespace mistero {
namespace {

// What a shell command prints.
std::string Output(const std::string& command) {
    std::string text;
    const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return text;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0;)
        text.append(buffer, n);
    return text;
}

// A tmux server of its own, with one pane per screen to check.
class Tmux {
  public:
    explicit Tmux(const std::string& name)
        : socket_("mistero-output-" + name + "-" + std::to_string(getpid())),
          dir_(::testing::TempDir() + socket_) {
        Output("mkdir -p '" + dir_ + "'");
    }
    ~Tmux() {
        Output(Command("kill-server") + " 2>/dev/null");
        Output("rm -rf '" + dir_ + "'");
    }
    Tmux(const Tmux&) = delete;
    Tmux& operator=(const Tmux&) = delete;

    static bool Available() { return Output("tmux -V 2>/dev/null").starts_with("tmux"); }

    // A pane of the size that prints the bytes, then the mark at the end of every row.
    void Show(const std::string& pane, int columns, int rows, std::string bytes) {
        for (int r = 1; r <= rows; ++r)
            bytes += "\x1b[" + std::to_string(r) + ";" + std::to_string(columns) + "H\x1b[0m|";
        const std::string file = dir_ + "/" + pane;
        std::ofstream(file, std::ios::binary) << bytes;
        Output(Command("new-session -d -s " + pane + " -x " + std::to_string(columns) + " -y " +
                       std::to_string(rows) + " \"cat '" + file + "'; " +
                       Command("wait-for -S " + pane) + "; sleep 600\""));
    }

    // The pane's rows, once it has printed everything, without the marks.
    std::vector<std::string> Capture(const std::string& pane) {
        Output("timeout 20 " + Command("wait-for " + pane));
        const std::string text = Output(Command("capture-pane -p -e -N -t " + pane));
        std::vector<std::string> lines;
        for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos;
             at = end + 1) {
            std::string line = text.substr(at, end - at);
            if (line.ends_with('|')) line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }

  private:
    std::string Command(const std::string& args) const {
        return "tmux -L " + socket_ + " -f /dev/null " + args;
    }

    std::string socket_, dir_;
};

// The capture fed to the model terminal, row by row: tmux writes each row's colours as the
// changes from the cell before, across rows too.
VtScreen Parsed(const std::vector<std::string>& lines, int columns, int rows) {
    VtScreen vt(columns, rows, false);
    for (int r = 1; r <= rows && r <= static_cast<int>(lines.size()); ++r) {
        vt.Feed("\x1b[" + std::to_string(r) + ";1H");
        vt.Feed(lines[static_cast<std::size_t>(r - 1)]);
    }
    return vt;
}

// Edits like the game's pages: text in colours, windows of one ground (with the blanks the
// game writes: space, NUL and 255), the screen cleared to black, rows cleared from one down.
void Edit(ScreenImage& s, std::mt19937& random) {
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const std::uint8_t blanks[] = {' ', 0, 255};
    const std::uint8_t grounds[] = {0x00, 0x70, 0x10, 0x40};
    switch (below(5)) {
        case 0: {
            const int row = 1 + below(25), column = 1 + below(60), length = 1 + below(20);
            const auto attr = static_cast<std::uint8_t>(below(16) | grounds[below(4)]);
            for (int c = column; c < column + length; ++c) {
                s.At(c, row) = {static_cast<std::uint8_t>(below(3) == 0 ? ' ' : 'a' + below(26)),
                                attr};
            }
            break;
        }
        case 1: {
            const int x1 = 1 + below(80), y1 = 1 + below(25), x2 = x1 + below(81 - x1),
                      y2 = y1 + below(26 - y1);
            const Cell blank{blanks[below(3)], static_cast<std::uint8_t>(grounds[below(4)] | 7)};
            for (int y = y1; y <= y2; ++y)
                for (int x = x1; x <= x2; ++x) s.At(x, y) = blank;
            break;
        }
        case 2:
            s.cells.fill({' ', 0x07});
            for (int c = 0; c < 12; ++c)
                s.At(3 + c, 4) = {static_cast<std::uint8_t>('A' + c), 0x0E};
            break;
        case 3:
            for (int r = 1 + below(25); r <= ScreenRows; ++r)
                for (int c = 1; c <= ScreenColumns; ++c) s.At(c, r) = {blanks[below(3)], 0x07};
            break;
        default: {
            const int row = 1 + below(25), from = 1 + below(80);
            for (int c = from; c <= ScreenColumns; ++c) s.At(c, row) = {' ', 0x07};
            break;
        }
    }
}

class OutputInTmux : public ::testing::TestWithParam<TerminalSetup> {};

TEST_P(OutputInTmux, ShowsWhatTheModelTerminalShows) {
    if (!Tmux::Available()) GTEST_SKIP() << "no tmux";
    const TerminalSetup& setup = GetParam();
    const TerminalCaps caps = CapsOf(setup.term);
    TerminalOutput output(caps, Charset::Utf8);
    output.Resize(setup.columns, setup.rows);
    VtScreen model(setup.columns, setup.rows, caps.bce);
    Tmux tmux(setup.what);

    // One pane for each point of the sequence checked: the bytes up to it.
    struct Point {
        std::string pane;
        ScreenImage screen;
    };
    std::vector<Point> points;
    std::string bytes = output.Enter();
    std::mt19937 random(11);
    ScreenImage screen;
    for (int frame = 1; frame <= 120; ++frame) {
        Edit(screen, random);
        const std::string sent = output.Frame(screen);
        bytes += sent;
        model.Feed(sent);
        if (frame % 15 == 0) {
            const std::string pane = "f" + std::to_string(frame);
            ExpectTerminalShows(model, caps, screen, pane, false);
            if (HasFatalFailure()) return;
            tmux.Show(pane, setup.columns + 1, setup.rows, bytes);
            points.push_back({pane, screen});
        }
    }
    for (const Point& p : points) {
        const VtScreen shown = Parsed(tmux.Capture(p.pane), setup.columns, setup.rows);
        ExpectTerminalShows(shown, caps, p.screen, "tmux after frame " + p.pane.substr(1), false);
        if (HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Terminals, OutputInTmux,
                         ::testing::Values(TerminalSetup{"xterm", "xterm-256color", 80, 25},
                                           TerminalSetup{"xtermLarger", "xterm-256color", 101, 30},
                                           TerminalSetup{"linux", "linux", 80, 25},
                                           TerminalSetup{"screen", "screen", 80, 25},
                                           TerminalSetup{"tmux", "tmux-256color", 80, 25},
                                           TerminalSetup{"vt100", "vt100", 80, 25}),
                         mistero::testing::CaseName{});

}  // namespace
}  // namespace mistero
