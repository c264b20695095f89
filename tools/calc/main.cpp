// quillet-calc: the calculator engine in a terminal.
#include "tools/calc/CalcCommand.h"

#include <iostream>

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    return quillet::calc::RunCalcCommand(arguments, std::cin, std::cout, std::cerr);
}
