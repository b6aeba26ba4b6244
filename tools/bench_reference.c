/* The benchmark's yardstick: a plain ncurses program doing what the game does while the
 * benchmark watches it. First the title's marquee, a 65-column window on the 158-character
 * credit line at row 23, column 6, one step every 110 ms; the first key ends it. Then a key
 * echo: each key draws one line, "ECHO n", on row 5 or row 7 in turn, the other row wiped,
 * so that every echo reaches the terminal whole; "q" ends the program.
 *
 * Built by tools/bench.py with the system compiler: cc -O2 bench_reference.c -lncursesw */
#include <curses.h>
#include <locale.h>
#include <string.h>

static const char credit[] =
    "    MISTERO_A_VILLA_ARCENTI_PER_PC_IBM_VERSIONE_2.0"
    "___gioco_scritto_dalla_squadra_di_Villa_Arcenti"
    "___musica_della_banda_del_borgo"
    "___grazie_alla_prima_edizione";

enum { MarqueeRow = 22, MarqueeColumn = 5, MarqueeWidth = 65, MarqueeStepMs = 110 };

static void marquee(void) {
    const int length = (int)strlen(credit);
    char window[MarqueeWidth];
    int offset = 0;
    nodelay(stdscr, TRUE);
    attron(COLOR_PAIR(1));
    for (;;) {
        for (int i = 0; i < MarqueeWidth; ++i) window[i] = credit[(offset + i) % length];
        mvaddnstr(MarqueeRow, MarqueeColumn, window, MarqueeWidth);
        refresh();
        offset = (offset + 1) % length;
        napms(MarqueeStepMs);
        if (getch() != ERR) break;
    }
    attroff(COLOR_PAIR(1));
    nodelay(stdscr, FALSE);
}

static void echo_keys(void) {
    erase();
    mvaddstr(5, 0, "ECHO 0");
    refresh();
    for (int n = 1;; ++n) {
        if (getch() == 'q') break;
        const int row = n % 2 == 0 ? 5 : 7;
        move(row == 5 ? 7 : 5, 0);
        clrtoeol();
        mvprintw(row, 0, "ECHO %d", n);
        refresh();
    }
}

int main(void) {
    setlocale(LC_ALL, "");
    initscr();
    cbreak();
    noecho();
    curs_set(0);
    if (has_colors()) {
        start_color();
        init_pair(1, COLOR_YELLOW, COLOR_BLACK);
    }
    marquee();
    echo_keys();
    endwin();
    return 0;
}
