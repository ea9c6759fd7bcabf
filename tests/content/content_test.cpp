// Checks the content the build made from assets/: every sprite the game names exists, decodes and
// has the size its users rely on; every sound id has a clip that loads, in the expected format.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace {

// The built output. The source tree is read in one place, for the skin catalogue.
const std::filesystem::path CONTENT_DIR = std::filesystem::path(VELLORAN_BINARY_DIR) / "content";

// Name is a path below content/art without its extension, such as "cat/shadow". The sizes are in
// pixels and must match exactly.
struct SpriteSize {
    std::string Name;
    int Width;
    int Height;
};

std::filesystem::path SpritePath(const std::string& name) {
    return CONTENT_DIR / "art" / (name + ".png");
}

// Stays at zero when loading fails, so callers leave before they check it.
struct Picture {
    int Width = 0;
    int Height = 0;
    double CoveredFraction = 0;  // share of pixels that are not fully transparent
};

// Loads a PNG and measures it; fails the test (and returns false) when it cannot be decoded.
bool LoadPicture(const std::string& name, Picture& out) {
    const std::string path = SpritePath(name).string();
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (loaded == nullptr) {
        ADD_FAILURE() << name << ": cannot decode " << path << ": " << IMG_GetError();
        return false;
    }
    // Four bytes a pixel, whatever layout the PNG had, lets the loop below find alpha at a fixed
    // offset. The result is a separate surface, so the loaded one is released before the null
    // check and both outcomes free it.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (rgba == nullptr) {
        ADD_FAILURE() << name << ": cannot convert: " << SDL_GetError();
        return false;
    }
    out.Width = rgba->w;
    out.Height = rgba->h;
    // A sampling grid of about 256 x 256 tells ink from a blank picture and keeps the full-screen
    // backgrounds quick under the sanitizers.
    const int stepX = std::max(1, rgba->w / 256);
    // The max matters below 256 pixels, where the division gives 0 and the loop would never
    // advance. A 1440 x 3200 background gets steps of 5 and 12, so 288 columns by 267 rows are
    // read.
    const int stepY = std::max(1, rgba->h / 256);
    std::int64_t covered = 0;
    std::int64_t sampled = 0;
    for (int y = 0; y < rgba->h; y += stepY) {
        // Rows lie pitch bytes apart, which can be more than width * 4 because of padding. The
        // cast widens the product beyond int.
        const auto* row =
            static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        for (int x = 0; x < rgba->w; x += stepX) {
            // RGBA32 fixes the byte order in memory on either endianness, so byte 3 is alpha. A
            // faint shadow counts as covered too.
            covered += row[x * 4 + 3] != 0 ? 1 : 0;
            ++sampled;
        }
    }
    out.CoveredFraction = static_cast<double>(covered) / static_cast<double>(sampled);
    SDL_FreeSurface(rgba);
    return true;
}

// A sprite that rendered blank (a broken template or reference) would still decode; demand some ink.
void ExpectSprite(const SpriteSize& expected) {
    // The checks below print bare numbers; the trace adds which sprite they belong to.
    SCOPED_TRACE(expected.Name);
    Picture picture;
    // The failure is already recorded, and comparing the zero sizes would just add noise.
    if (!LoadPicture(expected.Name, picture)) {
        return;
    }
    EXPECT_EQ(picture.Width, expected.Width);
    EXPECT_EQ(picture.Height, expected.Height);
    // Pictures under 512 pixels a side are read in full: a 90 x 80 body has 7200 pixels and needs
    // more than 144 of them covered.
    EXPECT_GT(picture.CoveredFraction, 0.02) << "looks empty";
}

// Names run from cat/c1a_body to cat/c9c_tail. The eyes and the shadow carry no colour in their
// names, so they are listed once.
std::vector<SpriteSize> CatParts() {
    std::vector<SpriteSize> parts;
    for (int colour = 1; colour <= 9; ++colour) {
        for (char variant : {'a', 'b', 'c'}) {
            const std::string prefix = "cat/c" + std::to_string(colour) + variant;
            parts.push_back({prefix + "_body", 90, 80});
            parts.push_back({prefix + "_head", 84, 72});
            parts.push_back({prefix + "_tail", 44, 70});
        }
    }
    for (const char* eyes : {"cat/eyes_open", "cat/eyes_closed", "cat/eyes_happy"}) {
        parts.push_back({eyes, 48, 20});
    }
    parts.push_back({"cat/shadow", 100, 20});
    return parts;
}

TEST(ContentArt, CatPartsMatchTheRig) {
    const auto parts = CatParts();
    // Guards the list itself, so a loop cut short cannot pass by checking less: 81 coloured parts
    // and 4 others make 85.
    EXPECT_EQ(parts.size(), 27u * 3u + 4u);
    for (const auto& part : parts) {
        ExpectSprite(part);
    }
}

TEST(ContentArt, EveryBranchAndThemeSkin) {
    // Both ends count, which gives 19 skins of each kind; the catalogue test expects the same
    // number.
    for (int i = 0; i <= 18; ++i) {
        ExpectSprite({"branch/branch_" + std::to_string(i), 720, 120});
        ExpectSprite({"branch/branch_" + std::to_string(i) + "_thumb", 540, 90});
        // As wide as the field and tall enough to cover a 9:20 phone without being stretched.
        ExpectSprite({"theme/theme_" + std::to_string(i), 1440, 3200});
        // The full theme is 9:20 and this is 3:4, so it is no plain reduction of it, unlike the
        // branch thumbnail, which keeps the 6:1 shape.
        ExpectSprite({"theme/theme_" + std::to_string(i) + "_thumb", 405, 540});
    }
    ExpectSprite({"cat/sparkle", 32, 32});
}

// Every thumbnail the catalogue names exists and fits a shop card: a whole background there would
// cost a full-screen texture per card.
TEST(ContentArt, CatalogueThumbnailsAreCardSized) {
    std::ifstream file(std::filesystem::path(VELLORAN_SOURCE_DIR) / "assets/data/skins.json");
    ASSERT_TRUE(file) << "skins.json";
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A pattern stands in for a JSON parser. An empty or non-text thumbnail value does not match
    // and is passed over, so the final count is what exposes it.
    const std::regex thumbnail(R"re("thumbnail"\s*:\s*"([^"]+)")re");
    int count = 0;
    // The count goes up in the loop header, so a picture that fails to decode and hits continue is
    // still counted.
    for (std::sregex_iterator it(text.begin(), text.end(), thumbnail), end; it != end; ++it, ++count) {
        const std::string name = (*it)[1];
        SCOPED_TRACE(name);
        Picture picture;
        if (!LoadPicture(name, picture)) continue;
        // Upper bounds, since the two kinds differ: 540 x 90 for a branch, 405 x 540 for a theme.
        EXPECT_LE(picture.Width, 540);
        EXPECT_LE(picture.Height, 540);
        EXPECT_GT(picture.CoveredFraction, 0.02) << "looks empty";
    }
    EXPECT_EQ(count, 19 + 19) << "one per branch and theme skin";
}

TEST(ContentArt, ItemsUiAndBoot) {
    // Variants of one widget share a size, such as the four buttons at 360 x 140 and the two
    // toggles at 160 x 80, so swapping one for another leaves the layout alone.
    const std::vector<SpriteSize> sprites = {
        {"item/bomb", 70, 70},
        {"item/bomb_warning", 70, 70},
        {"item/bomb_badge", 44, 44},
        {"item/cage_silver", 130, 160},
        {"item/cage_golden", 130, 160},
        {"item/prison", 540, 180},
        {"item/prison_bar", 16, 180},
        {"item/ice", 130, 150},
        {"item/ice_shard", 32, 32},
        {"item/sleep_zzz", 64, 64},
        {"item/key_0", 70, 36},
        {"item/key_1", 70, 36},
        {"item/clock", 80, 80},
        {"item/clock_glow", 128, 128},
        {"item/clear_sparkle", 48, 48},
        {"ui/button", 360, 140},
        {"ui/button_pressed", 360, 140},
        {"ui/button_green", 360, 140},
        {"ui/button_grey", 360, 140},
        {"ui/coin", 80, 80},
        {"ui/coin_bar", 320, 96},
        {"ui/notice_panel", 1240, 200},
        {"ui/popup_panel", 1100, 1000},
        {"ui/close", 100, 100},
        {"ui/home", 120, 120},
        {"ui/settings", 120, 120},
        {"ui/toggle_on", 160, 80},
        {"ui/toggle_off", 160, 80},
        {"ui/hand", 140, 170},
        {"ui/star", 100, 100},
        {"ui/booster_branch", 160, 160},
        {"ui/booster_undo", 160, 160},
        {"ui/booster_skip", 160, 160},
        {"ui/booster_item", 160, 160},
        {"ui/white", 8, 8},
        {"ui/progress_bg", 600, 56},
        {"ui/progress_fill", 600, 56},
        {"ui/particle", 32, 32},
        {"boot/logo", 960, 420},
        {"boot/box", 520, 420},
        {"boot/box_lid", 540, 120},
        {"boot/loading_bar_bg", 720, 64},
        {"boot/loading_bar_fill", 720, 64},
        {"boot/background", 1440, 1920},
    };
    for (const auto& sprite : sprites) {
        ExpectSprite(sprite);
    }
    // One hammer for each of the nine cat colours.
    for (int colour = 1; colour <= 9; ++colour) {
        ExpectSprite({"item/hammer_" + std::to_string(colour), 80, 80});
    }
}

// Every clip name the audio manager asks for: the sound ids in lower case (value 34 is unused).
const std::vector<std::string> SOUND_IDS = {
    "bgm",
    "sfx_cat1",
    "sfx_cat2",
    "sfx_cat3",
    "sfx_cat4",
    "sfx_cat5",
    "sfx_cat6",
    "sfx_cat7",
    "sfx_cat8",
    "sfx_cat9",
    "sfx_boom_explode",
    "sfx_boom_warning",
    "sfx_ice_break",
    "sfx_gold",
    "sfx_gold_claimed",
    "sfx_gold_claimed_noad",
    "sfx_clock",
    "sfx_unlock",
    "sfx_done_fun",
    "sfx_doorbell",
    "sfx_buy_coins",
    "sfx_click",
    "sfx_complete",
    "sfx_notify_notenoughcoin",
    "sfx_loading_footstep",
    "sfx_story_box_landing",
    "sfx_story_box_move",
    "sfx_story_box_open",
    "sfx_story_cat1",
    "sfx_story_cat2",
    "sfx_story_cat_jump",
    "sfx_story_cat_looking_around",
    "sfx_story_knock",
    "sfx_story_logo",
    "sfx_clear_item",
    "sfx_congrats",
    "sfx_cat_choose",
    "sfx_boom_tick",
    "bgm_challenge",
    "bgm_home",
    "sfx_time_added",
    "sfx_time_countdown",
    "sfx_time_start",
    "sfx_timesup",
};

// With a start position of 0, rfind can match at index 0 alone, which makes this a prefix test.
bool IsMusic(const std::string& id) {
    return id.rfind("bgm", 0) == 0;
}

TEST(ContentSound, EverySoundIdHasAClip) {
    ASSERT_EQ(SOUND_IDS.size(), 44u);
    std::uint64_t totalBytes = 0;
    for (const auto& id : SOUND_IDS) {
        SCOPED_TRACE(id);
        const std::string path = (CONTENT_DIR / "sound" / (id + ".wav")).string();
        SDL_AudioSpec format{};
        Uint8* buffer = nullptr;
        Uint32 length = 0;
        // There is no buffer to free after a failed load. After a good one the checks below are
        // EXPECTs, which do not leave the loop body, so SDL_FreeWAV is reached.
        if (SDL_LoadWAV(path.c_str(), &format, &buffer, &length) == nullptr) {
            ADD_FAILURE() << "cannot load " << path << ": " << SDL_GetError();
            continue;
        }
        totalBytes += length;
        EXPECT_EQ(format.freq, 44100);
        EXPECT_EQ(format.format, AUDIO_S16LSB);
        EXPECT_TRUE(format.channels == 1 || format.channels == 2);

        // Length is in bytes, and the samples of both stereo channels are counted together. So
        // 176400 bytes are 88200 samples, which is 1 second at two channels and 44100 Hz.
        const std::size_t samples = length / sizeof(std::int16_t);
        const double seconds = static_cast<double>(samples) / format.channels / format.freq;
        if (IsMusic(id)) {
            EXPECT_GE(seconds, 5.0);
            EXPECT_LE(seconds, 30.0);
        } else {
            EXPECT_GE(seconds, 0.02);
            EXPECT_LE(seconds, 5.0);
        }

        // A recipe that went wrong can still write a valid file of silence, or one that clips hard.
        const auto* pcm = reinterpret_cast<const std::int16_t*>(buffer);
        int peak = 0;
        std::size_t clipped = 0;
        for (std::size_t i = 0; i < samples; ++i) {
            // In int, -32768 has a magnitude, 32768, which 16 bits could not hold; it counts as
            // clipped along with 32767.
            const int magnitude = std::abs(static_cast<int>(pcm[i]));
            peak = std::max(peak, magnitude);
            clipped += magnitude >= 32767 ? 1 : 0;
        }
        // The division gives 1638, so the loudest sample must exceed about 5% of full scale.
        EXPECT_GT(peak, 32768 / 20) << "nearly silent";
        // About one sample in a thousand may reach full scale: of 88200, 88 pass and 89 fail.
        // Without the + 1, a clip under 1000 samples would fail with none clipped.
        EXPECT_LT(clipped, samples / 1000 + 1) << "clips";
        SDL_FreeWAV(buffer);
    }
    // Sums audio data without the file headers. 12 MiB holds about 142 seconds of mono sound in
    // this format.
    EXPECT_LT(totalBytes, 12u * 1024u * 1024u) << "sounds should stay small";
}

}  // namespace
