// The registry's file form, a readable .reg text:
//
//     Windows Registry Editor Version 5.00
//
//     [HKEY_CURRENT_USER\Software\Norvane\Quillet]
//     "install_path"="\\Norvane Keyboard"
//     "Count"=dword:0000002a
//     @=hex:09,08,07
//     "Other"=hex(7):41,00,00,00,00,00
//
// Texts are UTF-8 with '\' and '"' escaped; values of other types than
// text, number and binary are kept as their bytes with their type number.
// Reading keeps every key and value it can make sense of; each line it
// cannot take is named in the problems, so that its caller can keep the
// file as it was before the file is written again.
#pragma once

#include "platform/Registry.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct RegistryFileContents {
    // One root key per name of RegistryFile::kRootNames, in that order.
    std::vector<std::shared_ptr<Registry::Node>> roots;
    // "line 12: ...", the first few; `problemCount` counts them all.
    std::vector<std::string> problems;
    size_t problemCount = 0;
};

class RegistryFile {
  public:
    static constexpr TextView kRootNames[] = {u"HKEY_CLASSES_ROOT", u"HKEY_CURRENT_USER",
                                              u"HKEY_LOCAL_MACHINE"};
    // Keys below this many levels are refused by the registry's calls and
    // by reading.
    static constexpr size_t kMaxDepth = 512;

    static RegistryFileContents Read(std::string_view text);
    static std::string Write(const std::vector<std::shared_ptr<Registry::Node>>& roots);
};

} // namespace platform
