// A panel's key table as the library holds it: the KeyRecord and GlyphRef
// records that the panel draws from and writes its key states into, made
// from a fixed design in 240 x 80 coordinates. On a high-resolution screen
// the rectangles are doubled in place once per library load; flags and
// glyphs can be put back to the design's whenever a panel starts afresh.
#pragma once

#include "quillet/keyboard/KeyRecord.h"

#include <cstdint>
#include <span>
#include <vector>

namespace quillet {

class KeyTable {
  public:
    KeyTable(std::span<const KeyRecord> design, std::span<const GlyphRef> glyphs);

    KeyRecord* keys() { return keys_.data(); }
    GlyphRef* glyphs() { return glyphs_.data(); }
    int32_t count() const { return static_cast<int32_t>(keys_.size()); }
    bool doubled() const { return doubled_; }

    // Multiplies every rectangle by 2 the first time only.
    void DoubleOnce();
    // The design's flags and glyphs again; the rectangles stay as they are.
    // (A fresh library state assigns fresh tables: see LayoutTables.)
    void RestoreStates();

  private:
    std::span<const KeyRecord> design_;
    std::span<const GlyphRef> designGlyphs_;
    std::vector<KeyRecord> keys_;
    std::vector<GlyphRef> glyphs_;
    bool doubled_ = false;
};

} // namespace quillet
