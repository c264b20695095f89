/*
 * Maps variable names, in either letter case, to fixed slots held by the table. Find and IsName
 * both go through IndexOf, which looks the name up in a packed table built once.
 */
#include "quillet/calc/VarTable.h"

#include "quillet/calc/PackedName.h"

#include <cstddef>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace quillet::calc {

// The position of a name is the index of its slot, so VVV is slot 0 and VA is slot 2.
const std::array<const char*, VarTable::kSlotCount> VarTable::kNames = {
    "VVV", "VRE", "VA", "VB", "VC", "VD", "VE", "VF", "VG", "VH", "VI", "VJ", "VK", "VL",   "VM",
    "VN",  "VO",  "VP", "VQ", "VR", "VS", "VT", "VU", "VV", "VX", "VY", "VZ", "VW", "VLRE", "LIST"};

int VarTable::IndexOf(platform::TextView name) {
    // The temporary texts need to live only while the table is built, since it stores packed keys
    // and not views.
    static const PackedNameTable<int> indices = [] {
        std::vector<std::pair<platform::Text, int>> entries;
        for (int index = 0; index < kSlotCount; ++index) {
            const char* candidate = kNames[index];
            entries.emplace_back(
                platform::Text(candidate, candidate + std::char_traits<char>::length(candidate)), index);
        }
        return PackedNameTable<int>(
            entries, [](const auto& entry) { return platform::TextView(entry.first); },
            [](const auto& entry) { return entry.second; });
    }();
    // The names are upper case; longer texts than a packed name match none.
    char16_t upper[8];
    // Guards the fixed buffer below against overrun.
    if (name.size() > std::size(upper)) {
        return -1;
    }
    for (std::size_t position = 0; position < name.size(); ++position) {
        const char16_t c = name[position];
        // Folds ASCII letters alone; other characters pass unchanged.
        upper[position] = c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
    }
    const int* index = indices.Find(platform::TextView(upper, name.size()));
    return index != nullptr ? *index : -1;
}

VarSlot* VarTable::Find(platform::TextView name) {
    int index = IndexOf(name);
    // The pointer refers into this table and must not outlive it.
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
