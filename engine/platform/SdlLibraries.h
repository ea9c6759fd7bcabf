#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include "engine/platform/LazyLibrary.h"

// The libraries only pictures, text or sound need, opened the first time something asks for them:
// SDL_image (PNG), SDL_ttf with fontconfig (UI texts) and SDL_mixer (the audio device) pull in
// codecs, font engines and sound servers a headless run never uses, and a process pays for every
// library it loads before main. Each call returns the library's functions, or null when it cannot be
// opened (the reason is logged once). The members carry the functions' own names.
namespace engine::SdlLibraries {

// A table of one library's functions and the call that opens it.
#define ENGINE_LIBRARY(Api, Open, FUNCTIONS) \
    ENGINE_LAZY_TABLE(Api, FUNCTIONS)        \
    const Api* Open();

// PNG decoding and encoding, and the SDL calls that wrap pixels for them: found through SDL_image,
// so a process that does not link SDL (the level tool) can write a picture.
// clang-format off
#define ENGINE_IMAGE_FUNCTIONS(X) \
    X(IMG_Load) \
    X(IMG_SavePNG_RW) \
    X(SDL_CreateRGBSurfaceWithFormatFrom) \
    X(SDL_FreeSurface) \
    X(SDL_AllocRW) \
    X(SDL_FreeRW) \
    X(SDL_GetError) \
    X(SDL_SetError)
// clang-format on
ENGINE_LIBRARY(ImageApi, Image, ENGINE_IMAGE_FUNCTIONS)

// clang-format off
#define ENGINE_TEXT_FUNCTIONS(X) \
    X(TTF_Init) \
    X(TTF_WasInit) \
    X(TTF_Quit) \
    X(TTF_OpenFont) \
    X(TTF_CloseFont) \
    X(TTF_GlyphIsProvided32) \
    X(TTF_SetFontWrappedAlign) \
    X(TTF_SizeUTF8) \
    X(TTF_FontLineSkip) \
    X(TTF_RenderUTF8_Blended_Wrapped)
// clang-format on
ENGINE_LIBRARY(TextApi, Text, ENGINE_TEXT_FUNCTIONS)

// clang-format off
#define ENGINE_FONT_FUNCTIONS(X) \
    X(FcInitLoadConfigAndFonts) \
    X(FcConfigDestroy) \
    X(FcPatternCreate) \
    X(FcPatternAddString) \
    X(FcConfigSubstitute) \
    X(FcDefaultSubstitute) \
    X(FcFontMatch) \
    X(FcPatternGetString) \
    X(FcPatternDestroy)
// clang-format on
ENGINE_LIBRARY(FontApi, Fonts, ENGINE_FONT_FUNCTIONS)

// clang-format off
#define ENGINE_MIXER_FUNCTIONS(X) \
    X(Mix_OpenAudio) \
    X(Mix_CloseAudio) \
    X(Mix_AllocateChannels) \
    X(Mix_PlayChannelTimed) \
    X(Mix_Volume) \
    X(Mix_HaltChannel) \
    X(Mix_LoadWAV_RW) \
    X(Mix_FreeChunk)
// clang-format on
ENGINE_LIBRARY(MixerApi, Mixer, ENGINE_MIXER_FUNCTIONS)

#undef ENGINE_LIBRARY

}  // namespace engine::SdlLibraries
