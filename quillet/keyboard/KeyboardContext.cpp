#include "quillet/keyboard/KeyboardContext.h"

#include "skin/ModuleValues.h"

#include <algorithm>
#include <cmath>

namespace quillet {

KeyboardContext& Keyboard() {
    static KeyboardContext context;
    return context;
}

void ResetKeyboardContext() {
    Keyboard() = KeyboardContext{};
}

int32_t DisplayScale() {
    return skin::Module().DisplayScale;
}

double DisplayFactor() {
    const double factor = Keyboard().Factor;
    return factor > 0 ? factor : static_cast<double>(DisplayScale());
}

void SetDisplayFactor(double factor) {
    Keyboard().Factor = factor > 0 ? factor : 0;
    skin::Module().PictureFactor = Keyboard().Factor;
}

int32_t Scaled(int32_t design) {
    return static_cast<int32_t>(std::lround(static_cast<double>(design) * DisplayFactor()));
}

platform::Rect Scaled(const platform::Rect& design) {
    return {Scaled(design.left), Scaled(design.top), Scaled(design.right), Scaled(design.bottom)};
}

int32_t ScaledLine() {
    return std::max(1, Scaled(1));
}

} // namespace quillet
