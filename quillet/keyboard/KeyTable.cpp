/*
 * Copies the design into records that can be written, and keeps a view of the design for
 * RestoreStates, so the design's storage must outlive the table.
 */
#include "quillet/keyboard/KeyTable.h"

namespace quillet {

KeyTable::KeyTable(std::span<const KeyRecord> design)
    : design_(design), keys_(design.begin(), design.end()) {}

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
        // The rectangle is carried over because the design's is never doubled: a key from 37 to 54
        // must stay at 74 to 108.
        KeyRecord restored = design_[i];
        restored.left = keys_[i].left;
        restored.top = keys_[i].top;
        restored.right = keys_[i].right;
        restored.bottom = keys_[i].bottom;
        keys_[i] = restored;
    }
}

} // namespace quillet
