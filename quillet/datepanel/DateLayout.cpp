/*
 * Builds the constant table of key rectangles, faces, pictures and labels, and checks at compile
 * time that the named indexes point at the entries they mean. A key's number is its place in the
 * array, so inserting or moving an entry renumbers the ones after it, and a named key whose
 * picture no longer matches stops the build. DesignTable() makes a fresh table from the constant
 * one, while Table() keeps one changeable table for the whole program.
 */
#include "quillet/datepanel/DateLayout.h"

#include "quillet/datepanel/KeyDesign.h"

#include <array>

namespace quillet::date_layout {

namespace {

// Faces.
constexpr int32_t kDigit = 0;
// The face numbers are indexes into kFaceElements, so they have to follow the order of that array.
constexpr int32_t kFunction = 1;
constexpr int32_t kDateFunction = 2;
constexpr int32_t kTall = 3;
constexpr int32_t kClearFace = 4;
constexpr int32_t kSwitchFace = 5;
// Strips and their frames.
constexpr uint8_t kSwitchWnd = 0;
constexpr uint8_t kOperators = 1;
constexpr uint8_t kDateTime = 2;
constexpr uint8_t kToFullScreen = 0, kToNumpad = 1, kToCalculator = 2, kToAlphabet = 3, kToSpan = 6;
constexpr uint8_t kClearAll = 7, kSendImage = 10;
// Frames count from 0 inside their own strip, so this 0 and the 0 of kToFullScreen are different
// pictures.
constexpr uint8_t kUnitImage = 0, kTodayImage = 4, kComputeImage = 6;

// Coordinates are design pixels. The keypad leaves x from 20 to 167 free for the rows, and keys 19
// to 26 lie in that gap. Key 9 is two rows tall (y 20 to 60), which is why the third keypad row
// has four entries and not five.
constexpr std::array<KeyRecord, kKeyCount> kKeys = {
    PictureKey(0, 0, 20, 20, kFunction, kSwitchWnd, kToFullScreen),
    LabelKey(167, 0, 185, 20, kDigit, u"7"),
    LabelKey(185, 0, 203, 20, kDigit, u"8"),
    LabelKey(203, 0, 221, 20, kDigit, u"9"),
    PictureKey(221, 0, 239, 20, kClearFace, kOperators, kClearAll),
    PictureKey(0, 20, 20, 40, kFunction, kSwitchWnd, kToNumpad),
    LabelKey(167, 20, 185, 40, kDigit, u"4"),
    LabelKey(185, 20, 203, 40, kDigit, u"5"),
    LabelKey(203, 20, 221, 40, kDigit, u"6"),
    PictureKey(221, 20, 239, 60, kTall, kSwitchWnd, kToSpan),
    PictureKey(0, 40, 20, 60, kFunction, kSwitchWnd, kToAlphabet),
    LabelKey(167, 40, 185, 60, kDigit, u"1"),
    LabelKey(185, 40, 203, 60, kDigit, u"2"),
    LabelKey(203, 40, 221, 60, kDigit, u"3"),
    PictureKey(0, 60, 20, 79, kSwitchFace, kSwitchWnd, kToCalculator),
    LabelKey(167, 60, 185, 79, kDigit, u"0"),
    LabelKey(185, 60, 203, 79, kDigit, u"+/-"),
    LabelKey(203, 60, 221, 79, kDigit, u"."),
    PictureKey(221, 60, 239, 79, kFunction, kOperators, kSendImage),
    PictureKey(47, 0, 70, 13, kDateFunction, kDateTime, kTodayImage),
    PictureKey(122, 0, 144, 13, kDateFunction, kDateTime, kGregorianImage),
    PictureKey(144, 0, 167, 13, kDateFunction, kDateTime, kComputeImage),
    PictureKey(122, 27, 144, 40, kDateFunction, kDateTime, kUnitImage),
    PictureKey(144, 27, 167, 40, kDateFunction, kDateTime, kComputeImage),
    PictureKey(47, 53, 70, 66, kDateFunction, kDateTime, kTodayImage),
    PictureKey(122, 53, 144, 66, kDateFunction, kDateTime, kGregorianImage),
    PictureKey(144, 53, 167, 66, kDateFunction, kDateTime, kComputeImage),
};

// The named keys are where their pictures and labels say.
constexpr bool Shows(int32_t index, uint8_t strip, uint8_t frame) {
    // The checks run in constant expressions, where an index past the end of the array is itself a
    // build error.
    return kKeys[index].glyph.strip == strip && kKeys[index].glyph.frame == frame;
}
static_assert(Shows(key::FullScreenKeyboard, kSwitchWnd, kToFullScreen) &&
              Shows(key::Numpad, kSwitchWnd, kToNumpad) && Shows(key::OtherPanel, kSwitchWnd, kToSpan) &&
              Shows(key::Alphabet, kSwitchWnd, kToAlphabet) &&
              Shows(key::Calculator, kSwitchWnd, kToCalculator));
static_assert(Shows(key::Clear, kOperators, kClearAll) && Shows(key::Send, kOperators, kSendImage));
static_assert(kKeys[key::PlusMinus].label[0] == u'+' && kKeys[key::Point].label[0] == u'.');
static_assert(Shows(key::FromToday, kDateTime, kTodayImage) && Shows(key::ToToday, kDateTime, kTodayImage) &&
              Shows(key::FromCalendar, kDateTime, kGregorianImage) &&
              Shows(key::ToCalendar, kDateTime, kGregorianImage) &&
              Shows(key::IntervalUnit, kDateTime, kUnitImage));
static_assert(Shows(key::ComputeFrom, kDateTime, kComputeImage) &&
              Shows(key::ComputeInterval, kDateTime, kComputeImage) &&
              Shows(key::ComputeTo, kDateTime, kComputeImage));
// The compute keys share one picture, so the checks above cannot tell them apart. Comparing the
// tops ties each to a neighbour in its own row: 0 for From, 27 for Interval and 53 for To.
static_assert(kKeys[key::FromToday].top == kKeys[key::ComputeFrom].top &&
              kKeys[key::IntervalUnit].top == kKeys[key::ComputeInterval].top &&
              kKeys[key::ToToday].top == kKeys[key::ComputeTo].top);

} // namespace

KeyTable DesignTable() {
    return KeyTable(kKeys);
}

KeyTable& Table() {
    // Built on the first call and returned by reference, so a change made through it is seen by
    // later callers.
    static KeyTable table = DesignTable();
    return table;
}

} // namespace quillet::date_layout
