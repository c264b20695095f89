/*
 * Reads a keyboard layout from text into keys with rectangles and values, and finds the key under
 * a point. Load hands the file's bytes to Parse, which takes two single rectangle lines and then
 * pairs of lines, rectangles first and values second. Turn and ClipTo change the stored rectangles
 * in place, so each call works on the result of the one before. KeyAtPoint searches the rectangles
 * as they then stand.
 */
#include "tarn/KeyMap.h"

#include "tarn/DeviceFile.h"
#include "tarn/Numbers.h"

#include <algorithm>
#include <optional>

namespace tarn {

using platform::Point;
using platform::Text;
using platform::TextView;

namespace {

// The tokens are views into line, whose text must outlive them; Parse therefore keeps valueLine in
// a variable.
std::vector<TextView> Tokens(TextView line) {
    std::vector<TextView> tokens;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsWhiteSpace(line[i])) {
            ++i;
        }
        const size_t start = i;
        while (i < line.size() && !IsWhiteSpace(line[i])) {
            ++i;
        }
        if (i > start) {
            tokens.push_back(line.substr(start, i - start));
        }
    }
    return tokens;
}

// Coordinates are kept to a range far beyond any screen, so that turning
// them never overflows.
constexpr int32_t kCoordinateLimit = 1 << 20;

std::vector<int32_t> Numbers(TextView line) {
    std::vector<int32_t> numbers;
    for (TextView token : Tokens(line)) {
        numbers.push_back(std::clamp(ReadDecimal(token), -kCoordinateLimit, kCoordinateLimit));
    }
    return numbers;
}

// Missing numbers count as 0: "10 20 30" gives left 10, top 20, right 30, bottom 0.
KeyRect RectFrom(const std::vector<int32_t>& numbers, size_t first) {
    auto at = [&](size_t i) { return i < numbers.size() ? numbers[i] : 0; };
    return {at(first), at(first + 1), at(first + 2), at(first + 3)};
}

// Both characters hexadecimal and not both zero.
std::optional<uint16_t> NonZeroHexPair(TextView pair) {
    if (!IsHexadecimalDigit(pair[0]) || !IsHexadecimalDigit(pair[1])) {
        return std::nullopt;
    }
    const auto code = static_cast<uint16_t>(ReadHexadecimal(pair));
    if (code == 0) {
        return std::nullopt;
    }
    return code;
}

} // namespace

bool KeyRect::Contains(Point point) const {
    const bool insideX = point.x >= left && point.x < right;
    const bool insideY = point.y >= top && point.y < bottom;
    if (insideX && insideY) {
        return true;
    }
    // The right and bottom edges count, but not the corners on them: for 0, 0, 10, 10 the points
    // (10, 5) and (5, 10) are inside, while (10, 0), (0, 10) and (10, 10) are not.
    if (point.x == right && point.y > top && point.y < bottom) {
        return true;
    }
    return point.y == bottom && point.x > left && point.x < right;
}

// The width and height are those of the screen turned to. With k 1 on 240 by 320, {10, 20, 50, 60}
// becomes {20, 269, 60, 309}: the subtraction reverses an axis, so opposite edges swap to keep
// left below right.
KeyRect KeyRect::Turned(int32_t k, int32_t width, int32_t height) const {
    switch (k) {
    case 1:
        return {top, height - 1 - right, bottom, height - 1 - left};
    case 2:
        return {width - 1 - right, height - 1 - bottom, width - 1 - left, height - 1 - top};
    case 3:
        return {width - 1 - bottom, left, width - 1 - top, right};
    default:
        return *this;
    }
}

KeyRect KeyRect::ClippedTo(int32_t width, int32_t height) const {
    // std::clamp needs a high bound not below the low one, so a size of 0 must not give -1.
    const int32_t maxX = std::max(width - 1, 0);
    const int32_t maxY = std::max(height - 1, 0);
    return {std::clamp(left, 0, maxX), std::clamp(top, 0, maxY), std::clamp(right, 0, maxX),
            std::clamp(bottom, 0, maxY)};
}

KeyValue KeyMap::DecodeToken(TextView token) {
    // "20003" is layer 3, "10041" the virtual key 0x41 and "0041" the character 0x41. "10000"
    // holds no valid code, so it falls through the tests and yields its first character, "1".
    if (token.size() == 5 && token.substr(0, 3) == u"200") {
        return {key_flag::Layer, static_cast<uint16_t>(ReadDecimal(token.substr(3)))};
    }
    if (token.size() == 5 && token.substr(0, 3) == u"100") {
        if (std::optional<uint16_t> code = NonZeroHexPair(token.substr(3))) {
            const bool toggle = *code == virtual_key::Shift || *code == virtual_key::CapsLock;
            return {toggle ? key_flag::VirtualKey | key_flag::Toggle : key_flag::VirtualKey, *code};
        }
    }
    if (token.size() == 5 && token.substr(0, 3) == u"101") {
        if (std::optional<uint16_t> code = NonZeroHexPair(token.substr(3))) {
            return {key_flag::Command, *code};
        }
    }
    if (token.size() == 4) {
        return {0, static_cast<uint16_t>(ReadHexadecimal(token))};
    }
    return {0, token.empty() ? char16_t{0} : token.front()};
}

uint16_t KeyMap::TurnedArrowCode(uint16_t code, int32_t k) {
    if (code < virtual_key::Left || code > virtual_key::Down || k < 1 || k > 3) {
        return code;
    }
    // The arrows are four consecutive codes, and a step below Left wraps round to Down. So k 1
    // makes Left into Down, in keeping with Turned, where a smaller x becomes a larger y.
    int32_t turned = code - k;
    if (turned < virtual_key::Left) {
        turned += 4;
    }
    return static_cast<uint16_t>(turned);
}

// The editor and page rectangles and path_ are kept; Parse replaces a rectangle only when its line
// has numbers.
void KeyMap::Clear() {
    keys_.clear();
    capsKeyIndex_ = kNoKey;
    shiftKeyIndex_ = kNoKey;
    currentLayer_ = 0;
}

bool KeyMap::Load(TextView path) {
    Clear();
    path_ = Text(path);
    std::optional<std::string> bytes = ReadDeviceFile(path, file_limit::KeyMap);
    if (!bytes) {
        return false;
    }
    Parse(*bytes);
    return true;
}

void KeyMap::Parse(std::string_view bytes) {
    Clear();
    ByteLineReader reader(bytes);
    for (KeyRect* rect : {&editorRect_, &pageRect_}) {
        const std::vector<int32_t> numbers = Numbers(reader.NextTrimmed());
        if (!numbers.empty()) {
            *rect = RectFrom(numbers, 0);
        }
    }
    while (!reader.AtEnd()) {
        const Text rectLine = reader.NextTrimmed();
        if (rectLine.empty()) {
            continue;
        }
        // Blank lines are skipped only where a rectangle line is expected. The line after one is
        // taken as its values even when blank, and the key is then dropped.
        const Text valueLine = reader.NextTrimmed();
        const std::vector<TextView> tokens = Tokens(valueLine);
        if (tokens.empty() || KeyCount() >= kMaxKeys) {
            continue;
        }
        MapKey key;
        const std::vector<int32_t> numbers = Numbers(rectLine);
        for (size_t i = 0; i < numbers.size(); i += 4) {
            key.rects.push_back(RectFrom(numbers, i));
        }
        for (TextView token : tokens) {
            const KeyValue value = DecodeToken(token);
            // The key is not stored yet, so KeyCount() is the index it will get. A later toggle
            // key of the same kind takes the place over.
            if ((value.flags & key_flag::Toggle) != 0) {
                (value.code == virtual_key::Shift ? shiftKeyIndex_ : capsKeyIndex_) = KeyCount();
            }
            key.values.push_back(value);
        }
        keys_.push_back(std::move(key));
    }
}

const MapKey* KeyMap::Key(int32_t index) const {
    if (index < 0 || index >= KeyCount()) {
        return nullptr;
    }
    return &keys_[static_cast<size_t>(index)];
}

// Where rectangles overlap or share an edge, the key that comes first in the file wins.
int32_t KeyMap::KeyAtPoint(Point point) const {
    for (int32_t i = 0; i < KeyCount(); ++i) {
        for (const KeyRect& rect : keys_[static_cast<size_t>(i)].rects) {
            if (rect.Contains(point)) {
                return i;
            }
        }
    }
    return kNoKey;
}

void KeyMap::ClipTo(int32_t screenWidth, int32_t screenHeight) {
    editorRect_ = editorRect_.ClippedTo(screenWidth, screenHeight);
    pageRect_ = pageRect_.ClippedTo(screenWidth, screenHeight);
    for (MapKey& key : keys_) {
        for (KeyRect& rect : key.rects) {
            rect = rect.ClippedTo(screenWidth, screenHeight);
        }
    }
}

// A rectangle that ClipTo moved in from beyond the screen has shrunk to no width or no height and
// fails here.
bool KeyMap::HasUsableEditor() const {
    return editorRect_.right > editorRect_.left && editorRect_.bottom > editorRect_.top;
}

void KeyMap::Turn(int32_t k, int32_t screenWidth, int32_t screenHeight) {
    if (k < 1 || k > 3) {
        return;
    }
    editorRect_ = editorRect_.Turned(k, screenWidth, screenHeight);
    pageRect_ = pageRect_.Turned(k, screenWidth, screenHeight);
    for (MapKey& key : keys_) {
        for (KeyRect& rect : key.rects) {
            rect = rect.Turned(k, screenWidth, screenHeight);
        }
        if (key.values.empty()) {
            continue;
        }
        // Only the first value's arrow is turned; arrow codes among the key's later values stay as
        // the file gave them.
        KeyValue& first = key.values.front();
        if ((first.flags & key_flag::VirtualKey) != 0) {
            first.code = TurnedArrowCode(first.code, k);
        }
    }
}

} // namespace tarn
