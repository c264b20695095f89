#include "quillet/keyboard/KeyTable.h"

namespace quillet {

KeyTable::KeyTable(std::span<const KeyRecord> design, std::span<const GlyphRef> glyphs)
    : design_(design), designGlyphs_(glyphs), keys_(design.begin(), design.end()),
      glyphs_(glyphs.begin(), glyphs.end()) {
    glyphs_.resize(keys_.size());
}

void KeyTable::DoubleOnce() {
    if (doubled_) {
        return;
    }
    for (KeyRecord& key : keys_) {
        key.left *= 2;
        key.top *= 2;
        key.right *= 2;
        key.bottom *= 2;
    }
    doubled_ = true;
}

void KeyTable::RestoreStates() {
    for (size_t i = 0; i < keys_.size(); ++i) {
        keys_[i].flags = design_[i].flags;
        keys_[i].face = design_[i].face;
    }
    glyphs_.assign(designGlyphs_.begin(), designGlyphs_.end());
    glyphs_.resize(keys_.size());
}

} // namespace quillet
