#include "app/board/BoardHttp.h"

#ifndef __EMSCRIPTEN__

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "app/ProgramSetup.h"
#include "app/board/http/BoardHttpAbi.h"

namespace nestovo::app {

namespace {

constexpr const char* kModuleName = "nestovo-board-http.so";

struct Module {
    NestovoBoardHttpExchange2 exchange = nullptr;
    NestovoBoardHttpFree2 free = nullptr;
    NestovoBoardHttpCancel2 cancel = nullptr;
};

std::atomic<NestovoBoardHttpCancel2> openedCancel{nullptr};

// The build tree's module for a program run from the build tree; else the installed one, under
// the prefix the executable really is in. Never a path compiled in from the build machine for an
// installed game, never one relative to the working folder.
std::vector<std::filesystem::path> modulePlaces() {
    if (runsFromBuildTree()) return {NESTOVO_BUILD_BOARD_HTTP_MODULE};
    std::vector<std::filesystem::path> places;
    for (const std::filesystem::path& libdir :
         {std::filesystem::path("lib"), std::filesystem::path(NESTOVO_INSTALL_LIBDIR)})
        if (libdir.is_relative())
            if (auto place = installedPath(libdir / "nestovo" / kModuleName); !place.empty()) places.push_back(place);
    if (places.size() == 2 && places[0] == places[1]) places.pop_back();
    return places;
}

Module openModule() {
    std::string tried;
    for (const auto& place : modulePlaces()) {
        std::error_code error;
        if (!std::filesystem::exists(place, error)) continue;
        if (const auto problem = moduleFileProblem(place.string())) {
            tried = place.string() + ": " + *problem;
            continue;
        }
        void* handle = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            tried = dlerror();
            continue;
        }
        Module module;
        module.exchange = reinterpret_cast<NestovoBoardHttpExchange2>(dlsym(handle, "nestovo_board_http_exchange2"));
        module.free = reinterpret_cast<NestovoBoardHttpFree2>(dlsym(handle, "nestovo_board_http_free2"));
        module.cancel = reinterpret_cast<NestovoBoardHttpCancel2>(dlsym(handle, "nestovo_board_http_cancel2"));
        if (module.exchange && module.free && module.cancel) {
            openedCancel = module.cancel;
            return module;
        }
        tried = place.string() + " lacks its functions (a module of another version)";
    }
    if (tried.empty()) tried = std::string("no ") + kModuleName + " where the game is installed";
    std::fprintf(stderr, "nestovo: cannot load the board's HTTP module: %s\n", tried.c_str());
    return {};
}

const Module& module() {
    static const Module opened = openModule();  // once, by whichever thread asks first
    return opened;
}

}  // namespace

std::optional<std::string> moduleFileProblem(const std::string& module) {
    const int fd = open(module.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return "cannot be opened";
    struct stat info {};
    Elf64_Ehdr header{};
    std::optional<std::string> problem;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        problem = "not a regular file";
    else if (pread(fd, &header, sizeof header, 0) != static_cast<ssize_t>(sizeof header) ||
             std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
             header.e_type != ET_DYN || header.e_phentsize != sizeof(Elf64_Phdr))
        problem = "not a shared object of this machine";
    else {
        const auto size = static_cast<std::uint64_t>(info.st_size);
        if (header.e_phoff > size || header.e_phnum * sizeof(Elf64_Phdr) > size - header.e_phoff ||
            header.e_shoff > size || std::uint64_t{header.e_shnum} * header.e_shentsize > size - header.e_shoff)
            problem = "cut short";
        for (int i = 0; !problem && i < header.e_phnum; ++i) {
            Elf64_Phdr segment{};
            if (pread(fd, &segment, sizeof segment, static_cast<off_t>(header.e_phoff + i * sizeof segment)) !=
                    static_cast<ssize_t>(sizeof segment) ||
                segment.p_offset > size || segment.p_filesz > size - segment.p_offset)
                problem = "cut short";
        }
    }
    close(fd);
    return problem;
}

std::optional<BoardHttpReply> boardHttpRequest(const BoardUrl& url, const std::string& path, const std::string& key,
                                               const std::string& body, const BoardHttpLimits& limits) {
    const Module& http = module();
    if (!http.exchange) return std::nullopt;
    const std::string authorization = key.empty() ? std::string() : "Bearer " + key;
    const std::string fullPath = url.base + path;
    const NestovoBoardHttpQuery query{url.scheme.c_str(),   url.host.c_str(),      url.port,
                                      fullPath.c_str(),     authorization.c_str(), body.data(),
                                      body.size(),          limits.connectSeconds, limits.deadlineMilliseconds,
                                      limits.largestAnswer, limits.group};
    NestovoBoardHttpAnswer answer{};
    if (!http.exchange(&query, &answer)) return std::nullopt;
    BoardHttpReply reply;
    reply.status = answer.status;
    reply.contentType = answer.contentType;
    reply.contentEncoding = answer.contentEncoding;
    reply.retryAfterSeconds = answer.retryAfterSeconds;
    reply.tooLarge = answer.tooLarge != 0;
    reply.body.assign(answer.body ? answer.body : "", answer.body ? answer.bodySize : 0);
    http.free(answer.body);
    return reply;
}

void cancelBoardHttpRequests(unsigned long long group) {
    if (const auto cancel = openedCancel.load()) cancel(group);
}

}  // namespace nestovo::app

#endif
