// Loading device libraries and programs. A device module is a host shared
// library copied into the device file system under its device name
// ("\windows\Quillet.dll"); Load opens the host file behind that name with
// dlopen. A name without a folder is looked for in "\Windows" and then in
// the root, as the device does. Loading the same file again gives the same
// handle and counts up; Free counts down and unloads at zero.
//
// Built-in modules stand for a file with a table of symbols, so tests and
// the handheld's own programs need no shared library file.
//
// Modules still loaded when the device goes away stay mapped: code of theirs
// may still be referenced by work the event loop has not dropped yet.
#pragma once

#include "platform/Forward.h"
#include "platform/Text.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace platform {

using ModuleHandle = uint32_t; // 0 means none

class ModuleLoader {
  public:
    using SymbolTable = std::map<std::string, void*, std::less<>>;

    explicit ModuleLoader(Device& device);
    ~ModuleLoader();
    ModuleLoader(const ModuleLoader&) = delete;
    ModuleLoader& operator=(const ModuleLoader&) = delete;

    // 0 on failure; ErrorText() then says why.
    ModuleHandle Load(TextView devicePath);
    // nullptr for an unknown handle or a missing symbol.
    void* Symbol(ModuleHandle handle, std::string_view name);
    // False for an unknown handle.
    bool Free(ModuleHandle handle);

    // The load count of a handle; 0 when it is not loaded.
    int32_t LoadCount(ModuleHandle handle) const;
    // The device path that a handle was loaded from.
    Text PathOf(ModuleHandle handle) const;

    // A module found under `devicePath` (any case, either slash) without a
    // file. Registering a path again replaces its table.
    void RegisterBuiltIn(TextView devicePath, SymbolTable symbols);
    bool IsBuiltIn(TextView devicePath) const;

    const std::string& ErrorText() const { return error_; }

  private:
    struct Module {
        Text devicePath;
        std::string identity; // host path, or "builtin:" and the folded device path
        void* library = nullptr;
        const SymbolTable* symbols = nullptr;
        int32_t count = 0;
    };

    std::string BuiltInKey(TextView devicePath) const;

    Device& device_;
    std::map<ModuleHandle, Module> modules_;
    std::map<std::string, SymbolTable> builtIns_;
    ModuleHandle nextHandle_ = 1;
    std::string error_;
};

} // namespace platform
