/*
 * Draws a level's board into a picture in memory and writes it out as a PNG. RenderLevelPng builds
 * the puzzle first and returns the builder's error before any drawing if that fails. Positions are
 * worked out in game units around the screen centre, turned into pixels by ToPixelX and ToPixelY,
 * and painted through Fill, which Disc, Ring and Mark also use, so clipping happens in one place.
 * Later shapes cover earlier ones, so the background comes first, then each branch, its cats and
 * its prison bars.
 */
#include "tools/levels/Render.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/rules/LevelPuzzle.h"
#include "engine/platform/Png.h"

namespace Velloran::LevelTool {
namespace {

constexpr int WIDTH = 720;
constexpr int HEIGHT = 1280;
// 720 / 14.4 gives 50 pixels a unit, so the picture is 14.4 units wide and 25.6 high.
constexpr double PIXELS_PER_UNIT = WIDTH / 14.4;

struct Rgb {
    std::uint8_t R, G, B;
};
// One hue per cat colour, far apart, with a mark per colour so they differ without colour too.
constexpr Rgb CAT_COLOURS[9] = {{231, 76, 60},  {52, 152, 219},  {46, 204, 113},
                                {241, 196, 15}, {155, 89, 182},  {230, 126, 34},
                                {26, 188, 156}, {236, 112, 170}, {127, 140, 141}};

// The tool draws into plain RGBA pixels; only writing the PNG needs a library, opened then.
using Picture = engine::FramePixels;

Picture NewPicture(int w, int h) {
    Picture p;
    p.Width = w;
    p.Height = h;
    p.Rgba.assign(std::size_t(w) * std::size_t(h) * 4, 0);
    return p;
}

// An opaque rectangle, clipped to the picture.
void Fill(Picture& s, int x, int y, int w, int h, Rgb c) {
    const int x0 = std::max(x, 0), x1 = std::min(x + w, s.Width);
    const int y0 = std::max(y, 0), y1 = std::min(y + h, s.Height);
    for (int row = y0; row < y1; ++row) {
        std::uint8_t* p = &s.Rgba[(std::size_t(row) * std::size_t(s.Width) + std::size_t(x0)) * 4];
        for (int col = x0; col < x1; ++col, p += 4) {
            p[0] = c.R;
            p[1] = c.G;
            p[2] = c.B;
            p[3] = 255;
        }
    }
}

void Disc(Picture& s, int cx, int cy, int radius, Rgb c) {
    for (int dy = -radius; dy <= radius; ++dy) {
        // Half the width of this row by Pythagoras. The strip below adds 1 for the centre pixel,
        // so radius 6 is 13 pixels wide in the middle.
        const int half = static_cast<int>(std::sqrt(static_cast<double>(radius * radius - dy * dy)));
        Fill(s, cx - half, cy + dy, 2 * half + 1, 1, c);
    }
}

void Ring(Picture& s, int cx, int cy, int radius, int thickness, Rgb c) {
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            const int d2 = dx * dx + dy * dy;
            // Comparing squared distances avoids a root: radius 8 and thickness 3 keep the pixels
            // with d2 from 25 to 64.
            if (d2 <= radius * radius && d2 >= (radius - thickness) * (radius - thickness))
                Fill(s, cx + dx, cy + dy, 1, 1, c);
        }
    }
}

// A small mark inside each cat so colours can be told apart by shape as well.
void Mark(Picture& s, int cx, int cy, int colour) {
    const Rgb white{255, 255, 255};
    const int k = 6;
    switch (colour) {
        case 0:
            Disc(s, cx, cy, k, white);
            break;
        case 1:
            Fill(s, cx - k, cy - k, 2 * k, 2 * k, white);
            break;
        case 2:
            Fill(s, cx - k, cy - 2, 2 * k, 4, white);
            break;
        case 3:
            Fill(s, cx - 2, cy - k, 4, 2 * k, white);
            break;
        case 4:
            Fill(s, cx - k, cy - 2, 2 * k, 4, white);
            Fill(s, cx - 2, cy - k, 4, 2 * k, white);
            break;
        case 5:
            Ring(s, cx, cy, k + 2, 3, white);
            break;
        case 6:
            Fill(s, cx - k, cy - k, 4, 4, white);
            Fill(s, cx + k - 4, cy + k - 4, 4, 4, white);
            break;
        case 7:
            for (int i = -k; i <= k; ++i) Fill(s, cx + i - 1, cy + i - 1, 3, 3, white);
            break;
        default:
            break;
    }
}

int ToPixelX(double x) {
    return static_cast<int>(WIDTH / 2.0 + x * PIXELS_PER_UNIT);
}
// Game y grows upwards while pixel rows grow downwards, hence the minus: y = 1 lands on row 640 -
// 50 = 590.
int ToPixelY(double y) {
    return static_cast<int>(HEIGHT / 2.0 - y * PIXELS_PER_UNIT);
}

}  // namespace

engine::Status RenderLevelPng(const LevelData& record, const std::string& path) {
    auto puzzle = Rules::PuzzleFromLevel(record, Rules::PlayRule::Normal);
    if (!puzzle) return engine::Status::Failure(puzzle.Error());
    const Rules::Puzzle& p = puzzle.Value();
    Picture s = NewPicture(WIDTH, HEIGHT);
    Fill(s, 0, 0, WIDTH, HEIGHT, {206, 232, 245});

    const int n = static_cast<int>(p.Branches.size());
    const int capacity = p.Capacity;
    const int left = (n + 1) / 2;
    const int right = n / 2;
    // The game's 9:16 slot layout: distance of each slot from the screen centre.
    const double span = (0.5625 - 0.45) * 9.0 + 2.5919998 + 0.15 * (capacity - 4);
    const double step = span / (capacity - 1);
    const double tip = 1.1 - 0.075 * (capacity - 4);
    // At capacity 4 the span is 3.6045, the step 1.2015 and the radius 25 pixels. The factor stays
    // below half a step, so neighbouring discs do not touch.
    const int radius = static_cast<int>(step * PIXELS_PER_UNIT * 0.42);
    for (int i = 0; i < n; ++i) {
        const bool isLeft = i % 2 == 0;
        const int rows = isLeft ? left : right;
        // Rows on one side are 2 units apart and centred on 0.2. Five branches put the left ones
        // at 2.2, 0.2 and -1.8 and the right ones at 1.2 and -0.8, so the two sides interleave.
        const double y = 0.2 + (rows - 1) - 2.0 * (i / 2);
        const double sign = isLeft ? -1.0 : 1.0;
        const int by = ToPixelY(y);
        const int rootX = ToPixelX(sign * 7.2);
        const int tipX = ToPixelX(sign * (tip - step * 0.5));
        Fill(s, std::min(rootX, tipX), by + radius - 4, std::abs(tipX - rootX), 12, {121, 85, 61});
        const auto& branch = p.Branches[static_cast<std::size_t>(i)];
        for (std::size_t k = 0; k < branch.Cats.size(); ++k) {
            // Cat 0 sits nearest the screen edge and the last slot is at the tip: with capacity 4,
            // k = 0 is 1.1 + 3.6045 = 4.7045 units from the centre and k = 3 is 1.1.
            const double d = tip + step * (capacity - 1 - static_cast<int>(k));
            const int cx = ToPixelX(sign * d);
            const auto& cat = branch.Cats[k];
            // Clamped so that a colour outside 0 to 8 still picks an entry of the table.
            const Rgb c = CAT_COLOURS[std::clamp(cat.Colour, 0, 8)];
            Disc(s, cx, by, radius, c);
            Mark(s, cx, by, cat.Colour);
            switch (cat.Role) {
                case Rules::ItemRole::Lock:
                    for (int bar = -radius; bar <= radius; bar += radius / 2)
                        Fill(s, cx + bar - 2, by - radius, 4, 2 * radius, {60, 60, 70});
                    break;
                case Rules::ItemRole::Key:
                    Fill(s, cx + radius / 2, by - radius - 6, 14, 10, {212, 175, 55});
                    break;
                case Rules::ItemRole::Bomb:
                    Disc(s, cx, by - radius - 8, 9, {30, 30, 30});
                    break;
                default:
                    break;
            }
        }
        if (branch.PrisonGroup >= 0) {
            for (int k = 0; k < capacity + 1; ++k) {
                // The half-slot offsets put capacity + 1 bars between the slots and at both ends,
                // so no bar crosses the centre of a cat.
                const double d = tip + step * (capacity - 0.5 - k);
                Fill(s, ToPixelX(sign * d) - 3, by - radius - 10, 6, 2 * radius + 20, {80, 80, 90});
            }
        }
    }
    return engine::WritePng(s, path);
}

}  // namespace Velloran::LevelTool
