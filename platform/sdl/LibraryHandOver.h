// Hands a call to a library opened on its first use: `NESTOVO_HAND_OVER` defines a function of the
// library's own name and signature that looks the library's function up once and calls it. The
// game links none of these libraries, so a run that never draws, plays or shows anything (most
// headless runs) never loads them or what they pull in.

#pragma once

#ifndef __EMSCRIPTEN__

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace nestovo::sdl::handover {

inline void* openLibrary(const char* name) {
    void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // As when a library the program is linked with is missing: nothing sensible can go on.
        std::fprintf(stderr, "nestovo: cannot load %s: %s\n", name, dlerror());
        std::abort();
    }
    return handle;
}

template <typename Function>
Function find(void* library, const char* name) {
    void* found = dlsym(library, name);
    if (!found) {
        std::fprintf(stderr, "nestovo: %s is missing from its library: %s\n", name, dlerror());
        std::abort();
    }
    return reinterpret_cast<Function>(found);
}

}  // namespace nestovo::sdl::handover

// `function()`: the library's handle, opened once, by the first call into it, from whichever
// thread makes it.
#define NESTOVO_LIBRARY(function, soname)                                          \
    static void* function() {                                                      \
        static void* const handle = ::nestovo::sdl::handover::openLibrary(soname); \
        return handle;                                                             \
    }

// Each: the library's function of the same name, looked up once.
#define NESTOVO_HAND_OVER(library, result, name, parameters, arguments)                                         \
    extern "C" result name parameters {                                                                         \
        static const auto real = ::nestovo::sdl::handover::find<result(SDLCALL*) parameters>(library(), #name); \
        return real arguments;                                                                                  \
    }

#endif
