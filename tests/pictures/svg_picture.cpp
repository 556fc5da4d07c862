#include "tests/pictures/svg_picture.h"

#include <map>
#include <sstream>

#include "platform/cp437.h"

namespace Pictures {

namespace {

constexpr const char* Palette[16] = {
    "#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
    "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF",
};

// DejaVu Sans Mono advances 0.602 em: at this size a glyph is one cell wide.
constexpr double FontSize = 16.6;
constexpr int Baseline = 15;  // from the top of a cell
constexpr int DoubleGap = 2;  // half the distance between the lines of a double frame

std::string Escaped(std::string_view text) {
    std::string result;
    for (char c : text) {
        switch (c) {
        case '&': result += "&amp;"; break;
        case '<': result += "&lt;"; break;
        case '>': result += "&gt;"; break;
        case '"': result += "&quot;"; break;
        default: result += c;
        }
    }
    return result;
}

// Which arms of a frame character reach the cell's edges: single or double.
struct FrameArms {
    int up = 0, down = 0, left = 0, right = 0;  // 0 none, 1 single, 2 double
};

bool FrameArmsOf(std::uint8_t byte, FrameArms& arms) {
    switch (byte) {
    case 196: arms = {0, 0, 1, 1}; return true;  // single horizontal
    case 179: arms = {1, 1, 0, 0}; return true;  // single vertical
    case 218: arms = {0, 1, 0, 1}; return true;  // single top left
    case 191: arms = {0, 1, 1, 0}; return true;  // single top right
    case 192: arms = {1, 0, 0, 1}; return true;  // single bottom left
    case 217: arms = {1, 0, 1, 0}; return true;  // single bottom right
    case 205: arms = {0, 0, 2, 2}; return true;  // double horizontal
    case 186: arms = {2, 2, 0, 0}; return true;  // double vertical
    case 201: arms = {0, 2, 0, 2}; return true;  // double top left
    case 187: arms = {0, 2, 2, 0}; return true;  // double top right
    case 200: arms = {2, 0, 0, 2}; return true;  // double bottom left
    case 188: arms = {2, 0, 2, 0}; return true;  // double bottom right
    default: return false;
    }
}

// Path commands for one frame cell with its top left corner at (x, y).
void AppendFrame(std::ostringstream& path, const FrameArms& arms, int x, int y) {
    const int cx = x + CellWidth / 2;
    const int cy = y + CellHeight / 2;
    const int right = x + CellWidth;
    const int bottom = y + CellHeight;
    auto line = [&path](int x1, int y1, int x2, int y2) {
        path << 'M' << x1 << ' ' << y1 << (x1 == x2 ? 'V' : 'H') << (x1 == x2 ? y2 : x2);
    };
    const bool doubled = arms.up == 2 || arms.down == 2 || arms.left == 2 || arms.right == 2;
    if (!doubled) {
        if (arms.left || arms.right) line(arms.left ? x : cx, cy, arms.right ? right : cx, cy);
        if (arms.up || arms.down) line(cx, arms.up ? y : cy, cx, arms.down ? bottom : cy);
        return;
    }
    const int g = DoubleGap;
    if ((arms.left && arms.right) || (arms.up && arms.down)) {  // straight double line
        if (arms.left) {
            line(x, cy - g, right, cy - g);
            line(x, cy + g, right, cy + g);
        } else {
            line(cx - g, y, cx - g, bottom);
            line(cx + g, y, cx + g, bottom);
        }
        return;
    }
    // A corner: an outer and an inner bend, the inner one nearer the arms.
    const int sx = arms.right ? 1 : -1;  // towards the horizontal arm
    const int sy = arms.down ? 1 : -1;   // towards the vertical arm
    const int edgeX = arms.right ? right : x;
    const int edgeY = arms.down ? bottom : y;
    for (int bend : {-g, g}) {
        const int px = cx + sx * bend;
        const int py = cy + sy * bend;
        path << 'M' << edgeX << ' ' << py << 'H' << px << 'V' << edgeY;
    }
}

// A cell that shows a character: not blank, not part of a frame.
bool IsGlyph(const Platform::Cell& cell) {
    FrameArms arms;
    return cell.character != ' ' && cell.character != 0 && cell.character != 255 && !FrameArmsOf(cell.character, arms);
}

}  // namespace

std::string ConsoleColour(int colour) { return Palette[((colour % 16) + 16) % 16]; }

std::string ScreenToSvg(const Platform::Screen& screen, std::string_view title) {
    const int width = Platform::ScreenColumns * CellWidth;
    const int height = Platform::ScreenRows * CellHeight;
    std::ostringstream svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
        << "\" viewBox=\"0 0 " << width << ' ' << height << "\" role=\"img\">\n";
    svg << "<title>" << Escaped(title) << "</title>\n";
    svg << "<style>text{font-family:'DejaVu Sans Mono',Consolas,Menlo,'Liberation Mono',monospace;font-size:"
        << FontSize << "px;white-space:pre}"
        << ".blink{animation:blink 1.2s step-end infinite}@keyframes blink{50%{opacity:0}}</style>\n";
    svg << "<rect width=\"" << width << "\" height=\"" << height << "\" fill=\"" << Palette[0] << "\"/>\n";

    // Backgrounds: one rectangle per run of cells of the same colour.
    for (int row = 0; row < Platform::ScreenRows; ++row) {
        int column = 0;
        while (column < Platform::ScreenColumns) {
            const int colour = screen.cells[row][column].background % 16;
            int end = column + 1;
            while (end < Platform::ScreenColumns && screen.cells[row][end].background % 16 == colour) ++end;
            if (colour != 0)
                svg << "<rect x=\"" << column * CellWidth << "\" y=\"" << row * CellHeight << "\" width=\""
                    << (end - column) * CellWidth << "\" height=\"" << CellHeight << "\" fill=\""
                    << Palette[colour] << "\"/>\n";
            column = end;
        }
    }

    // Frames: one path per colour.
    std::map<int, std::ostringstream> frames;
    for (int row = 0; row < Platform::ScreenRows; ++row)
        for (int column = 0; column < Platform::ScreenColumns; ++column) {
            const Platform::Cell& cell = screen.cells[row][column];
            FrameArms arms;
            if (FrameArmsOf(cell.character, arms))
                AppendFrame(frames[cell.foreground % 16], arms, column * CellWidth, row * CellHeight);
        }
    for (auto& [colour, path] : frames)
        svg << "<path d=\"" << path.str() << "\" stroke=\"" << Palette[colour]
            << "\" stroke-width=\"1.5\" fill=\"none\"/>\n";

    // Characters: one text element per run of neighbouring glyphs of one
    // colour, each glyph placed at its own column (and the run at its first,
    // for viewers that place only the first glyph).
    for (int row = 0; row < Platform::ScreenRows; ++row) {
        int column = 0;
        while (column < Platform::ScreenColumns) {
            if (!IsGlyph(screen.cells[row][column])) {
                ++column;
                continue;
            }
            const Platform::Cell& first = screen.cells[row][column];
            std::string xs;
            std::string glyphs;
            for (; column < Platform::ScreenColumns; ++column) {
                const Platform::Cell& cell = screen.cells[row][column];
                if (!IsGlyph(cell) || cell.foreground % 16 != first.foreground % 16 || cell.blink != first.blink) break;
                if (!xs.empty()) xs += ' ';
                xs += std::to_string(column * CellWidth);
                glyphs += Escaped(Platform::Cp437Glyph(cell.character));
            }
            svg << "<text x=\"" << xs << "\" y=\"" << row * CellHeight + Baseline << "\" fill=\""
                << Palette[first.foreground % 16] << '"' << (first.blink ? " class=\"blink\"" : "") << '>'
                << glyphs << "</text>\n";
        }
    }
    svg << "</svg>\n";
    return svg.str();
}

}  // namespace Pictures
