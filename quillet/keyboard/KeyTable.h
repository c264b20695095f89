// A panel's key table as the library holds it: the KeyRecords that the
// panel draws from and writes its key states into, made from a fixed design
// in 240 x 80 coordinates. At a display factor other than 1 (2 on a
// high-resolution screen) the rectangles are scaled in place once per
// library load, each coordinate rounded alone so that keys that meet in the
// design still meet; everything else can be put back to the design's
// whenever a panel starts afresh.
#pragma once

#include "quillet/keyboard/KeyRecord.h"

#include <cstdint>
#include <span>
#include <vector>

namespace quillet {

class KeyTable {
  public:
    explicit KeyTable(std::span<const KeyRecord> design);

    std::span<KeyRecord> keys() { return keys_; }
    int32_t count() const { return static_cast<int32_t>(keys_.size()); }
    bool scaled() const { return scaled_; }

    // Scales every rectangle of the design by the factor (rounded), the
    // first time only; a factor of 1 leaves them as designed.
    void ScaleOnce(double factor);
    // At the display factor.
    void ScaleOnce();
    void DoubleOnce() { ScaleOnce(2.0); }
    // The design's faces, flags, glyphs, labels and codes again; the
    // rectangles stay as they are.
    // (A fresh library state assigns fresh tables: see LayoutTables.)
    void RestoreStates();

  private:
    std::span<const KeyRecord> design_;
    std::vector<KeyRecord> keys_;
    bool scaled_ = false;
};

} // namespace quillet
