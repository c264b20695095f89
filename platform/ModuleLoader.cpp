/*
 * Gives out counted handles for loadable modules, which are either symbol tables registered in
 * memory or host libraries opened with dlopen. Load turns a device path into an identity, and
 * loads with the same identity share one entry in modules_; Symbol and Free then work through the
 * handle. Failures of Load and Symbol leave their reason in error_, which a later success does not
 * clear.
 */
#include "platform/ModuleLoader.h"

#include "platform/Device.h"
#include "platform/FileSystem.h"

#include <dlfcn.h>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <vector>

namespace platform {

namespace {

constexpr size_t kMaxNameLength = 260;

bool HasFolder(TextView path) {
    return path.find_first_of(u"\\/") != TextView::npos;
}

} // namespace

ModuleLoader::ModuleLoader(Device& device) : device_(device) {}

ModuleLoader::~ModuleLoader() = default;

// Folds the case, turns each run of slashes into one backslash and makes sure that one stands in
// front, so windows//a.dll and \Windows\a.dll get the same key. The prefix keeps these keys apart
// from host paths in Module::identity.
std::string ModuleLoader::BuiltInKey(TextView devicePath) const {
    Text folded;
    bool lastWasSeparator = false;
    for (char16_t c : devicePath) {
        bool separator = c == u'\\' || c == u'/';
        if (separator && lastWasSeparator) {
            continue;
        }
        folded.push_back(separator ? u'\\' : FoldCase(c));
        lastWasSeparator = separator;
    }
    if (folded.empty() || folded.front() != u'\\') {
        folded.insert(folded.begin(), u'\\');
    }
    return "builtin:" + ToUtf8(folded);
}

void ModuleLoader::RegisterBuiltIn(TextView devicePath, SymbolTable symbols) {
    if (devicePath.empty() || devicePath.size() > kMaxNameLength) {
        return;
    }
    // Assigning into an existing entry keeps the table's address, so the pointer in a loaded
    // Module stays valid and sees the new symbols.
    builtIns_[BuiltInKey(devicePath)] = std::move(symbols);
}

bool ModuleLoader::IsBuiltIn(TextView devicePath) const {
    return builtIns_.contains(BuiltInKey(devicePath));
}

ModuleHandle ModuleLoader::Load(TextView devicePath) {
    if (devicePath.empty() || devicePath.size() > kMaxNameLength) {
        error_ = "bad module name";
        return 0;
    }
    std::vector<Text> candidates;
    if (HasFolder(devicePath)) {
        candidates.emplace_back(devicePath);
    } else {
        candidates.push_back(u"\\Windows\\" + Text(devicePath));
        candidates.push_back(u"\\" + Text(devicePath));
    }
    for (const Text& candidate : candidates) {
        std::string identity;
        const SymbolTable* symbols = nullptr;
        std::optional<std::filesystem::path> host;
        auto builtIn = builtIns_.find(BuiltInKey(candidate));
        // A built-in wins over a file of the same path, and the host file is then not looked up.
        if (builtIn != builtIns_.end()) {
            identity = builtIn->first;
            symbols = &builtIn->second;
        } else {
            host = device_.files().HostPath(candidate);
            struct stat info {};
            // lstat does not follow a link, so a link counts as no module and the next candidate
            // is tried.
            if (!host || ::lstat(host->c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
                continue;
            }
            identity = host->string();
        }
        for (auto& [handle, module] : modules_) {
            if (module.identity == identity) {
                ++module.count;
                return handle;
            }
        }
        Module module{candidate, identity, nullptr, symbols, 1};
        if (host) {
            dlerror();
            module.library = ::dlopen(host->c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!module.library) {
                const char* reason = dlerror();
                error_ = reason ? reason : "cannot load the module";
                // A file that exists but cannot be loaded ends the search; a copy in the root is
                // not tried.
                return 0;
            }
        }
        // Matters once the counter wraps round: 0 means no handle, and a number still in use must
        // not be given out twice.
        while (nextHandle_ == 0 || modules_.contains(nextHandle_)) {
            ++nextHandle_;
        }
        ModuleHandle handle = nextHandle_++;
        modules_.emplace(handle, std::move(module));
        return handle;
    }
    error_ = "module not found: " + ToUtf8(devicePath);
    return 0;
}

void* ModuleLoader::Symbol(ModuleHandle handle, std::string_view name) {
    auto it = modules_.find(handle);
    if (it == modules_.end() || name.empty()) {
        error_ = "unknown module or empty symbol name";
        return nullptr;
    }
    const Module& module = it->second;
    if (module.symbols) {
        auto symbol = module.symbols->find(name);
        if (symbol == module.symbols->end()) {
            error_ = "symbol not found: " + std::string(name);
            return nullptr;
        }
        return symbol->second;
    }
    dlerror();
    // The copy ends in a zero, which dlsym needs and a string_view does not promise.
    void* address = ::dlsym(module.library, std::string(name).c_str());
    if (!address) {
        const char* reason = dlerror();
        error_ = reason ? reason : "symbol not found: " + std::string(name);
    }
    return address;
}

bool ModuleLoader::Free(ModuleHandle handle) {
    auto it = modules_.find(handle);
    if (it == modules_.end()) {
        return false;
    }
    if (--it->second.count == 0) {
        if (it->second.library) {
            ::dlclose(it->second.library);
        }
        modules_.erase(it);
    }
    return true;
}

int32_t ModuleLoader::LoadCount(ModuleHandle handle) const {
    auto it = modules_.find(handle);
    return it == modules_.end() ? 0 : it->second.count;
}

Text ModuleLoader::PathOf(ModuleHandle handle) const {
    auto it = modules_.find(handle);
    return it == modules_.end() ? Text() : it->second.devicePath;
}

} // namespace platform
