/*
 * Loads the SDL module from the running program's library folder and keeps the outcome until the
 * process ends. LoadSdlModule fills a function-local static from Load, so the load runs once even
 * when threads race, and a failure is remembered, not retried.
 */
#include "device/SdlModuleLoader.h"

#include "program/InstallLayout.h"

#include <dlfcn.h>
#include <filesystem>
#include <system_error>

namespace device {

namespace {

struct Loaded {
    const SdlModule* module = nullptr;
    std::string error;
};

Loaded Load() {
    Loaded loaded;
    const std::filesystem::path libraries = program::RunningInstallLayout().libraries;
    if (libraries.empty()) {
        loaded.error = "the program's folder is unknown";
        return loaded;
    }
    const std::filesystem::path file = libraries / kSdlModuleFile;
    // Never closed: the window and the audio player it makes live until the
    // program ends.
    void* library = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        // dlerror clears its message when read, so it is called once and the result kept.
        const char* reason = ::dlerror();
        loaded.error = reason ? reason : "cannot load " + file.string();
        return loaded;
    }
    using Entry = const SdlModule* (*)();
    auto entry = reinterpret_cast<Entry>(::dlsym(library, kSdlModuleEntry));
    // An entry that returns null counts as missing, so a result without a module carries an error.
    if (!entry || !entry()) {
        loaded.error = file.string() + " has no " + kSdlModuleEntry;
        return loaded;
    }
    loaded.module = entry();
    return loaded;
}

} // namespace

const SdlModule* LoadSdlModule(std::string& error) {
    static const Loaded loaded = Load();
    if (!loaded.module) {
        error = loaded.error;
    }
    return loaded.module;
}

} // namespace device
