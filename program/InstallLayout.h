// Where a program of the system finds the libraries and the data it needs:
// relative to its own file, so that an installed tree can be moved. The
// build folder has the installed layout too:
//
//     PREFIX/bin/PROGRAM
//     PREFIX/lib/quillet/     the device modules and the libraries they share
//     PREFIX/share/quillet/   the device's data and its package list
#pragma once

#include <filesystem>

namespace program {

struct InstallLayout {
    std::filesystem::path programs; // the system's other programs, beside this one
    std::filesystem::path libraries;
    std::filesystem::path data;
};

// The layout around the program file `program` (PREFIX/bin/PROGRAM).
InstallLayout InstallLayoutOf(const std::filesystem::path& program);

// The layout around the running program; empty paths when the system does
// not say where the program is.
InstallLayout RunningInstallLayout();

} // namespace program
