/*
 * Sends a board request through a shared module opened at run time. The first call searches for
 * the module and looks up its two functions, and the outcome, found or not, is kept for later
 * calls. Each reply arrives in memory the module allocated, so it is copied into a string before
 * the module frees it.
 */
#include "app/board/BoardHttp.h"

#ifndef __EMSCRIPTEN__

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/ProgramSetup.h"
#include "app/board/http/BoardHttpAbi.h"

namespace nestovo::app {

namespace {

struct Module {
    NestovoBoardHttpRequest request = nullptr;
    NestovoBoardHttpFree free = nullptr;
};

// Where the build put it, where installing put it, or beside an installed game moved elsewhere.
Module openModule() {
    const std::filesystem::path places[] = {
        NESTOVO_BUILD_BOARD_HTTP_MODULE,
        NESTOVO_INSTALL_BOARD_HTTP_MODULE,
        executableDirectory().parent_path() / "lib" / "nestovo" / "nestovo-board-http.so",
    };
    std::string tried;
    // The first file that loads and has both functions wins. Places without a regular file are
    // passed over silently, so `tried` holds the latest load or lookup failure, or stays empty.
    for (const auto& place : places) {
        std::error_code error;
        if (!std::filesystem::is_regular_file(place, error)) continue;
        void* handle = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            tried = dlerror();
            continue;
        }
        Module module;
        module.request = reinterpret_cast<NestovoBoardHttpRequest>(dlsym(handle, "nestovo_board_http_request"));
        module.free = reinterpret_cast<NestovoBoardHttpFree>(dlsym(handle, "nestovo_board_http_free"));
        if (module.request && module.free) return module;
        tried = place.string() + " lacks its functions";
    }
    std::fprintf(stderr, "nestovo: cannot load the board's HTTP module%s%s\n", tried.empty() ? "" : ": ",
                 tried.c_str());
    return {};
}

}  // namespace

std::optional<BoardHttpReply> boardHttpRequest(const std::string& url, const std::string& path, const std::string& key,
                                               const std::string& body, int connectSeconds, int readSeconds) {
    static const Module module = openModule();  // once, by whichever thread asks first
    if (!module.request) return std::nullopt;
    // An empty key stays an empty string, which the module sends as no header; "abc" becomes
    // "Bearer abc".
    const std::string authorization = key.empty() ? std::string() : "Bearer " + key;
    int status = 0;
    char* answer = nullptr;
    std::size_t answerSize = 0;
    if (!module.request(url.c_str(), path.c_str(), authorization.c_str(), body.data(), body.size(), connectSeconds,
                        readSeconds, &status, &answer, &answerSize))
        return std::nullopt;
    // Copied by size, so zero bytes inside the body survive.
    BoardHttpReply reply{status, std::string(answer, answerSize)};
    module.free(answer);
    return reply;
}

}  // namespace nestovo::app

#endif
