#include "program/InstallLayout.h"

#include <system_error>

namespace program {

InstallLayout InstallLayoutOf(const std::filesystem::path& program) {
    const std::filesystem::path prefix = program.parent_path().parent_path();
    return {program.parent_path(), prefix / "lib" / "quillet", prefix / "share" / "quillet"};
}

InstallLayout RunningInstallLayout() {
    std::error_code failure;
    // The program's own file, links resolved, wherever it was started from.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failure);
    if (failure) {
        return {};
    }
    return InstallLayoutOf(program);
}

} // namespace program
