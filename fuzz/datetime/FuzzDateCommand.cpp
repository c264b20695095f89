// The quillet-date command line: the input is split at blanks into the
// arguments of one run.
#include "tools/date/DateCommand.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> arguments;
    size_t start = 0;
    while (start < text.size() && arguments.size() < 16) {
        size_t end = text.find(' ', start);
        end = end == std::string::npos ? text.size() : end;
        if (end > start) {
            arguments.emplace_back(text.data() + start, end - start);
        }
        start = end + 1;
    }
    // A lunar range prints a line a day, which can be millions; its dates
    // go through the same parsing as the single date.
    if (arguments.size() > 2 && arguments[0] == "lunar") {
        return 0;
    }
    std::ostringstream out;
    std::ostringstream error;
    quillet::RunDateCommand(arguments, out, error);
    return 0;
}
