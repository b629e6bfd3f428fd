// SDL itself is opened on its first use, as the image, font and sound libraries are: a headless
// run that never draws or shows a window never loads it, nor the window systems' and sound servers'
// clients it is linked with (some fifty libraries, most of a headless run's start-up). Each SDL
// function the game and its checks call is defined here and hands over to SDL's own.
//
// The library's file name is its stable name (soname), set by the build.

#ifndef __EMSCRIPTEN__

#include <SDL.h>

#include "platform/sdl/LibraryHandOver.h"

namespace {

NESTOVO_LIBRARY(sdlLibrary, NESTOVO_SONAME_SDL2)

}  // namespace

NESTOVO_HAND_OVER(sdlLibrary, SDL_Surface*, SDL_ConvertSurfaceFormat,
                  (SDL_Surface * src, Uint32 pixel_format, Uint32 flags), (src, pixel_format, flags))
NESTOVO_HAND_OVER(sdlLibrary, SDL_Surface*, SDL_CreateRGBSurfaceWithFormat,
                  (Uint32 flags, int width, int height, int depth, Uint32 format),
                  (flags, width, height, depth, format))
NESTOVO_HAND_OVER(sdlLibrary, SDL_Surface*, SDL_CreateRGBSurfaceWithFormatFrom,
                  (void* pixels, int width, int height, int depth, int pitch, Uint32 format),
                  (pixels, width, height, depth, pitch, format))
NESTOVO_HAND_OVER(sdlLibrary, SDL_Renderer*, SDL_CreateRenderer, (SDL_Window * window, int index, Uint32 flags),
                  (window, index, flags))
NESTOVO_HAND_OVER(sdlLibrary, SDL_Renderer*, SDL_CreateSoftwareRenderer, (SDL_Surface * surface), (surface))
NESTOVO_HAND_OVER(sdlLibrary, SDL_Texture*, SDL_CreateTexture,
                  (SDL_Renderer * renderer, Uint32 format, int access, int w, int h), (renderer, format, access, w, h))
NESTOVO_HAND_OVER(sdlLibrary, SDL_Texture*, SDL_CreateTextureFromSurface,
                  (SDL_Renderer * renderer, SDL_Surface* surface), (renderer, surface))
NESTOVO_HAND_OVER(sdlLibrary, SDL_Window*, SDL_CreateWindow,
                  (const char* title, int x, int y, int w, int h, Uint32 flags), (title, x, y, w, h, flags))
NESTOVO_HAND_OVER(sdlLibrary, void, SDL_DestroyRenderer, (SDL_Renderer * renderer), (renderer))
NESTOVO_HAND_OVER(sdlLibrary, void, SDL_DestroyTexture, (SDL_Texture * texture), (texture))
NESTOVO_HAND_OVER(sdlLibrary, void, SDL_DestroyWindow, (SDL_Window * window), (window))
NESTOVO_HAND_OVER(sdlLibrary, int, SDL_FillRect, (SDL_Surface * dst, const SDL_Rect* rect, Uint32 color),
                  (dst, rect, color))
NESTOVO_HAND_OVER(sdlLibrary, void, SDL_FreeSurface, (SDL_Surface * surface), (surface))
NESTOVO_HAND_OVER(sdlLibrary, void, SDL_GameControllerClose, (SDL_GameController * pad), (pad))
NESTOVO_HAND_OVER(sdlLibrary, SDL_Joystick*, SDL_GameControllerGetJoystick, (SDL_GameController * pad), (pad))
NESTOVO_HAND_OVER(sdlLibrary, const char*, SDL_GameControllerGetStringForAxis, (SDL_GameControllerAxis axis), (axis))
NESTOVO_HAND_OVER(sdlLibrary, const char*, SDL_GameControllerGetStringForButton, (SDL_GameControllerButton button),
                  (button))
NESTOVO_HAND_OVER(sdlLibrary, SDL_GameControllerType, SDL_GameControllerGetType, (SDL_GameController * pad), (pad))
NESTOVO_HAND_OVER(sdlLibrary, SDL_GameController*, SDL_GameControllerOpen, (int index), (index))
NESTOVO_HAND_OVER(sdlLibrary, SDL_bool, SDL_IsGameController, (int index), (index))
NESTOVO_HAND_OVER(sdlLibrary, SDL_JoystickID, SDL_JoystickInstanceID, (SDL_Joystick * joystick), (joystick))
NESTOVO_HAND_OVER(sdlLibrary, int, SDL_NumJoysticks, (void), ())
NESTOVO_HAND_OVER(sdlLibrary, int, SDL_JoystickAttachVirtualEx, (const SDL_VirtualJoystickDesc* desc), (desc))
NESTOVO_HAND_OVER(sdlLibrary, int, SDL_JoystickDetachVirtual, (int index), (index))
NESTOVO_HAND_OVER(sdlLibrary, int, SDL_JoystickSetVirtualButton, (SDL_Joystick * joystick, int button, Uint8 value),
                  (joystick, button, value))
NESTOVO_HAND_OVER(sdlLibrary, int, SDL_JoystickSetVirtualAxis, (SDL_Joystick * joystick, int axis, Sint16 value),
                  (joystick, axis, value))
NESTOVO_HAND_OVER(sdlLibrary, SDL_Joystick*, SDL_JoystickFromInstanceID, (SDL_JoystickID id), (id))
NESTOVO_HAND_OVER(sdlLibrary, void, SDL_JoystickUpdate, (void), ())
NESTOVO_HAND_OVER(sdlLibrary, SDL_JoystickID, SDL_JoystickGetDeviceInstanceID, (int index), (index))
NESTOVO_HAND_OVER(sdlLibrary, void, SDL_GL_GetDrawableSize, (SDL_Window * window, int* w, int* h), (window, w, h))
NESTOVO_HAND_OVER(sdlLibrary, int, SDL_GetCurrentDisplayMode, (int displayIndex, SDL_DisplayMode* mode),
                  (displayIndex, mode))
NESTOVO_HAND_OVER(sdlLibrary, const char*, SDL_GetCurrentVideoDriver, (void), ())
NESTOVO_HAND_OVER(sdlLibrary, int, SDL_GetDisplayUsableBounds, (int displayIndex, SDL_Rect* rect), (displayIndex, rect))
NESTOVO_HAND_OVER(sdlLibrary, const char*, SDL_GetError, (void), ())
NESTOVO_HAND_OVER(sdlLibrary, const char*, SDL_GetHint, (const char* name), (name))
NESTOVO_HAND_OVER(sdlLibrary, int, SDL_GetNumVideoDisplays, (void), ())
NESTOVO_HAND_OVER(sdlLibrary, SDL_Texture*, SDL_GetRenderTarget, (SDL_Renderer * renderer), (renderer))
NESTOVO_HAND_OVER(sdlLibrary, int, SDL_GetRendererInfo, (SDL_Renderer * renderer, SDL_RendererInfo* info),
                  (renderer, info))
NESTOVO_HAND_OVER(sdlLibrary, int, SDL_GetRendererOutputSize, (SDL_Renderer * renderer, int* w, int* h),
                  (renderer, w, h))
NESTOVO_HAND_OVER(sdlLibrary, int, SDL_GetWindowBordersSize,
                  (SDL_Window * window, int* top, int* left, int* bottom, int* right),
                  (window, top, left, bottom, right))
NESTOVO_HAND_OVER(sdlLibrary, int, SDL_GetWindowDisplayIndex, (SDL_Window * window), (window))
NESTOVO_HAND_OVER(sdlLibrary, Uint32, SDL_GetWindowFlags, (SDL_Window * window), (window))
NESTOVO_HAND_OVER(sdlLibrary, Uint32, SDL_GetWindowID, (SDL_Window * window), (window))
NESTOVO_HAND_OVER(sdlLibrary, Uint32, SDL_GetWindowPixelFormat, (SDL_Window * window), (window))
NESTOVO_HAND_OVER(sdlLibrary, void, SDL_GetWindowPosition, (SDL_Window * window, int* x, int* y), (window, x, y))
NESTOVO_HAND_OVER(sdlLibrary, void, SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h))
NESTOVO_HAND_OVER(sdlLibrary, int, SDL_InitSubSystem, (Uint32 flags), (flags))
NESTOVO_HAND_OVER(sdlLibrary, int, SDL_LockTexture,
                  (SDL_Texture * texture, const SDL_Rect* rect, void** pixels, int* pitch),
                  (texture, rect, pixels, pitch))
NESTOVO_HAND_OVER(sdlLibrary, Uint32, SDL_MapRGBA, (const SDL_PixelFormat* format, Uint8 r, Uint8 g, Uint8 b, Uint8 a),
                  (format, r, g, b, a))
NESTOVO_HAND_OVER(sdlLibrary, int, SDL_PollEvent, (SDL_Event * event), (event))
NESTOVO_HAND_OVER(sdlLibrary, int, SDL_PushEvent, (SDL_Event * event), (event))
NESTOVO_HAND_OVER(sdlLibrary, int, SDL_QueryTexture,
                  (SDL_Texture * texture, Uint32* format, int* access, int* w, int* h), (texture, format, access, w, h))
NESTOVO_HAND_OVER(sdlLibrary, void, SDL_Quit, (void), ())
NESTOVO_HAND_OVER(sdlLibrary, void, SDL_QuitSubSystem, (Uint32 flags), (flags))
NESTOVO_HAND_OVER(sdlLibrary, SDL_RWops*, SDL_RWFromFP, (FILE * fp, SDL_bool autoclose), (fp, autoclose))
NESTOVO_HAND_OVER(sdlLibrary, SDL_RWops*, SDL_RWFromFile, (const char* file, const char* mode), (file, mode))
NESTOVO_HAND_OVER(sdlLibrary, int, SDL_RWclose, (SDL_RWops * context), (context))
NESTOVO_HAND_OVER(sdlLibrary, size_t, SDL_RWread, (SDL_RWops * context, void* ptr, size_t size, size_t maxnum),
                  (context, ptr, size, maxnum))
NESTOVO_HAND_OVER(sdlLibrary, Sint64, SDL_RWseek, (SDL_RWops * context, Sint64 offset, int whence),
                  (context, offset, whence))
NESTOVO_HAND_OVER(sdlLibrary, Sint64, SDL_RWtell, (SDL_RWops * context), (context))
NESTOVO_HAND_OVER(sdlLibrary, int, SDL_RenderClear, (SDL_Renderer * renderer), (renderer))
NESTOVO_HAND_OVER(sdlLibrary, int, SDL_RenderCopy,
                  (SDL_Renderer * renderer, SDL_Texture* texture, const SDL_Rect* srcrect, const SDL_Rect* dstrect),
                  (renderer, texture, srcrect, dstrect))
NESTOVO_HAND_OVER(sdlLibrary, int, SDL_RenderCopyExF,
                  (SDL_Renderer * renderer, SDL_Texture* texture, const SDL_Rect* srcrect, const SDL_FRect* dstrect,
                   const double angle, const SDL_FPoint* center, const SDL_RendererFlip flip),
                  (renderer, texture, srcrect, dstrect, angle, center, flip))
NESTOVO_HAND_OVER(sdlLibrary, int, SDL_RenderCopyF,
                  (SDL_Renderer * renderer, SDL_Texture* texture, const SDL_Rect* srcrect, const SDL_FRect* dstrect),
                  (renderer, texture, srcrect, dstrect))
NESTOVO_HAND_OVER(sdlLibrary, int, SDL_RenderFillRectF, (SDL_Renderer * renderer, const SDL_FRect* rect),
                  (renderer, rect))
NESTOVO_HAND_OVER(sdlLibrary, int, SDL_RenderGeometry,
                  (SDL_Renderer * renderer, SDL_Texture* texture, const SDL_Vertex* vertices, int num_vertices,
                   const int* indices, int num_indices),
                  (renderer, texture, vertices, num_vertices, indices, num_indices))
NESTOVO_HAND_OVER(sdlLibrary, SDL_Window*, SDL_RenderGetWindow, (SDL_Renderer * renderer), (renderer))
NESTOVO_HAND_OVER(sdlLibrary, void, SDL_RenderPresent, (SDL_Renderer * renderer), (renderer))
NESTOVO_HAND_OVER(sdlLibrary, int, SDL_RenderReadPixels,
                  (SDL_Renderer * renderer, const SDL_Rect* rect, Uint32 format, void* pixels, int pitch),
                  (renderer, rect, format, pixels, pitch))
NESTOVO_HAND_OVER(sdlLibrary, SDL_bool, SDL_RenderTargetSupported, (SDL_Renderer * renderer), (renderer))
NESTOVO_HAND_OVER(sdlLibrary, int, SDL_SaveBMP_RW, (SDL_Surface * surface, SDL_RWops* dst, int freedst),
                  (surface, dst, freedst))
NESTOVO_HAND_OVER(sdlLibrary, SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value))
NESTOVO_HAND_OVER(sdlLibrary, int, SDL_SetRenderDrawBlendMode, (SDL_Renderer * renderer, SDL_BlendMode blendMode),
                  (renderer, blendMode))
NESTOVO_HAND_OVER(sdlLibrary, int, SDL_SetRenderDrawColor,
                  (SDL_Renderer * renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a), (renderer, r, g, b, a))
NESTOVO_HAND_OVER(sdlLibrary, int, SDL_SetRenderTarget, (SDL_Renderer * renderer, SDL_Texture* texture),
                  (renderer, texture))
NESTOVO_HAND_OVER(sdlLibrary, int, SDL_SetTextureAlphaMod, (SDL_Texture * texture, Uint8 alpha), (texture, alpha))
NESTOVO_HAND_OVER(sdlLibrary, int, SDL_SetTextureBlendMode, (SDL_Texture * texture, SDL_BlendMode blendMode),
                  (texture, blendMode))
NESTOVO_HAND_OVER(sdlLibrary, int, SDL_SetTextureColorMod, (SDL_Texture * texture, Uint8 r, Uint8 g, Uint8 b),
                  (texture, r, g, b))
NESTOVO_HAND_OVER(sdlLibrary, int, SDL_SetTextureScaleMode, (SDL_Texture * texture, SDL_ScaleMode scaleMode),
                  (texture, scaleMode))
NESTOVO_HAND_OVER(sdlLibrary, int, SDL_SetWindowFullscreen, (SDL_Window * window, Uint32 flags), (window, flags))
NESTOVO_HAND_OVER(sdlLibrary, void, SDL_SetWindowIcon, (SDL_Window * window, SDL_Surface* icon), (window, icon))
NESTOVO_HAND_OVER(sdlLibrary, void, SDL_SetWindowMinimumSize, (SDL_Window * window, int min_w, int min_h),
                  (window, min_w, min_h))
NESTOVO_HAND_OVER(sdlLibrary, void, SDL_SetWindowPosition, (SDL_Window * window, int x, int y), (window, x, y))
NESTOVO_HAND_OVER(sdlLibrary, void, SDL_SetWindowSize, (SDL_Window * window, int w, int h), (window, w, h))
NESTOVO_HAND_OVER(sdlLibrary, int, SDL_ShowSimpleMessageBox,
                  (Uint32 flags, const char* title, const char* message, SDL_Window* window),
                  (flags, title, message, window))
NESTOVO_HAND_OVER(sdlLibrary, int, SDL_SoftStretchLinear,
                  (SDL_Surface * src, const SDL_Rect* srcrect, SDL_Surface* dst, const SDL_Rect* dstrect),
                  (src, srcrect, dst, dstrect))
NESTOVO_HAND_OVER(sdlLibrary, void, SDL_UnlockTexture, (SDL_Texture * texture), (texture))
NESTOVO_HAND_OVER(sdlLibrary, int, SDL_UpdateTexture,
                  (SDL_Texture * texture, const SDL_Rect* rect, const void* pixels, int pitch),
                  (texture, rect, pixels, pitch))
NESTOVO_HAND_OVER(sdlLibrary, int, SDL_WaitEventTimeout, (SDL_Event * event, int timeout), (event, timeout))
NESTOVO_HAND_OVER(sdlLibrary, Uint32, SDL_WasInit, (Uint32 flags), (flags))
NESTOVO_HAND_OVER(sdlLibrary, char*, SDL_getenv, (const char* name), (name))
NESTOVO_HAND_OVER(sdlLibrary, int, SDL_strcasecmp, (const char* str1, const char* str2), (str1, str2))

#endif
