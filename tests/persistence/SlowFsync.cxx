// A preload shim for a slow disk: every fsync and fdatasync first waits NESTOVO_SLOW_FSYNC_MS
// milliseconds (200 by default), then does the real work.
//   LD_PRELOAD=build/tests/persistence/libnestovo_slow_fsync.so build/nestovo ...
#include <dlfcn.h>
#include <time.h>

#include <cstdlib>

namespace {

void waitAsASlowDiskWould() {
    const char* setting = std::getenv("NESTOVO_SLOW_FSYNC_MS");
    const long ms = setting ? std::atol(setting) : 200;
    timespec delay{ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&delay, &delay) != 0) {
    }
}

template <typename Function>
Function real(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int fsync(int fd) {
    static const auto next = real<int (*)(int)>("fsync");
    waitAsASlowDiskWould();
    return next(fd);
}

extern "C" int fdatasync(int fd) {
    static const auto next = real<int (*)(int)>("fdatasync");
    waitAsASlowDiskWould();
    return next(fd);
}
