#include "quillet/keyboard/KeyboardContext.h"

#include "skin/ModuleValues.h"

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

} // namespace quillet
