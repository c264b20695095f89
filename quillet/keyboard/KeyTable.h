// A panel's key table as the library holds it: the KeyRecords that the
// panel draws from and writes its key states into, made from a fixed design
// in 240 x 80 coordinates. On a high-resolution screen the rectangles are
// doubled in place once per library load; everything else can be put back
// to the design's whenever a panel starts afresh.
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
    bool doubled() const { return doubled_; }

    // Multiplies every rectangle by 2 the first time only.
    void DoubleOnce();
    // The design's faces, flags, glyphs, labels and codes again; the
    // rectangles stay as they are.
    // (A fresh library state assigns fresh tables: see LayoutTables.)
    void RestoreStates();

  private:
    std::span<const KeyRecord> design_;
    std::vector<KeyRecord> keys_;
    bool doubled_ = false;
};

} // namespace quillet
