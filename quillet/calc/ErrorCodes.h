// The engine's error codes that some routine raises. The full list, with
// the codes that nothing raises, is the message table of ResultText.
#pragma once

namespace quillet::calc {

enum ErrorCodeValue : int {
    kSyntaxError = -1,
    kArccosError = -2,
    kArcsinError = -3,
    kRootError = -4,
    kDivisionError = -5,
    kOutOfRangeError = -7,
    kMacroSyntaxError = -8,
    kInvalidTypeError = -11,
    kArcsinhError = -13,
    kArccoshError = -14,
    kArctanhError = -15,
    kArccothError = -16,
    kArctanError = -17,
    kArccotError = -18,
    kSinError = -19,
    kCosError = -20,
    kTanError = -21,
    kCotanError = -22,
    kSinhError = -23,
    kCoshError = -24,
    kTanhError = -25,
    kCotanhError = -26,
    kSecError = -27,
    kCscError = -28,
    kSechError = -29,
    kCschError = -30,
    kArcSecError = -31,
    kArcCscError = -32,
    kArcSechError = -33,
    kArcCschError = -34,
    kLcmError = -35,
    kStepError = -41,
    kNoListError = -49,
    kInvalidParametersError = -50,
    kNotWholeError = -53,
    kComplexNotSupportedError = -54,
};

} // namespace quillet::calc
