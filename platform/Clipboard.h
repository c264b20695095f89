// Placeholder: to be written.
#pragma once

#include "platform/Forward.h"

namespace platform {

class Clipboard {
public:
    explicit Clipboard(Device& device) : device_(device) {}

private:
    [[maybe_unused]] Device& device_;
};

} // namespace platform
