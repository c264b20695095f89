// Key map files: any bytes, then hit tests and every turn and its inverse,
// which must give the rectangles back.
#include "tarn/KeyMap.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tarn::KeyMap map;
    map.Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (map.KeyCount() > tarn::KeyMap::kMaxKeys) {
        std::abort();
    }
    for (int32_t y = -1; y < 330; y += 47) {
        for (int32_t x = -1; x < 250; x += 31) {
            map.KeyAtPoint({x, y});
        }
    }
    const tarn::KeyRect editor = map.EditorRect();
    map.Turn(1, 320, 240);
    map.Turn(3, 240, 320);
    map.Turn(2, 240, 320);
    map.Turn(2, 240, 320);
    if (!(map.EditorRect() == editor)) {
        std::abort();
    }
    return 0;
}
