// The library's two exports, with C linkage; the version script keeps
// every other symbol local.
#include "tarn_engine/TextBridge.h"

#include <cstdint>

extern "C" int32_t SendText() {
    return tarn_engine::SendText();
}

extern "C" int32_t GetSelText() {
    return tarn_engine::GetSelText();
}
