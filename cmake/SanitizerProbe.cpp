// Built only in the sanitizer tree: scripts/sanitize runs it to prove that the build catches a
// double converted to an integer it does not fit (float-cast-overflow). It must die with a report.
#include <cstdio>

int main(int argc, char**) {
    volatile double farAway = 1.0e308 * argc;
    const int truncated = static_cast<int>(farAway);
    std::printf("float-cast-overflow went unnoticed: %d\n", truncated);
    return 0;
}
