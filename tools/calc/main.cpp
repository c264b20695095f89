// quillet-calc: the calculator engine in a terminal.
#include "tools/calc/CalcCommand.h"

#include <iostream>
#include <poll.h>

int main(int argc, char** argv) {
    // Standard output is written in blocks, not at every line read: the
    // command flushes it only when the next read would wait.
    std::ios::sync_with_stdio(false);
    std::cin.tie(nullptr);
    auto pending = [] {
        if (std::cin.rdbuf()->in_avail() > 0) {
            return true;
        }
        pollfd input{0, POLLIN, 0};
        return ::poll(&input, 1, 0) > 0;
    };
    std::vector<std::string> arguments(argv + 1, argv + argc);
    const int status = quillet::calc::RunCalcCommand(arguments, std::cin, std::cout, std::cerr, pending);
    std::cout.flush();
    return status;
}
