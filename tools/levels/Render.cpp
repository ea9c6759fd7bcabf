#include "tools/levels/Render.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/rules/LevelPuzzle.h"
#include "engine/io/AtomicFile.h"

namespace Velloran::LevelTool {
namespace {

constexpr int WIDTH = 720;
constexpr int HEIGHT = 1280;
constexpr double PIXELS_PER_UNIT = WIDTH / 14.4;

struct Rgb {
    Uint8 R, G, B;
};
// One hue per cat colour, far apart, with a mark per colour so they differ without colour too.
constexpr Rgb CAT_COLOURS[9] = {{231, 76, 60},  {52, 152, 219},  {46, 204, 113},
                                {241, 196, 15}, {155, 89, 182},  {230, 126, 34},
                                {26, 188, 156}, {236, 112, 170}, {127, 140, 141}};

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

SurfacePtr NewSurface(int w, int h) {
    return SurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32), &SDL_FreeSurface);
}

void Fill(SDL_Surface* s, int x, int y, int w, int h, Rgb c) {
    SDL_Rect r{x, y, w, h};
    SDL_FillRect(s, &r, SDL_MapRGB(s->format, c.R, c.G, c.B));
}

void Disc(SDL_Surface* s, int cx, int cy, int radius, Rgb c) {
    for (int dy = -radius; dy <= radius; ++dy) {
        const int half = static_cast<int>(std::sqrt(static_cast<double>(radius * radius - dy * dy)));
        Fill(s, cx - half, cy + dy, 2 * half + 1, 1, c);
    }
}

void Ring(SDL_Surface* s, int cx, int cy, int radius, int thickness, Rgb c) {
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            const int d2 = dx * dx + dy * dy;
            if (d2 <= radius * radius && d2 >= (radius - thickness) * (radius - thickness))
                Fill(s, cx + dx, cy + dy, 1, 1, c);
        }
    }
}

// A small mark inside each cat so colours can be told apart by shape as well.
void Mark(SDL_Surface* s, int cx, int cy, int colour) {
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

engine::Status SavePng(SDL_Surface* surface, const std::string& path) {
    std::string bytes;
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return engine::Status::Failure(path + ": " + SDL_GetError());
    rw->hidden.unknown.data1 = &bytes;
    rw->size = [](SDL_RWops* ctx) -> Sint64 {
        return static_cast<Sint64>(static_cast<std::string*>(ctx->hidden.unknown.data1)->size());
    };
    rw->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return -1; };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* ctx, const void* data, size_t size, size_t num) -> size_t {
        static_cast<std::string*>(ctx->hidden.unknown.data1)
            ->append(static_cast<const char*>(data), size * num);
        return num;
    };
    rw->close = [](SDL_RWops* ctx) -> int {
        SDL_FreeRW(ctx);
        return 0;
    };
    if (IMG_SavePNG_RW(surface, rw, 1) != 0)
        return engine::Status::Failure(path + ": could not encode PNG: " + IMG_GetError());
    return engine::WriteFileAtomic(path, bytes);
}

int ToPixelX(double x) {
    return static_cast<int>(WIDTH / 2.0 + x * PIXELS_PER_UNIT);
}
int ToPixelY(double y) {
    return static_cast<int>(HEIGHT / 2.0 - y * PIXELS_PER_UNIT);
}

}  // namespace

engine::Status RenderLevelPng(const LevelData& record, const std::string& path) {
    auto puzzle = Rules::PuzzleFromLevel(record, Rules::PlayRule::Normal);
    if (!puzzle) return engine::Status::Failure(puzzle.Error());
    const Rules::Puzzle& p = puzzle.Value();
    auto surface = NewSurface(WIDTH, HEIGHT);
    if (!surface) return engine::Status::Failure(std::string("could not make a picture: ") + SDL_GetError());
    SDL_Surface* s = surface.get();
    Fill(s, 0, 0, WIDTH, HEIGHT, {206, 232, 245});

    const int n = static_cast<int>(p.Branches.size());
    const int capacity = p.Capacity;
    const int left = (n + 1) / 2;
    const int right = n / 2;
    // The game's 9:16 slot layout: distance of each slot from the screen centre.
    const double span = (0.5625 - 0.45) * 9.0 + 2.5919998 + 0.15 * (capacity - 4);
    const double step = span / (capacity - 1);
    const double tip = 1.1 - 0.075 * (capacity - 4);
    const int radius = static_cast<int>(step * PIXELS_PER_UNIT * 0.42);
    for (int i = 0; i < n; ++i) {
        const bool isLeft = i % 2 == 0;
        const int rows = isLeft ? left : right;
        const double y = 0.2 + (rows - 1) - 2.0 * (i / 2);
        const double sign = isLeft ? -1.0 : 1.0;
        const int by = ToPixelY(y);
        const int rootX = ToPixelX(sign * 7.2);
        const int tipX = ToPixelX(sign * (tip - step * 0.5));
        Fill(s, std::min(rootX, tipX), by + radius - 4, std::abs(tipX - rootX), 12, {121, 85, 61});
        const auto& branch = p.Branches[static_cast<std::size_t>(i)];
        for (std::size_t k = 0; k < branch.Cats.size(); ++k) {
            const double d = tip + step * (capacity - 1 - static_cast<int>(k));
            const int cx = ToPixelX(sign * d);
            const auto& cat = branch.Cats[k];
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
                const double d = tip + step * (capacity - 0.5 - k);
                Fill(s, ToPixelX(sign * d) - 3, by - radius - 10, 6, 2 * radius + 20, {80, 80, 90});
            }
        }
    }
    return SavePng(s, path);
}

engine::Status RenderPlotPng(const std::vector<PlotPoint>& points, const std::string& path) {
    constexpr int W = 1000;
    constexpr int H = 360;
    constexpr int MARGIN = 20;
    auto surface = NewSurface(W, H);
    if (!surface) return engine::Status::Failure(std::string("could not make a picture: ") + SDL_GetError());
    SDL_Surface* s = surface.get();
    Fill(s, 0, 0, W, H, {250, 250, 250});
    int maxLevel = 1;
    double maxScore = 1;
    for (const auto& pt : points) {
        maxLevel = std::max(maxLevel, pt.Level);
        maxScore = std::max(maxScore, pt.Score);
    }
    maxScore = std::ceil(maxScore / 10.0) * 10.0;
    const auto px = [&](int level) {
        return MARGIN + static_cast<int>((W - 2.0 * MARGIN) * level / maxLevel);
    };
    const auto py = [&](double score) {
        return H - MARGIN - static_cast<int>((H - 2.0 * MARGIN) * score / maxScore);
    };
    for (int l = 0; l <= maxLevel; l += 100) Fill(s, px(l), MARGIN, 1, H - 2 * MARGIN, {215, 215, 215});
    for (double v = 0; v <= maxScore; v += 10) Fill(s, MARGIN, py(v), W - 2 * MARGIN, 1, {230, 230, 230});
    Fill(s, MARGIN, H - MARGIN, W - 2 * MARGIN, 1, {90, 90, 90});
    Fill(s, MARGIN, MARGIN, 1, H - 2 * MARGIN, {90, 90, 90});
    for (const auto& pt : points) {
        const Rgb c = CAT_COLOURS[std::clamp(pt.Colours - 1, 0, 8)];
        const int x = px(pt.Level);
        const int y = py(pt.Score);
        if (pt.Capacity == 4) {
            Disc(s, x, y, 2, c);
        } else {
            Fill(s, x - 2, y - 2, 5, 5, c);
        }
    }
    return SavePng(s, path);
}

}  // namespace Velloran::LevelTool
