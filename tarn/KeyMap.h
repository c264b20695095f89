// The key map of a full-screen keyboard skin: where the keys lie on the
// screen picture and what each types in every layer and shift state.
//
// The file is single-byte text, lines of at most 255 bytes, trimmed. Line 1
// holds the editor rectangle and line 2 the page rectangle (left top right
// bottom, blank-separated decimals). Then, skipping empty lines, each key is
// a rectangle line (every group of four numbers one rectangle, a missing
// number 0) and a value line of blank-separated tokens, one per layer and
// shift state: value L * 2 + S is layer L, shifted when S is 1.
//
// Tokens: "200nn" a switch to layer nn (decimal); "100hh" virtual key hh
// and "101hh" command hh (hexadecimal, not zero); four characters a UTF-16
// code in hexadecimal; anything else its first character.
//
// Rectangles include their right and bottom edges. A map holds at most 128
// keys; further keys are dropped, as are keys without a value line or with
// an empty one.
#pragma once

#include "platform/Geometry.h"
#include "platform/Text.h"
#include "tarn/KeyValue.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace tarn {

// Left, top, right and bottom, right and bottom inside the key.
struct KeyRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    // Inside in the half-open sense, or on the right edge strictly between
    // top and bottom, or on the bottom edge strictly between left and right
    // (so the bottom-right corner is outside).
    bool Contains(platform::Point point) const;
    // The rectangle turned k quarter turns on a screen of width by height.
    KeyRect Turned(int32_t k, int32_t width, int32_t height) const;
    // Every edge moved inside a screen of width by height.
    KeyRect ClippedTo(int32_t width, int32_t height) const;
    // The pixels it covers as a window rectangle (right and bottom outside).
    platform::Rect Covered() const { return {left, top, right + 1, bottom + 1}; }
    friend bool operator==(const KeyRect&, const KeyRect&) = default;
};

struct MapKey {
    std::vector<KeyValue> values;
    std::vector<KeyRect> rects;
};

class KeyMap {
  public:
    static constexpr int32_t kMaxKeys = 128;
    static constexpr int32_t kNoKey = -1;

    // Reads the device file. False when it cannot be opened (the map is
    // empty then); true when it was read to its end.
    bool Load(platform::TextView path);
    // The same over the file's bytes.
    void Parse(std::string_view bytes);

    // The first key one of whose rectangles contains the point, or kNoKey.
    int32_t KeyAtPoint(platform::Point point) const;
    // Moves every rectangle (keys, editor, page) inside a screen of width by
    // height, as the map stands before any turn, so that no window or
    // bitmap made from it is larger than the screen.
    void ClipTo(int32_t screenWidth, int32_t screenHeight);
    // An editor rectangle at least one pixel wider and taller than its
    // corner, as a clipped map has it only when it overlaps the screen.
    bool HasUsableEditor() const;
    // Turns every rectangle (keys, editor, page) by k quarter turns (1, 2 or
    // 3) on a screen of width by height, and the arrow codes of the keys'
    // first values with them.
    void Turn(int32_t k, int32_t screenWidth, int32_t screenHeight);

    static KeyValue DecodeToken(platform::TextView token);
    // An arrow's virtual-key code after k quarter turns: code - k, wrapped
    // within left, up, right, down (so a left arrow turns into a down
    // arrow). Other codes stay.
    static uint16_t TurnedArrowCode(uint16_t code, int32_t k);

    const platform::Text& path() const { return path_; }
    int32_t KeyCount() const { return static_cast<int32_t>(keys_.size()); }
    const std::vector<MapKey>& keys() const { return keys_; }
    const MapKey* Key(int32_t index) const;
    int32_t CapsKeyIndex() const { return capsKeyIndex_; }
    int32_t ShiftKeyIndex() const { return shiftKeyIndex_; }
    int32_t CurrentLayer() const { return currentLayer_; }
    void SetCurrentLayer(int32_t layer) { currentLayer_ = layer; }
    const KeyRect& EditorRect() const { return editorRect_; }
    const KeyRect& PageRect() const { return pageRect_; }

  private:
    void Clear();

    platform::Text path_;
    std::vector<MapKey> keys_;
    int32_t capsKeyIndex_ = kNoKey;
    int32_t shiftKeyIndex_ = kNoKey;
    int32_t currentLayer_ = 0;
    KeyRect editorRect_;
    KeyRect pageRect_;
};

} // namespace tarn
