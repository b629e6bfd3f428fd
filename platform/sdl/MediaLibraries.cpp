// The image, font and sound libraries are opened on their first use rather than when the program
// starts. The headless game never draws or plays anything unless asked for a picture, and loading
// these (with everything they pull in: codecs, a synthesiser, sound servers' clients, the font
// configuration) cost it more time at start than the rest of its start-up. Each function the game
// calls is defined here and hands over to the library's own, found the first time it is called.
//
// The library file names are their stable names (sonames), set by the build.

#ifndef __EMSCRIPTEN__

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include "platform/sdl/LibraryHandOver.h"

namespace {

NESTOVO_LIBRARY(imageLibrary, NESTOVO_SONAME_SDL2_IMAGE)
NESTOVO_LIBRARY(fontLibrary, NESTOVO_SONAME_SDL2_TTF)
NESTOVO_LIBRARY(soundLibrary, NESTOVO_SONAME_SDL2_MIXER)
NESTOVO_LIBRARY(fontConfigLibrary, NESTOVO_SONAME_FONTCONFIG)

}  // namespace

NESTOVO_HAND_OVER(imageLibrary, int, IMG_Init, (int flags), (flags))
NESTOVO_HAND_OVER(imageLibrary, void, IMG_Quit, (void), ())
NESTOVO_HAND_OVER(imageLibrary, SDL_Surface*, IMG_Load, (const char* file), (file))
NESTOVO_HAND_OVER(imageLibrary, SDL_Texture*, IMG_LoadTexture, (SDL_Renderer * renderer, const char* file),
                  (renderer, file))
NESTOVO_HAND_OVER(imageLibrary, SDL_Surface*, IMG_LoadPNG_RW, (SDL_RWops * source), (source))
NESTOVO_HAND_OVER(imageLibrary, int, IMG_SavePNG, (SDL_Surface * surface, const char* file), (surface, file))
NESTOVO_HAND_OVER(imageLibrary, int, IMG_SavePNG_RW, (SDL_Surface * surface, SDL_RWops* target, int freeTarget),
                  (surface, target, freeTarget))

NESTOVO_HAND_OVER(fontLibrary, int, TTF_Init, (void), ())
NESTOVO_HAND_OVER(fontLibrary, void, TTF_Quit, (void), ())
NESTOVO_HAND_OVER(fontLibrary, int, TTF_WasInit, (void), ())
NESTOVO_HAND_OVER(fontLibrary, TTF_Font*, TTF_OpenFont, (const char* file, int size), (file, size))
NESTOVO_HAND_OVER(fontLibrary, void, TTF_CloseFont, (TTF_Font * font), (font))
NESTOVO_HAND_OVER(fontLibrary, int, TTF_FontHeight, (const TTF_Font* font), (font))
NESTOVO_HAND_OVER(fontLibrary, int, TTF_SizeUTF8, (TTF_Font * font, const char* text, int* w, int* h),
                  (font, text, w, h))
NESTOVO_HAND_OVER(fontLibrary, SDL_Surface*, TTF_RenderUTF8_Blended,
                  (TTF_Font * font, const char* text, SDL_Color colour), (font, text, colour))

NESTOVO_HAND_OVER(soundLibrary, int, Mix_OpenAudio, (int frequency, Uint16 format, int channels, int chunkSize),
                  (frequency, format, channels, chunkSize))
NESTOVO_HAND_OVER(soundLibrary, void, Mix_CloseAudio, (void), ())
NESTOVO_HAND_OVER(soundLibrary, int, Mix_AllocateChannels, (int channels), (channels))
NESTOVO_HAND_OVER(soundLibrary, Mix_Chunk*, Mix_LoadWAV, (const char* file), (file))
NESTOVO_HAND_OVER(soundLibrary, void, Mix_FreeChunk, (Mix_Chunk * chunk), (chunk))
NESTOVO_HAND_OVER(soundLibrary, int, Mix_PlayChannel, (int channel, Mix_Chunk* chunk, int loops),
                  (channel, chunk, loops))
NESTOVO_HAND_OVER(soundLibrary, int, Mix_GroupOldest, (int tag), (tag))
NESTOVO_HAND_OVER(soundLibrary, int, Mix_HaltChannel, (int channel), (channel))
NESTOVO_HAND_OVER(soundLibrary, int, Mix_Playing, (int channel), (channel))
NESTOVO_HAND_OVER(soundLibrary, int, Mix_Volume, (int channel, int volume), (channel, volume))
NESTOVO_HAND_OVER(soundLibrary, int, Mix_GroupChannels, (int from, int to, int tag), (from, to, tag))
NESTOVO_HAND_OVER(soundLibrary, int, Mix_GroupAvailable, (int tag), (tag))
NESTOVO_HAND_OVER(soundLibrary, Mix_Music*, Mix_LoadMUS, (const char* file), (file))
NESTOVO_HAND_OVER(soundLibrary, void, Mix_FreeMusic, (Mix_Music * music), (music))
NESTOVO_HAND_OVER(soundLibrary, int, Mix_PlayMusic, (Mix_Music * music, int loops), (music, loops))
NESTOVO_HAND_OVER(soundLibrary, int, Mix_HaltMusic, (void), ())
NESTOVO_HAND_OVER(soundLibrary, int, Mix_VolumeMusic, (int volume), (volume))
NESTOVO_HAND_OVER(soundLibrary, int, Mix_PlayingMusic, (void), ())

NESTOVO_HAND_OVER(fontConfigLibrary, FcBool, FcInit, (void), ())
NESTOVO_HAND_OVER(fontConfigLibrary, FcPattern*, FcPatternCreate, (void), ())
NESTOVO_HAND_OVER(fontConfigLibrary, void, FcPatternDestroy, (FcPattern * pattern), (pattern))
NESTOVO_HAND_OVER(fontConfigLibrary, FcBool, FcPatternAddString,
                  (FcPattern * pattern, const char* object, const FcChar8* text), (pattern, object, text))
NESTOVO_HAND_OVER(fontConfigLibrary, FcResult, FcPatternGetString,
                  (const FcPattern* pattern, const char* object, int n, FcChar8** text), (pattern, object, n, text))
NESTOVO_HAND_OVER(fontConfigLibrary, FcBool, FcConfigSubstitute,
                  (FcConfig * config, FcPattern* pattern, FcMatchKind kind), (config, pattern, kind))
NESTOVO_HAND_OVER(fontConfigLibrary, void, FcDefaultSubstitute, (FcPattern * pattern), (pattern))
NESTOVO_HAND_OVER(fontConfigLibrary, FcPattern*, FcFontMatch, (FcConfig * config, FcPattern* pattern, FcResult* result),
                  (config, pattern, result))

#endif
