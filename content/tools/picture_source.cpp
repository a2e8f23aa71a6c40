// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/tools/picture_source.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "machine/font.h"

namespace krz::content {

namespace {

// Runs a picture source line by line and returns the canvas it paints. A single Painter carries
// the canvas, the legend and the current place in the source; its run method splits each line into
// words, checks their number, turns them into values and calls the matching drawing method. An
// include runs another source on the same Painter, so both paint one canvas and share one legend.
// The size has to be set before anything is drawn. The first fault throws and ends the drawing.
// Themes are read separately and only looked up while painting.
constexpr int transparent = -1;
constexpr int largest_value = 2048;
// The outermost source counts as one, so seven includes can nest below it. A source that includes
// itself is stopped by this too.
constexpr int deepest_include = 8;

std::vector<std::string> read_lines(const std::string& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error(file + ": cannot be read");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        // Without this, lines ending in CR LF would keep the CR, and the "end" of an art block
        // would not be recognised.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Runs of blanks give no empty words, so callers may look at the first character of any word.
std::vector<std::string> split(const std::string& line) {
    std::istringstream words(line);
    std::vector<std::string> out;
    for (std::string word; words >> word;) out.push_back(word);
    return out;
}

struct Painter {
    // A reference: the theme must outlive the painter.
    const Theme& theme;
    Canvas canvas;
    // Never cleared, so a legend set in an included source still holds after the include.
    std::map<char, int> legend;
    std::string file;
    int line_number = 0;
    int depth = 0;  // of includes

    // Being noreturn, it can end functions such as number() that must otherwise return a value.
    [[noreturn]] void bad(const std::string& why) const {
        throw std::runtime_error(file + ":" + std::to_string(line_number) + ": " + why);
    }

    // A $ value is returned as the theme holds it; the range test below applies to numbers written
    // in the source.
    int number(const std::string& word) const {
        if (!word.empty() && word[0] == '$') {
            const auto found = theme.find(word.substr(1));
            if (found == theme.end()) bad("the theme has no value " + word);
            return found->second;
        }
        try {
            // stoi stops at the first character it can't use: "12x" gives 12 with used at 2, which
            // is short of the word's 3 and so refused. Words it throws on fall through to the same
            // message.
            std::size_t used = 0;
            const int value = std::stoi(word, &used);
            // Pictures are at most 640 x 350: larger values are faults, and
            // would only make the shapes' loops run long.
            if (used == word.size() && value >= -largest_value && value <= largest_value) return value;
        } catch (const std::exception&) {}
        bad("not a number from " + std::to_string(-largest_value) + " to " + std::to_string(largest_value) + ": " +
            word);
    }

    int colour(const std::string& word) const {
        // transparent lies outside 0 to 15, so it can't be mistaken for a colour.
        if (word == "-") return transparent;
        const int value = number(word);
        if (value < 0 || value > 15) bad("colour out of range: " + word);
        return value;
    }

    // The count includes the command word: need(w, 6) asks for five values.
    void need(const std::vector<std::string>& words, std::size_t count) const {
        if (words.size() != count) bad(words[0] + " takes " + std::to_string(count - 1) + " values");
    }

    // Clipped to the canvas, so a rectangle may hang over any edge. A width or height of zero or
    // less paints nothing.
    void fill(int x, int y, int w, int h, int c) {
        for (int j = std::max(y, 0); j < std::min(y + h, canvas.height); ++j)
            for (int i = std::max(x, 0); i < std::min(x + w, canvas.width); ++i) canvas.set(i, j, c);
    }

    // Bresenham's line in whole numbers, for any direction; dy is kept negative so that one error
    // term serves both axes. From (0,0) to (3,1) it sets (0,0), (1,0), (2,1) and (3,1). Equal ends
    // set one pixel.
    void line(int x1, int y1, int x2, int y2, int c) {
        const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
        const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
        int error = dx + dy;
        for (;;) {
            canvas.set(x1, y1, c);
            if (x1 == x2 && y1 == y2) return;
            // Taken once before both tests, as the first may change error; when both hold, the
            // step is diagonal.
            const int twice = 2 * error;
            if (twice >= dy) error += dy, x1 += sx;
            if (twice <= dx) error += dx, y1 += sy;
        }
    }

    void disc(int cx, int cy, int r, int c, bool filled) {
        for (int j = -r; j <= r; ++j)
            for (int i = -r; i <= r; ++i) {
                const int d = i * i + j * j;
                // The added r rounds the shape by about half a pixel: with radius 2 the limit is
                // 6, so (2,1) at 5 is in and (2,2) at 8 is out.
                const bool in = d <= r * r + r;
                // The inner limit is that of a disc one smaller, so a circle is what the larger
                // disc adds. At radius 0 a disc is one pixel and a circle none.
                const bool edge = in && d > (r - 1) * (r - 1) + (r - 1);
                if (filled ? in : edge) canvas.set(cx + i, cy + j, c);
            }
    }

    void bricks(int x, int y, int w, int h, int bw, int bh, int mortar, int face, int light, int dark) {
        // Leaves each full brick a face of at least 2 x 2 and makes sure that both loops advance.
        if (bw < 3 || bh < 3) bad("bricks need a size of at least 3 x 3");
        // The whole area becomes mortar first; the joints are what the bricks then leave
        // uncovered.
        fill(x, y, w, h, mortar);
        for (int course = 0; course * bh < h; ++course) {
            const int top = y + course * bh;
            // Odd courses begin half a brick left of x and are cut off there. With bricks 8 wide
            // at x 0, even courses cover 0-6 and 8-14, odd ones 0-2 and 4-10.
            const int shift = course % 2 ? bw / 2 : 0;
            for (int left = x - shift; left < x + w; left += bw) {
                // Each brick leaves its last row and column to the mortar.
                const int x0 = std::max(left, x), x1 = std::min(left + bw - 2, x + w - 1);
                const int y0 = top, y1 = std::min(top + bh - 2, y + h - 1);
                if (x0 > x1 || y0 > y1) continue;
                fill(x0, y0, x1 - x0 + 1, y1 - y0 + 1, face);
                // Light edges go first, so the dark ones take the two corners they share.
                line(x0, y0, x1, y0, light);
                line(x0, y0, x0, y1, light);
                line(x0, y1, x1, y1, dark);
                line(x1, y0, x1, y1, dark);
            }
        }
    }

    void speckle(int x, int y, int w, int h, int c, int every, int seed) {
        if (every < 1) bad("speckle needs EVERY of at least 1");
        // Unsigned arithmetic wraps, so a seed gives the same pattern on every run. The added 1
        // makes seed 0 start from 1.
        std::uint32_t state = static_cast<std::uint32_t>(seed) * 2654435761u + 1u;
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) {
                state = state * 1103515245u + 12345u;
                // The upper bits are used because the low bits of such a generator repeat after
                // short cycles. An EVERY of 1 sets each pixel.
                if ((state >> 16) % static_cast<std::uint32_t>(every) == 0) canvas.set(i, j, c);
            }
    }

    void text(int x, int y, int font, int sx, int sy, int c, const std::string& characters) {
        // The font number is also the number of rows in a glyph, which the loop below relies on.
        if (font != 8 && font != 14 && font != 16) bad("fonts are 8, 14 and 16");
        if (sx < 1 || sy < 1) bad("text scales start at 1");
        for (std::size_t k = 0; k < characters.size(); ++k) {
            // The cast keeps characters above 127 from becoming negative codes.
            const auto rows = glyph_rows(static_cast<std::uint8_t>(characters[k]), font);
            // A character is 8 pixels wide before scaling: at SX 2 the third starts 32 pixels
            // right of x.
            const int left = x + static_cast<int>(k) * 8 * sx;
            for (int row = 0; row < font; ++row)
                for (int bit = 0; bit < 8; ++bit)
                    if (rows[static_cast<std::size_t>(row)] & (0x80 >> bit))
                        fill(left + bit * sx, y + row * sy, sx, sy, c);
        }
    }

    void outline(int x, int y, int w, int h, int c) {
        const Canvas before = canvas;
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) {
                if (!before.inside(i, j) || before.at(i, j) != 0) continue;
                static constexpr int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
                for (const auto& s : steps) {
                    const int ni = i + s[0], nj = j + s[1];
                    // Neighbours may lie outside the rectangle, but diagonal ones don't count.
                    // Those already in colour c are ignored, so repeating the command does not
                    // thicken the outline.
                    if (before.inside(ni, nj) && before.at(ni, nj) != 0 && before.at(ni, nj) != c) {
                        canvas.set(i, j, c);
                        break;
                    }
                }
            }
    }

    void gradient(int x, int y, int w, int h, int from, const std::vector<int>& bands) {
        for (int j = y; j < y + h; ++j) {
            // Shares the rows out evenly: 10 rows over 3 bands give 4, 3 and 3. As j - y stays
            // below h, the index stays below the number of bands.
            const int band = static_cast<int>(static_cast<long>(j - y) * static_cast<long>(bands.size()) / h);
            for (int i = x; i < x + w; ++i)
                if (canvas.inside(i, j) && canvas.at(i, j) == from)
                    canvas.set(i, j, bands[static_cast<std::size_t>(band)]);
        }
    }

    void turn(int quarter_turns) {
        for (int t = 0; t < quarter_turns; ++t) {
            // Each turn swaps width and height. On a canvas 3 wide and 2 high, the top left pixel
            // (0,0) moves to (1,0), the top right of the new one.
            Canvas turned(canvas.height, canvas.width);
            for (int y = 0; y < canvas.height; ++y)
                for (int x = 0; x < canvas.width; ++x) turned.set(canvas.height - 1 - y, x, canvas.at(x, y));
            canvas = std::move(turned);
        }
    }

    void flip(bool horizontal) {
        // Read from a copy, since each write would otherwise destroy a pixel its mirror image
        // still needs.
        const Canvas before = canvas;
        for (int y = 0; y < canvas.height; ++y)
            for (int x = 0; x < canvas.width; ++x)
                canvas.set(x, y, horizontal ? before.at(canvas.width - 1 - x, y) : before.at(x, canvas.height - 1 - y));
    }

    void run(const std::string& source);
};

void Painter::run(const std::string& source) {
    // Tested before file changes, so the message points at the include line that went too deep.
    if (++depth > deepest_include) bad("includes nest deeper than " + std::to_string(deepest_include));
    const std::string outer_file = std::exchange(file, source);
    const int outer_line = line_number;
    const std::vector<std::string> lines = read_lines(source);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        line_number = static_cast<int>(k) + 1;
        const std::string& text_line = lines[k];
        const std::vector<std::string> w = split(text_line);
        // Indented # lines are skipped as well, since the first word is what counts.
        if (w.empty() || w[0][0] == '#') continue;
        const std::string& command = w[0];
        // These don't check the index, so need() or a size test has to come first in each command.
        auto n = [&](std::size_t i) { return number(w[i]); };
        auto c = [&](std::size_t i) { return colour(w[i]); };
        if (command == "size") {
            need(w, 3);
            // A later size line starts a new canvas and drops what was painted.
            if (n(1) < 1 || n(2) < 1 || n(1) > 640 || n(2) > 350) bad("a picture is 1 x 1 to 640 x 350");
            canvas = Canvas(n(1), n(2));
        } else if (canvas.width == 0 && command != "include" && command != "legend") {
            // A width of 0 means no size yet. include passes because the other source may set the
            // size, legend because it paints nothing.
            bad("the picture needs its size first");
        } else if (command == "fill") {
            need(w, 6);
            fill(n(1), n(2), n(3), n(4), c(5));
        } else if (command == "box") {
            need(w, 6);
            // The last column and row belong to the box: x 10 with width 5 ends at 14.
            const int x = n(1), y = n(2), x1 = x + n(3) - 1, y1 = y + n(4) - 1;
            line(x, y, x1, y, c(5)), line(x, y1, x1, y1, c(5)), line(x, y, x, y1, c(5)), line(x1, y, x1, y1, c(5));
        } else if (command == "line") {
            need(w, 6);
            line(n(1), n(2), n(3), n(4), c(5));
        } else if (command == "disc" || command == "circle") {
            need(w, 5);
            disc(n(1), n(2), n(3), c(4), command == "disc");
        } else if (command == "bevel") {
            need(w, 7);
            const int x = n(1), y = n(2), x1 = x + n(3) - 1, y1 = y + n(4) - 1;
            // The dark edges are drawn last and so own the bottom left and top right corners.
            line(x, y, x1, y, c(5)), line(x, y, x, y1, c(5)), line(x, y1, x1, y1, c(6)), line(x1, y, x1, y1, c(6));
        } else if (command == "bricks") {
            need(w, 11);
            bricks(n(1), n(2), n(3), n(4), n(5), n(6), c(7), c(8), c(9), c(10));
        } else if (command == "speckle") {
            need(w, 8);
            speckle(n(1), n(2), n(3), n(4), c(5), n(6), n(7));
        } else if (command == "text") {
            // The text is the rest of the line after seven words, spaces kept.
            std::size_t at = 0;
            // Each pass skips blanks and stops just after a word. After the seventh, at is on the
            // one blank that separates C from the text; further blanks belong to the text.
            for (int word = 0; word < 7; ++word) {
                at = text_line.find_first_not_of(" \t", at);
                at = at == std::string::npos ? std::string::npos : text_line.find_first_of(" \t", at);
                if (at == std::string::npos) bad("text takes X Y FONT SX SY C TEXT");
            }
            text(n(1), n(2), n(3), n(4), n(5), c(6), text_line.substr(at + 1));
        } else if (command == "outline") {
            need(w, 6);
            outline(n(1), n(2), n(3), n(4), c(5));
        } else if (command == "gradient") {
            // Seven words include the first band colour, so gradient() never gets an empty list.
            if (w.size() < 7) bad("gradient takes X Y W H FROM and at least one colour");
            std::vector<int> bands;
            for (std::size_t i = 6; i < w.size(); ++i) bands.push_back(c(i));
            gradient(n(1), n(2), n(3), n(4), c(5), bands);
        } else if (command == "legend") {
            need(w, 3);
            if (w[1].size() != 1) bad("a legend character is one character");
            legend[w[1][0]] = c(2);
        } else if (command == "art") {
            need(w, 3);
            const int x = n(1), y = n(2);
            int row = 0;
            // Moves the outer loop's k along, so that its own step then passes the "end" line.
            // Inside a block nothing is skipped: an empty line is an empty row, and # needs a
            // legend like any other character.
            for (++k; k < lines.size() && lines[k] != "end"; ++k, ++row) {
                line_number = static_cast<int>(k) + 1;
                for (std::size_t i = 0; i < lines[k].size(); ++i) {
                    const auto found = legend.find(lines[k][i]);
                    if (found == legend.end()) bad(std::string("no legend for '") + lines[k][i] + "'");
                    if (found->second != transparent) canvas.set(x + static_cast<int>(i), y + row, found->second);
                }
            }
            if (k == lines.size()) bad("art without its end line");
        } else if (command == "recolour") {
            need(w, 3);
            const int from = c(1), to = c(2);
            for (auto& p : canvas.pixels)
                if (p == from) p = static_cast<std::uint8_t>(to);
        } else if (command == "rotate") {
            need(w, 2);
            if (n(1) % 90 != 0) bad("rotate by 90, 180 or 270");
            turn((n(1) / 90) % 4);
        } else if (command == "flip") {
            need(w, 2);
            if (w[1] != "h" && w[1] != "v") bad("flip h or flip v");
            flip(w[1] == "h");
        } else if (command == "include") {
            need(w, 2);
            // The same painter goes on, with the path taken from the folder of the including
            // source.
            run((std::filesystem::path(source).parent_path() / w[1]).string());
        } else {
            bad("unknown command " + command);
        }
    }
    // Restored so that later faults name this source and its line again.
    file = outer_file;
    line_number = outer_line;
    --depth;
}

}  // namespace

Theme read_theme(const std::string& file) {
    Theme theme;
    const std::vector<std::string> lines = read_lines(file);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const std::vector<std::string> w = split(lines[k]);
        if (w.empty() || w[0][0] == '#') continue;
        std::size_t used = 0;
        int value = 0;
        try {
            if (w.size() == 2) value = std::stoi(w[1], &used);
        } catch (const std::exception&) {
            // Words are never empty, so 0 can't equal a word's length and the line is refused
            // below.
            used = 0;
        }
        if (w.size() != 2 || used != w[1].size())
            throw std::runtime_error(file + ":" + std::to_string(k + 1) + ": a name and a whole number");
        // A name given twice keeps its last value.
        theme[w[0]] = value;
    }
    return theme;
}

Canvas draw_picture(const std::string& source_file, const Theme& theme) {
    Painter painter{theme, {}, {}, {}, 0, 0};
    painter.run(source_file);
    // Reached by a source that holds only comments or legends, for instance.
    if (painter.canvas.width == 0) throw std::runtime_error(source_file + ": no size given");
    return painter.canvas;
}

}  // namespace krz::content
