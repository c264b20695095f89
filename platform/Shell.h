// Placeholder: to be written.
#pragma once

#include "platform/Forward.h"

namespace platform {

class Shell {
public:
    explicit Shell(Device& device) : device_(device) {}

private:
    [[maybe_unused]] Device& device_;
};

} // namespace platform
