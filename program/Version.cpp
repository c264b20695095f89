/*
 * Compiles the version text in from an included expression and wraps it into a newline-terminated
 * line.
 */
#include "program/Version.h"

namespace program {

std::string_view VersionText() {
    return
#include "VersionText.inc"
        ;
}

std::string VersionLine(std::string_view program) {
    std::string line(program);
    line += ' ';
    line += VersionText();
    line += '\n';
    return line;
}

} // namespace program
