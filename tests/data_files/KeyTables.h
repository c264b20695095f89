// The alphabet keyboard's, keypad's, tip panel's and calculator's key tables as the shipped pictures
// and languages are checked against them: taken from the keyboard library's
// own layouts, so there is one description of the keys.
#pragma once

#include <string>
#include <vector>

namespace data_files {

struct KeyRow {
    int left, top, right, bottom;
    std::string face;
    std::string strip; // "" when the key shows its label or nothing
    int frame;         // -1 label, -2 nothing
    int control;       // the Ctrl code of an alphabet key, -1 none
};

// In the 240 x 80 design.
const std::vector<KeyRow>& AlphabetKeys();
const std::vector<KeyRow>& KeypadKeys();
const std::vector<KeyRow>& TipKeys();
const std::vector<KeyRow>& CalculatorKeys();
const std::vector<KeyRow>& DateKeys();
const std::vector<KeyRow>& SpanKeys();

} // namespace data_files
