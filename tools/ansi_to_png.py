#!/usr/bin/python3
"""Turns a terminal capture with colours (tmux capture-pane -e -p) into a PNG picture.

usage: ansi_to_png.py capture.txt picture.png [columns rows]
"""
import re
import sys

from PIL import Image, ImageDraw, ImageFont

# The xterm palette for the 16 ANSI colours; indices 16..255 of the 256-colour cube too.
BASE = [
    (0, 0, 0), (205, 0, 0), (0, 205, 0), (205, 205, 0), (0, 0, 238), (205, 0, 205),
    (0, 205, 205), (229, 229, 229), (127, 127, 127), (255, 0, 0), (0, 255, 0),
    (255, 255, 0), (92, 92, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
# The PC's own palette shows the game as players knew it; ANSI index -> PC look.
PC_LOOK = {
    0: (0, 0, 0), 1: (170, 0, 0), 2: (0, 170, 0), 3: (170, 85, 0), 4: (0, 0, 170),
    5: (170, 0, 170), 6: (0, 170, 170), 7: (170, 170, 170), 8: (85, 85, 85),
    9: (255, 85, 85), 10: (85, 255, 85), 11: (255, 255, 85), 12: (85, 85, 255),
    13: (255, 85, 255), 14: (85, 255, 255), 15: (255, 255, 255),
}


def color(index):
    if index < 16:
        return PC_LOOK[index]
    if index < 232:
        index -= 16
        steps = [0, 95, 135, 175, 215, 255]
        return (steps[index // 36], steps[(index // 6) % 6], steps[index % 6])
    level = 8 + (index - 232) * 10
    return (level, level, level)


def parse(text, columns, rows):
    cells = [[(" ", 7, 0, False)] * columns for _ in range(rows)]
    fg, bg, bold, reverse = 7, 0, False, False
    for y, line in enumerate(text.split("\n")[:rows]):
        x = 0
        for token in re.split(r"(\x1b\[[0-9;]*m)", line):
            if token.startswith("\x1b["):
                codes = [int(c) if c else 0 for c in token[2:-1].split(";")]
                i = 0
                while i < len(codes):
                    c = codes[i]
                    if c == 0:
                        fg, bg, bold, reverse = 7, 0, False, False
                    elif c == 1:
                        bold = True
                    elif c == 22:
                        bold = False
                    elif c == 7:
                        reverse = True
                    elif c == 27:
                        reverse = False
                    elif 30 <= c <= 37:
                        fg = c - 30
                    elif c == 39:
                        fg = 7
                    elif 40 <= c <= 47:
                        bg = c - 40
                    elif c == 49:
                        bg = 0
                    elif 90 <= c <= 97:
                        fg = c - 90 + 8
                    elif 100 <= c <= 107:
                        bg = c - 100 + 8
                    elif c in (38, 48) and i + 2 < len(codes) and codes[i + 1] == 5:
                        if c == 38:
                            fg = codes[i + 2]
                        else:
                            bg = codes[i + 2]
                        i += 2
                    i += 1
                continue
            for ch in token:
                if x < columns:
                    f = fg + 8 if bold and fg < 8 else fg
                    cells[y][x] = (ch, bg if reverse else f, f if reverse else bg, bold)
                x += 1
    return cells


def main():
    source, target = sys.argv[1], sys.argv[2]
    columns = int(sys.argv[3]) if len(sys.argv) > 3 else 80
    rows = int(sys.argv[4]) if len(sys.argv) > 4 else 25
    font = ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", 18)
    left, top, right, bottom = font.getbbox("█")
    width = int(font.getlength("M"))
    height = 22
    cells = parse(open(source, encoding="utf-8", errors="replace").read(), columns, rows)
    image = Image.new("RGB", (columns * width, rows * height), (0, 0, 0))
    draw = ImageDraw.Draw(image)
    for y, row in enumerate(cells):
        for x, (ch, fg, bg, _) in enumerate(row):
            box = (x * width, y * height, (x + 1) * width - 1, (y + 1) * height - 1)
            draw.rectangle(box, fill=color(bg))
            if ch == "█":
                draw.rectangle(box, fill=color(fg))
            elif ch == "▀":
                draw.rectangle((box[0], box[1], box[2], box[1] + height // 2 - 1), fill=color(fg))
            elif ch != " ":
                draw.text((x * width, y * height + (height - (bottom - top)) // 2 - top), ch,
                          font=font, fill=color(fg))
    image.save(target)


if __name__ == "__main__":
    main()
