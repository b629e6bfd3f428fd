#pragma once

#include <unistd.h>

#include <string>
#include <vector>

namespace nestovo::testkit {

/// In a forked child: becomes the program `arguments[0]`, handed the rest; exits with status 127
/// when it cannot be started. Never returns.
[[noreturn]] inline void execArguments(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
}

}  // namespace nestovo::testkit
