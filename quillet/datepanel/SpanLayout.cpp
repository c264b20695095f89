/*
 * Builds the span panel's key table at compile time by joining six row keys to the date panel's
 * keys. The static_asserts tie the named key indices to the pictures found there, so a table put
 * in another order does not compile. At run time the constant array only fills KeyTable objects.
 */
#include "quillet/datepanel/SpanLayout.h"

#include "quillet/datepanel/RowsKeypad.h"

#include <array>

namespace quillet::span_layout {

namespace {

using namespace rows_keypad;

// Order matters: entry i becomes key 19 + i, so ComputeInterval (22) is entry 3, the compute
// picture at 144, 27.
constexpr std::array<KeyRecord, 6> kRowKeys = {{
    PictureKey(122, 0, 144, 13, face::DateFunction, strip::DateTime, kUnitImage),
    PictureKey(144, 0, 167, 13, face::DateFunction, strip::DateTime, kComputeImage),
    PictureKey(122, 27, 144, 40, face::DateFunction, strip::DateTime, kUnitImage),
    PictureKey(144, 27, 167, 40, face::DateFunction, strip::DateTime, kComputeImage),
    PictureKey(122, 53, 144, 66, face::DateFunction, strip::DateTime, kUnitImage),
    PictureKey(144, 53, 167, 66, face::DateFunction, strip::DateTime, kComputeImage),
}};
constexpr std::array<KeyRecord, kKeyCount> kKeys = WithRowKeys(kToDate, kRowKeys);

// The named keys are where their pictures and labels say.
static_assert(KeypadAsDesigned(kKeys, kToDate));
static_assert(Shows(kKeys, key::FromUnit, strip::DateTime, kUnitImage) &&
              Shows(kKeys, key::IntervalUnit, strip::DateTime, kUnitImage) &&
              Shows(kKeys, key::ToUnit, strip::DateTime, kUnitImage));
static_assert(Shows(kKeys, key::ComputeFrom, strip::DateTime, kComputeImage) &&
              Shows(kKeys, key::ComputeInterval, strip::DateTime, kComputeImage) &&
              Shows(kKeys, key::ComputeTo, strip::DateTime, kComputeImage));
// The pictures repeat in each row, so equal tops are what pair a unit key with its own row's
// compute key.
static_assert(kKeys[key::FromUnit].top == kKeys[key::ComputeFrom].top &&
              kKeys[key::IntervalUnit].top == kKeys[key::ComputeInterval].top &&
              kKeys[key::ToUnit].top == kKeys[key::ComputeTo].top);

} // namespace

KeyTable DesignTable() {
    return KeyTable(kKeys);
}

KeyTable& Table() {
    // Built on the first call; later changes through the reference last until the table is
    // assigned again.
    static KeyTable table = DesignTable();
    return table;
}

} // namespace quillet::span_layout
