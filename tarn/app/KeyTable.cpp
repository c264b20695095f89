/*
 * Keeps a working copy of each key's value for one layer and shift state, and updates it when a
 * key is released. Rebuild overwrites all entries from the map, so its callers read the latches
 * beforehand and put back the ones that must survive. The latches live only in these entries,
 * while the current layer is kept in the map. LayerRelease and CharacterRelease change that layer
 * and activeLayerKey_ together.
 */
#include "tarn/app/KeyTable.h"

namespace tarn {

void KeyTable::Rebuild(const KeyMap& map, int32_t layer, bool shift) {
    entries_.clear();
    const int32_t s = shift ? 1 : 0;
    for (const MapKey& key : map.keys()) {
        const auto n = static_cast<int32_t>(key.values.size());
        if (n == 0) {
            // A key without values still takes an entry, so that positions here match the map's
            // key indexes.
            entries_.push_back({});
            continue;
        }
        int32_t index = layer * 2 + s;
        // Layer 1 with shift asks for value 3: a key with two values gives value 1 instead, and a
        // key with one gives value 0. Layer 2 without shift asks for value 4, and both give value
        // 0.
        if (index > n - 1) {
            index = (s == 1 && n != 1) ? 1 : 0;
        }
        entries_.push_back(key.values[index]);
    }
}

void KeyTable::Refresh(const KeyMap& map) {
    const std::vector<KeyValue> before = entries_;
    // The shift state is worked out from the old entries before Rebuild replaces them.
    Rebuild(map, map.CurrentLayer(), ShiftInEffect(map));
    for (size_t key = 0; key < entries_.size() && key < before.size(); ++key) {
        if (static_cast<int32_t>(key) == activeLayerKey_) {
            entries_[key] = before[key];
        } else {
            entries_[key].flags |= before[key].flags & (key_flag::Pressed | key_flag::Latched);
        }
    }
}

KeyValue* KeyTable::Entry(int32_t key) {
    return key >= 0 && key < Count() ? &entries_[key] : nullptr;
}

const KeyValue* KeyTable::Entry(int32_t key) const {
    return key >= 0 && key < Count() ? &entries_[key] : nullptr;
}

bool KeyTable::IsLatched(int32_t key) const {
    const KeyValue* entry = Entry(key);
    return entry && (entry->flags & key_flag::Latched);
}

bool KeyTable::ShiftInEffect(const KeyMap& map) const {
    // With both latched the two cancel out, so Shift under Caps Lock gives the unshifted values.
    return IsLatched(map.ShiftKeyIndex()) != IsLatched(map.CapsKeyIndex());
}

void KeyTable::ReleaseLatches(const KeyMap& map, std::vector<int32_t>& redraw) {
    for (int32_t key = 0; key < Count(); ++key) {
        KeyValue& entry = entries_[key];
        if (key == map.CapsKeyIndex()) {
            continue;
        }
        if ((entry.flags & (key_flag::Toggle | key_flag::Layer)) && (entry.flags & key_flag::Latched)) {
            entry.flags &= ~(key_flag::Latched | key_flag::Pressed);
            redraw.push_back(key);
        }
    }
}

void KeyTable::ToggleRelease(KeyMap& map, int32_t key) {
    KeyValue* entry = Entry(key);
    if (!entry) {
        return;
    }
    if (entry->flags & key_flag::Latched) {
        entry->flags &= ~(key_flag::Latched | key_flag::Pressed);
    } else {
        entry->flags = (entry->flags | key_flag::Latched) & ~key_flag::Pressed;
    }
    // Read after the flip above, so the tapped key's new latch counts, and before Rebuild, which
    // drops the latches. The flags below are copied at this point for the same reason.
    const bool shift = ShiftInEffect(map);
    auto flagsOf = [this](int32_t index) {
        const KeyValue* saved = Entry(index);
        return saved ? saved->flags : 0u;
    };
    const uint32_t shiftFlags = flagsOf(map.ShiftKeyIndex());
    const uint32_t capsFlags = flagsOf(map.CapsKeyIndex());
    const uint32_t layerFlags = flagsOf(activeLayerKey_);
    const KeyValue* layerEntry = Entry(activeLayerKey_);
    const uint16_t layerCode = layerEntry ? layerEntry->code : 0;

    Rebuild(map, map.CurrentLayer(), shift);

    if (KeyValue* shiftEntry = Entry(map.ShiftKeyIndex())) {
        shiftEntry->flags = shiftFlags;
    }
    if (KeyValue* capsEntry = Entry(map.CapsKeyIndex())) {
        capsEntry->flags = capsFlags;
    }
    if (KeyValue* layer = Entry(activeLayerKey_)) {
        layer->flags = layerFlags;
        layer->code = layerCode;
    }
}

void KeyTable::LayerRelease(KeyMap& map, int32_t key, std::vector<int32_t>& redraw) {
    KeyValue* entry = Entry(key);
    if (!entry) {
        return;
    }
    // Saved first because ReleaseLatches also clears the tapped key when it is latched, and the
    // old latch decides between entering and leaving the layer.
    const uint32_t flags = entry->flags;
    const uint16_t code = entry->code;
    ReleaseLatches(map, redraw);
    entries_[key].flags = flags;
    const bool wasLatched = flags & key_flag::Latched;
    if (!wasLatched) {
        map.SetCurrentLayer(code);
        activeLayerKey_ = key;
    } else {
        map.SetCurrentLayer(0);
        activeLayerKey_ = kNoKey;
    }
    // Caps Lock alone decides the shift state here, as a latched Shift has just been released.
    const bool caps = IsLatched(map.CapsKeyIndex());
    Rebuild(map, map.CurrentLayer(), caps);
    KeyValue& rebuilt = entries_[key];
    if (!wasLatched) {
        rebuilt.flags = flags | key_flag::Latched;
        rebuilt.code = code;
    } else {
        // The code is left as Rebuild took it from layer 0, ready for the key's next tap.
        rebuilt.flags = flags & ~key_flag::Latched;
    }
    // Without its latch put back, the table would show shifted values while ShiftInEffect said
    // false.
    if (caps) {
        if (KeyValue* capsEntry = Entry(map.CapsKeyIndex())) {
            capsEntry->flags |= key_flag::Latched;
        }
    }
}

void KeyTable::CharacterRelease(KeyMap& map, std::vector<int32_t>& redraw) {
    // Taken before the latches go; caps is taken after, so the two differ when a one-shot Shift
    // was in effect. With both keys latched, shift is false and caps true, and the rebuild brings
    // the capitals back. Plain typing on layer 0 finds them equal and skips the rebuild.
    const bool shift = ShiftInEffect(map);
    ReleaseLatches(map, redraw);
    const bool caps = IsLatched(map.CapsKeyIndex());
    if (map.CurrentLayer() != 0 || shift != caps) {
        map.SetCurrentLayer(0);
        activeLayerKey_ = kNoKey;
        Rebuild(map, 0, caps);
        if (caps) {
            if (KeyValue* capsEntry = Entry(map.CapsKeyIndex())) {
                capsEntry->flags |= key_flag::Latched;
            }
        }
    }
}

} // namespace tarn
