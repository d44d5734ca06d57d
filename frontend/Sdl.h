// SDL2 for the window layer, loaded when a window or an audio device is first opened (or, in a
// build that links SDL2, such as the browser build, taken from the linked library), so that the
// headless commands start without it. The window layer's files include this in place of
// <SDL2/SDL.h>: below, each SDL function they call is routed through the loaded table, so their
// code reads as plain SDL. Call loadSdl() before any other SDL call.
#pragma once

#include <SDL2/SDL.h>

#include <string>

// Every SDL function the window layer calls, without its "SDL_" prefix.
// clang-format off
#define HORDE_SDL_FUNCTIONS(X) \
    X(ClearError) \
    X(CloseAudioDevice) \
    X(CreateWindow) \
    X(Delay) \
    X(DestroyWindow) \
    X(GL_CreateContext) \
    X(GL_DeleteContext) \
    X(GL_GetDrawableSize) \
    X(GL_GetProcAddress) \
    X(GL_SetAttribute) \
    X(GL_SetSwapInterval) \
    X(GL_SwapWindow) \
    X(GameControllerClose) \
    X(GameControllerFromInstanceID) \
    X(GameControllerGetAxis) \
    X(GameControllerGetSensorData) \
    X(GameControllerHasSensor) \
    X(GameControllerOpen) \
    X(GameControllerSetSensorEnabled) \
    X(GetDisplayDPI) \
    X(GetError) \
    X(GetPerformanceCounter) \
    X(GetPerformanceFrequency) \
    X(GetWindowDisplayIndex) \
    X(GetWindowSize) \
    X(InitSubSystem) \
    X(NumSensors) \
    X(OpenAudioDevice) \
    X(PauseAudioDevice) \
    X(PollEvent) \
    X(QuitSubSystem) \
    X(SensorClose) \
    X(SensorGetData) \
    X(SensorGetDeviceType) \
    X(SensorOpen) \
    X(SensorUpdate) \
    X(SetHint) \
    X(SetRelativeMouseMode) \
    X(SetWindowFullscreen)
// clang-format on

namespace horde::frontend {

struct SdlFunctions {
#define HORDE_SDL_SLOT(name) decltype(&::SDL_##name) name = nullptr;
    HORDE_SDL_FUNCTIONS(HORDE_SDL_SLOT)
#undef HORDE_SDL_SLOT
};

// The soname loaded at run time.
inline constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";

// Resolves the table from the named library: false, with `why`, when the library or one of
// its functions is missing (the table is then left empty).
bool loadSdlFunctions(const char* soname, SdlFunctions& into, std::string* why);

// Loads the process's table on the first call; every later call gives the same answer. False,
// with `why` naming the library and the reason, when SDL2 cannot be loaded.
bool loadSdl(std::string* why);

// The loaded table: only after loadSdl() returned true.
const SdlFunctions& sdl();

}  // namespace horde::frontend

#ifndef HORDE_SDL_TABLE_ITSELF
#define SDL_ClearError ::horde::frontend::sdl().ClearError
#define SDL_CloseAudioDevice ::horde::frontend::sdl().CloseAudioDevice
#define SDL_CreateWindow ::horde::frontend::sdl().CreateWindow
#define SDL_Delay ::horde::frontend::sdl().Delay
#define SDL_DestroyWindow ::horde::frontend::sdl().DestroyWindow
#define SDL_GL_CreateContext ::horde::frontend::sdl().GL_CreateContext
#define SDL_GL_DeleteContext ::horde::frontend::sdl().GL_DeleteContext
#define SDL_GL_GetDrawableSize ::horde::frontend::sdl().GL_GetDrawableSize
#define SDL_GL_GetProcAddress ::horde::frontend::sdl().GL_GetProcAddress
#define SDL_GL_SetAttribute ::horde::frontend::sdl().GL_SetAttribute
#define SDL_GL_SetSwapInterval ::horde::frontend::sdl().GL_SetSwapInterval
#define SDL_GL_SwapWindow ::horde::frontend::sdl().GL_SwapWindow
#define SDL_GameControllerClose ::horde::frontend::sdl().GameControllerClose
#define SDL_GameControllerFromInstanceID ::horde::frontend::sdl().GameControllerFromInstanceID
#define SDL_GameControllerGetAxis ::horde::frontend::sdl().GameControllerGetAxis
#define SDL_GameControllerGetSensorData ::horde::frontend::sdl().GameControllerGetSensorData
#define SDL_GameControllerHasSensor ::horde::frontend::sdl().GameControllerHasSensor
#define SDL_GameControllerOpen ::horde::frontend::sdl().GameControllerOpen
#define SDL_GameControllerSetSensorEnabled ::horde::frontend::sdl().GameControllerSetSensorEnabled
#define SDL_GetDisplayDPI ::horde::frontend::sdl().GetDisplayDPI
#define SDL_GetError ::horde::frontend::sdl().GetError
#define SDL_GetPerformanceCounter ::horde::frontend::sdl().GetPerformanceCounter
#define SDL_GetPerformanceFrequency ::horde::frontend::sdl().GetPerformanceFrequency
#define SDL_GetWindowDisplayIndex ::horde::frontend::sdl().GetWindowDisplayIndex
#define SDL_GetWindowSize ::horde::frontend::sdl().GetWindowSize
#define SDL_InitSubSystem ::horde::frontend::sdl().InitSubSystem
#define SDL_NumSensors ::horde::frontend::sdl().NumSensors
#define SDL_OpenAudioDevice ::horde::frontend::sdl().OpenAudioDevice
#define SDL_PauseAudioDevice ::horde::frontend::sdl().PauseAudioDevice
#define SDL_PollEvent ::horde::frontend::sdl().PollEvent
#define SDL_QuitSubSystem ::horde::frontend::sdl().QuitSubSystem
#define SDL_SensorClose ::horde::frontend::sdl().SensorClose
#define SDL_SensorGetData ::horde::frontend::sdl().SensorGetData
#define SDL_SensorGetDeviceType ::horde::frontend::sdl().SensorGetDeviceType
#define SDL_SensorOpen ::horde::frontend::sdl().SensorOpen
#define SDL_SensorUpdate ::horde::frontend::sdl().SensorUpdate
#define SDL_SetHint ::horde::frontend::sdl().SetHint
#define SDL_SetRelativeMouseMode ::horde::frontend::sdl().SetRelativeMouseMode
#define SDL_SetWindowFullscreen ::horde::frontend::sdl().SetWindowFullscreen
#endif
