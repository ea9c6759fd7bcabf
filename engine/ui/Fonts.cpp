/*
 * Finds a Latin and a CJK font, turns text into sprites and works out line breaks. Start fills one
 * shared state with the font paths, faces are opened on demand for each pixel size, and rendered
 * pictures are cached by a key built from what shapes them. Start and Shutdown are counted, so the
 * state lasts until the last user leaves. When no font is available, rendering returns null while
 * measuring falls back to estimates.
 */
#include "engine/ui/Fonts.h"

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/platform/SdlLibraries.h"
#include "engine/ui/Utf8.h"

namespace engine {

namespace {

constexpr std::size_t TEXT_CACHE_LIMIT = 512;
constexpr int MAX_PIXEL_SIZE = 512;

// Holds the raw face pointers until Shutdown closes them. A null in faces or texts is a remembered
// failure, which keeps the same request from being tried and logged again.
struct FontState {
    int users = 0;
    bool available = false;
    std::string latin, cjk;
    std::map<std::pair<int, int>, TTF_Font*> faces;  // (0 latin / 1 cjk, pixel size)
    std::unordered_map<std::string, SpriteHandle> texts;
};

FontState& TheFonts() {
    static FontState s;
    return s;
}

// Asks fontconfig for a family; only accepts the answer if it really is that family (fontconfig
// always answers with something).
std::string Match(const SdlLibraries::FontApi& fc, FcConfig* config, const char* family, const char* lang) {
    FcPattern* pattern = fc.FcPatternCreate();
    fc.FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    if (lang) fc.FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(lang));
    // Both substitution calls fill in the pattern and have to come before FcFontMatch, which
    // expects a completed one.
    fc.FcConfigSubstitute(config, pattern, FcMatchPattern);
    fc.FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = fc.FcFontMatch(config, pattern, &result);
    std::string path;
    if (match) {
        FcChar8* file = nullptr;
        FcChar8* found = nullptr;
        // The returned strings belong to the match, so the path is copied before the match is
        // destroyed. The family comparison ignores case.
        if (fc.FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
            fc.FcPatternGetString(match, FC_FAMILY, 0, &found) == FcResultMatch &&
            strcasecmp(reinterpret_cast<const char*>(found), family) == 0)
            path = reinterpret_cast<const char*>(file);
        fc.FcPatternDestroy(match);
    }
    fc.FcPatternDestroy(pattern);
    return path;
}

// Only called once Start has found SDL_ttf.
const SdlLibraries::TextApi& Ttf() {
    return *SdlLibraries::Text();
}

std::string FirstExisting(std::initializer_list<const char*> paths) {
    // Passing an error code keeps the check from throwing; a path that cannot be examined counts
    // as absent.
    std::error_code ec;
    for (const char* p : paths)
        if (std::filesystem::is_regular_file(p, ec)) return p;
    return {};
}

// A face is opened at a fixed size, so each pair of font and pixel size has its own entry.
TTF_Font* Face(int which, int pixelSize) {
    auto& s = TheFonts();
    auto key = std::make_pair(which, pixelSize);
    if (auto it = s.faces.find(key); it != s.faces.end()) return it->second;
    const std::string& path = which == 0 ? s.latin : s.cjk;
    TTF_Font* f = path.empty() ? nullptr : Ttf().TTF_OpenFont(path.c_str(), pixelSize);
    if (!f && !path.empty()) Log::Error("Font {} could not be opened: {}", path, SDL_GetError());
    s.faces[key] = f;
    return f;
}

// The Latin font unless it lacks a character of the text and the CJK one has it.
TTF_Font* FaceFor(std::string_view text, int pixelSize) {
    auto& s = TheFonts();
    TTF_Font* latin = Face(0, pixelSize);
    if (!latin) return Face(1, pixelSize);
    if (s.cjk.empty()) return latin;
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t cp = Utf8::NextCodePoint(text, i);
        // These control characters need no glyph and must not push a Latin text into the other
        // face.
        if (cp == '\n' || cp == '\r' || cp == '\t') continue;
        // The first character without a Latin glyph switches the whole text, so a mixed line is
        // drawn in one face. If the CJK face cannot be opened, Latin is kept.
        if (!Ttf().TTF_GlyphIsProvided32(latin, cp)) {
            if (TTF_Font* cjk = Face(1, pixelSize)) return cjk;
            return latin;
        }
    }
    return latin;
}

int ClampSize(int pixelSize) {
    return std::clamp(pixelSize, 1, MAX_PIXEL_SIZE);
}

}  // namespace

bool Fonts::Start() {
    auto& s = TheFonts();
    // The caller is counted even if starting fails. Later calls then return the first result
    // without trying again, until Shutdown has brought the count back to 0.
    if (s.users++ > 0) return s.available;
    const auto* ttf = SdlLibraries::Text();
    if (!ttf) {
        Log::Error("Text rendering unavailable: SDL_ttf could not be opened");
        return false;
    }
    if (!ttf->TTF_WasInit() && ttf->TTF_Init() != 0) {
        Log::Error("Text rendering unavailable: {}", SDL_GetError());
        return false;
    }
    // Without fontconfig the known paths below still find the fonts.
    const auto* fc = SdlLibraries::Fonts();
    if (FcConfig* config = fc ? fc->FcInitLoadConfigAndFonts() : nullptr) {
        s.latin = Match(*fc, config, "DejaVu Sans", nullptr);
        s.cjk = Match(*fc, config, "WenQuanYi Micro Hei", "zh-cn");
        fc->FcConfigDestroy(config);
    }
    if (s.latin.empty()) s.latin = FirstExisting({"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"});
    if (s.cjk.empty())
        s.cjk = FirstExisting({"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
                               "/usr/share/fonts/wenquanyi/wqy-microhei/wqy-microhei.ttc"});
    if (s.latin.empty() && s.cjk.empty()) {
        Log::Error("No font found for UI texts: install fonts-dejavu-core and fonts-wqy-microhei");
        return false;
    }
    if (s.latin.empty()) Log::Error("No Latin font (DejaVu Sans) found; using {} for every text", s.cjk);
    if (s.cjk.empty()) Log::Error("No CJK font (WenQuanYi Micro Hei) found; Chinese texts will show boxes");
    s.available = true;
    return true;
}

void Fonts::Shutdown() {
    auto& s = TheFonts();
    // A call without a matching Start is ignored, and earlier users leaving only lower the count.
    if (s.users == 0 || --s.users > 0) return;
    s.texts.clear();
    // Faces have to be closed before TTF_Quit below.
    for (auto& [key, face] : s.faces)
        if (face) Ttf().TTF_CloseFont(face);
    s.faces.clear();
    s.available = false;
    s.latin.clear();
    s.cjk.clear();
    if (const auto* ttf = SdlLibraries::Text(); ttf && ttf->TTF_WasInit()) ttf->TTF_Quit();
}

bool Fonts::Available() {
    return TheFonts().available;
}
const std::string& Fonts::LatinPath() {
    return TheFonts().latin;
}
const std::string& Fonts::CjkPath() {
    return TheFonts().cjk;
}

Vec2 Fonts::Measure(std::string_view text, int pixelSize, int wrapWidth) {
    if (!Available()) return Estimate(text, static_cast<float>(pixelSize), static_cast<float>(wrapWidth));
    // Measures by drawing, which also fills the cache: a later Render with the same text, size and
    // width and align 0 reuses this picture.
    SpriteHandle picture = Render(text, pixelSize, wrapWidth, 0);
    if (!picture) return {0, 0};
    return {static_cast<float>(picture->PixelWidth()), static_cast<float>(picture->PixelHeight())};
}

namespace {

// The picture of `text` under the cache key `key`, drawn (when not cached) in the face `faceOf`
// chooses.
SpriteHandle RenderIn(std::string key, std::string_view text, std::string_view faceOf, int pixelSize,
                      int wrapWidth, int align) {
    auto& s = TheFonts();
    if (auto it = s.texts.find(key); it != s.texts.end()) return it->second;
    TTF_Font* face = FaceFor(faceOf, pixelSize);
    if (!face) return nullptr;
    // SDL_ttf needs a terminated string, which a string_view does not promise.
    std::string owned(text);
    // Alignment is stored in the face, which other texts share, so it is set again before each
    // drawing.
    Ttf().TTF_SetFontWrappedAlign(face, align == 1   ? TTF_WRAPPED_ALIGN_CENTER
                                        : align == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                                     : TTF_WRAPPED_ALIGN_LEFT);
    // The colour is the same for every text, which is why the cache key leaves it out.
    SDL_Color white{255, 255, 255, 255};
    SDL_Surface* surface =
        Ttf().TTF_RenderUTF8_Blended_Wrapped(face, owned.c_str(), white, static_cast<Uint32>(wrapWidth));
    if (!surface) {
        Log::Error("Text '{}' could not be rendered: {}", owned, SDL_GetError());
        // Remembers the failure, so a text asked for every frame is not logged every frame.
        s.texts.emplace(std::move(key), nullptr);
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!rgba) return nullptr;
    std::vector<std::uint8_t> px(std::size_t(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    // Copied row by row because a surface row may be padded: pitch can exceed w * 4, while px is
    // tightly packed.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&px[std::size_t(y) * rgba->w * 4],
                    static_cast<std::uint8_t*>(rgba->pixels) + y * rgba->pitch, std::size_t(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SpriteHandle picture = Sprite::FromPixels("(text)", rgba->w, rgba->h, std::move(px));
    SDL_FreeSurface(rgba);
    // A full cache is emptied as a whole instead of dropping its oldest entries; texts still in
    // use are drawn again when next asked for.
    if (s.texts.size() >= TEXT_CACHE_LIMIT) s.texts.clear();
    s.texts.emplace(std::move(key), picture);
    return picture;
}

// Closing punctuation stays with the character before it.
bool ClosesBefore(std::uint32_t cp) {
    switch (cp) {
        case 0x3001:
        case 0x3002:
        case 0xFF0C:
        case 0xFF0E:
        case 0xFF01:
        case 0xFF1F:
        case 0xFF1A:
        case 0xFF1B:
        case 0xFF09:
        case 0x300D:
        case 0x300F:
        case 0x3011:
        case 0x2026:
        case ',':
        case '.':
        case '!':
        case '?':
        case ':':
        case ';':
        case ')':
            return true;
        default:
            return false;
    }
}

// A piece of text no line break may split, with whether a line break comes before it.
struct Piece {
    std::size_t Begin, End;
    bool BreakBefore;
};

// Blanks separate pieces and belong to none. With wide characters standing alone and closing marks
// joined on, "你好，ok" gives "你", "好，" and "ok".
std::vector<Piece> PiecesOf(std::string_view text) {
    std::vector<Piece> pieces;
    bool newline = false;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t at = i;
        std::uint32_t cp = Utf8::NextCodePoint(text, i);
        if (Utf8::IsBlank(cp)) {
            // Stays set across a run of blanks, so several newlines in a row make one break and no
            // empty lines.
            newline = newline || cp == '\n';
            continue;
        }
        // A wide character stands alone; any other runs on to the next blank or wide character.
        bool wide = Utf8::IsWide(cp);
        while (i < text.size()) {
            // Looks ahead on a copy, so the character that ends the piece is left for the next
            // round.
            std::size_t next = i;
            std::uint32_t c = Utf8::NextCodePoint(text, next);
            if (Utf8::IsBlank(c) || (!ClosesBefore(c) && (wide || Utf8::IsWide(c)))) break;
            i = next;
        }
        pieces.push_back({at, i, newline});
        newline = false;
    }
    return pieces;
}

}  // namespace

// Size and width are brought into range before the key is built, so sizes 0 and 1 share one
// picture. The text comes last in the key, where a '|' inside it cannot be mistaken for a
// separator.
SpriteHandle Fonts::Render(std::string_view text, int pixelSize, int wrapWidth, int align) {
    if (!TheFonts().available || text.empty()) return nullptr;
    pixelSize = ClampSize(pixelSize);
    wrapWidth = std::max(0, wrapWidth);
    std::string key = fmt::format("{}|{}|{}|", pixelSize, wrapWidth, align);
    key.append(text);
    return RenderIn(std::move(key), text, text, pixelSize, wrapWidth, align);
}

SpriteHandle Fonts::RenderLine(std::string_view line, std::string_view faceOf, int pixelSize) {
    if (!TheFonts().available || line.empty()) return nullptr;
    pixelSize = ClampSize(pixelSize);
    // The face follows the whole text, so the key names it along with the line.
    std::string key = fmt::format("line|{}|{}|", pixelSize, faceOf.size());
    // The length of faceOf marks where it ends. Without it, "ab" with line "c" and "a" with line
    // "bc" would share a key; with it they become 2|abc and 1|abc.
    key.append(faceOf).append(line);
    return RenderIn(std::move(key), line, faceOf, pixelSize, 0, 0);
}

// Takes faceOf just as RenderLine does, so the width is measured in the face the line is drawn in.
float Fonts::LineWidth(std::string_view line, std::string_view faceOf, int pixelSize) {
    pixelSize = ClampSize(pixelSize);
    TTF_Font* face = Available() ? FaceFor(faceOf, pixelSize) : nullptr;
    if (!face) return Estimate(line, static_cast<float>(pixelSize), 0).x;
    std::string owned(line);
    int w = 0, h = 0;
    if (Ttf().TTF_SizeUTF8(face, owned.c_str(), &w, &h) != 0) return 0;
    return static_cast<float>(w);
}

// Fills lines greedily, adding pieces while they fit. With a wrap width of 100, if the line would
// measure 60, 95 and then 130, the first two pieces share a line of width 95 and the third starts
// the next. A piece wider than the limit gets its own line and is not split.
Fonts::Layout Fonts::LayOut(std::string_view text, int pixelSize, int wrapWidth) {
    Layout layout;
    pixelSize = ClampSize(pixelSize);
    TTF_Font* face = Available() ? FaceFor(text, pixelSize) : nullptr;
    layout.LineSkip = face ? static_cast<float>(Ttf().TTF_FontLineSkip(face)) : pixelSize * 1.2f;
    auto width = [&](std::size_t begin, std::size_t end) {
        // Passes the whole text as faceOf so that one face serves every line, even those with only
        // Latin characters.
        return LineWidth(text.substr(begin, end - begin), text, pixelSize);
    };
    Line line;
    bool open = false;
    for (const Piece& p : PiecesOf(text)) {
        if (open) {
            // Measures the joined range anew rather than adding up pieces, so the blanks between
            // them count. Blanks at a line break fall outside both lines.
            float w = width(line.Begin, p.End);
            if (!p.BreakBefore && (wrapWidth <= 0 || w <= static_cast<float>(wrapWidth))) {
                line.End = p.End;
                line.Width = w;
                continue;
            }
            layout.Lines.push_back(line);
        }
        line = {p.Begin, p.End, width(p.Begin, p.End)};
        open = true;
    }
    if (open) layout.Lines.push_back(line);
    return layout;
}

// Assumes 1.2 sizes per line, a full size per wide character and 0.55 for others, and wraps at any
// character. "abc" at size 20 with wrap width 30 puts two characters of 11 on the first line and
// one on the second, giving 22 x 48.
Vec2 Fonts::Estimate(std::string_view text, float pixelSize, float wrapWidth) {
    if (text.empty()) return {0, 0};
    float lineHeight = pixelSize * 1.2f;
    float widest = 0, line = 0;
    int lines = 1;
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t cp = Utf8::NextCodePoint(text, i);
        if (cp == '\n') {
            widest = std::max(widest, line);
            line = 0;
            ++lines;
            continue;
        }
        float w = pixelSize * (Utf8::IsWide(cp) ? 1.0f : 0.55f);
        // Requiring line > 0 keeps a character wider than the limit from leaving an empty line
        // before it.
        if (wrapWidth > 0 && line + w > wrapWidth && line > 0) {
            widest = std::max(widest, line);
            line = 0;
            ++lines;
        }
        line += w;
    }
    widest = std::max(widest, line);
    return {widest, lines * lineHeight};
}

std::size_t Fonts::CachedCount() {
    return TheFonts().texts.size();
}
// Drops remembered render failures too, so those texts are tried again; open faces are kept.
void Fonts::ClearCache() {
    TheFonts().texts.clear();
}

}  // namespace engine
