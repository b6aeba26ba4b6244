// A small model of an xterm-like terminal for the output tests: it takes the bytes the
// output writer sends and keeps the cells, colours and cursor they leave on the terminal.
// Erasing fills with blanks of the current background where the terminal does so (bce),
// else of the default one; an erased cell is never bold or reversed.
#pragma once

#include <string_view>
#include <vector>

namespace mistero {

class VtScreen {
  public:
    struct Cell {
        char32_t ch = U' ';
        int fg = -1;  // -1: the terminal's default colour
        int bg = -1;
        bool bold = false;
        bool reverse = false;
    };

    // bce: erasing and shifting fill with the current background, as the terminal's entry says.
    VtScreen(int columns, int rows, bool bce);
    void Feed(std::string_view bytes);

    const Cell& At(int column, int row) const { return cells_[(row - 1) * columns_ + column - 1]; }
    int Columns() const { return columns_; }
    int Rows() const { return rows_; }
    // The foreground as one of 16 colours: bold lifts a dark colour on 8-colour terminals.
    int BrightFg(const Cell& c) const { return c.bold && c.fg >= 0 && c.fg < 8 ? c.fg + 8 : c.fg; }
    int cursorColumn = 1, cursorRow = 1;
    bool cursorVisible = true;
    int cursorShape = 0;  // the last DECSCUSR shape
    bool lineDrawing = false;

  private:
    void Control(char final, const std::vector<int>& params, bool isPrivate, bool space);
    void Sgr(const std::vector<int>& params);
    void Print(char32_t ch);
    Cell Blank() const;
    // Blanks the cells from one position to another, both included, 0-based and row by row.
    void Erase(int from, int to);

    int columns_, rows_;
    bool bce_;
    std::vector<Cell> cells_;
    Cell pen_;
    std::string_view::size_type skip_ = 0;
};

}  // namespace mistero
