#include "quillet/calc/VarTable.h"

namespace quillet::calc {

const std::array<const char*, VarTable::kSlotCount> VarTable::kNames = {
    "VVV", "VRE", "VA", "VB", "VC", "VD", "VE", "VF", "VG", "VH", "VI", "VJ", "VK", "VL",   "VM",
    "VN",  "VO",  "VP", "VQ", "VR", "VS", "VT", "VU", "VV", "VX", "VY", "VZ", "VW", "VLRE", "LIST"};

int VarTable::IndexOf(platform::TextView name) {
    for (int index = 0; index < kSlotCount; ++index) {
        const char* candidate = kNames[index];
        std::size_t length = 0;
        while (candidate[length] != '\0') {
            ++length;
        }
        if (length != name.size()) {
            continue;
        }
        bool same = true;
        for (std::size_t position = 0; position < length && same; ++position) {
            char16_t c = name[position];
            if (c >= u'a' && c <= u'z') {
                c = static_cast<char16_t>(c - u'a' + u'A');
            }
            same = c == static_cast<char16_t>(candidate[position]);
        }
        if (same) {
            return index;
        }
    }
    return -1;
}

VarSlot* VarTable::Find(platform::TextView name) {
    int index = IndexOf(name);
    return index < 0 ? nullptr : &slots_[index];
}

bool VarTable::IsName(platform::TextView name) {
    return IndexOf(name) >= 0;
}

void VarTable::Clear() {
    for (VarSlot& slot : slots_) {
        slot.Clear();
    }
}

} // namespace quillet::calc
