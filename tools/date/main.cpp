// quillet-date: see DateCommand.h.
#include "tools/date/DateCommand.h"

#include <iostream>
#include <string_view>
#include <vector>

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    // The views point into argv, which lasts as long as the program, so no argument text is
    // copied.
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    int result = quillet::RunDateCommand(arguments, std::cout, std::cerr);
    std::cout.flush();
    return result;
}
