// The values in effect on the full-screen keyboard: one KeyValue per key of
// the map, in map order, for the current layer and shift state, with the
// pressed and latched bits of the keys. It is rebuilt from the map at every
// layer or shift change, and holds the rules by which Shift, Caps Lock and
// the layer keys latch and release:
// - Shift and a latched layer are one-shot: the next character releases
//   them; Caps Lock stays until it is tapped again.
// - Shift in effect is the Shift latch XOR the Caps Lock latch; a map
//   without either key never has shift in effect.
// - A layer key switches to its layer and latches; tapped again while
//   latched it returns to layer 0.
#pragma once

#include "tarn/KeyMap.h"
#include "tarn/KeyValue.h"

#include <cstdint>
#include <vector>

namespace tarn {

class KeyTable {
  public:
    static constexpr int32_t kNoKey = KeyMap::kNoKey;

    // Value L * 2 + S of each key; a key with fewer values gives value 1
    // when shifted and it has more than one, else value 0.
    void Rebuild(const KeyMap& map, int32_t layer, bool shift);
    // The values again after the map itself changed (a turn changes its
    // arrow codes), for the layer and shift state in effect; every key keeps
    // its pressed and latched bits, the active layer key its whole entry.
    void Refresh(const KeyMap& map);

    // The release of a tapped key (its pressed bit already cleared). Each
    // adds to `redraw` the keys whose look it changed to normal.
    void ToggleRelease(KeyMap& map, int32_t key);
    void LayerRelease(KeyMap& map, int32_t key, std::vector<int32_t>& redraw);
    void CharacterRelease(KeyMap& map, std::vector<int32_t>& redraw);

    bool ShiftInEffect(const KeyMap& map) const;
    bool IsLatched(int32_t key) const;
    int32_t ActiveLayerKey() const { return activeLayerKey_; }
    void ClearActiveLayerKey() { activeLayerKey_ = kNoKey; }

    const std::vector<KeyValue>& entries() const { return entries_; }
    KeyValue* Entry(int32_t key);
    const KeyValue* Entry(int32_t key) const;
    int32_t Count() const { return static_cast<int32_t>(entries_.size()); }

  private:
    // Clears the latch of every latched toggle and layer key but Caps Lock.
    void ReleaseLatches(const KeyMap& map, std::vector<int32_t>& redraw);

    std::vector<KeyValue> entries_;
    int32_t activeLayerKey_ = kNoKey;
};

} // namespace tarn
