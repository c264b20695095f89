// The engine's 30 named variable records. Names are matched without regard
// to case; every record starts zeroed. `VVV` holds the last answer and
// `LIST` is the list that the statistics macros read.
#pragma once

#include "platform/Text.h"

#include <array>
#include <cstdint>
#include <vector>

namespace quillet::calc {

enum class VarKind : std::uint8_t { Real = 0, Matrix = 1, Complex = 2 };

struct VarSlot {
    VarKind kind = VarKind::Real;
    double real = 0.0;
    double imaginary = 0.0;
    std::uint16_t rows = 0;
    std::uint16_t columns = 0;
    std::vector<double> data; // rows x columns values, matrix kind only

    void Clear() { *this = VarSlot{}; }
};

class VarTable {
  public:
    static constexpr int kSlotCount = 30;
    static const std::array<const char*, kSlotCount> kNames;

    // The record named `name` (any case), or null for an unknown name.
    VarSlot* Find(platform::TextView name);
    VarSlot& Answer() { return slots_[0]; }
    VarSlot& List() { return slots_[kSlotCount - 1]; }

    static bool IsName(platform::TextView name);
    void Clear();

  private:
    static int IndexOf(platform::TextView name);

    std::array<VarSlot, kSlotCount> slots_{};
};

} // namespace quillet::calc
