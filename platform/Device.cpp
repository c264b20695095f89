/*
 * Builds the subsystems in a fixed order over a host folder and tears them down again, making
 * itself the current device during both. Each subsystem gets a reference to the device, so it can
 * reach the ones created before it, while later ones are still null. A finished device is not
 * current until MakeCurrent is called.
 */
#include "platform/Device.h"

#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/EventLoop.h"
#include "platform/FileSystem.h"
#include "platform/FontCatalog.h"
#include "platform/MessageBoxes.h"
#include "platform/ModuleLoader.h"
#include "platform/Registry.h"
#include "platform/Screen.h"
#include "platform/Shell.h"
#include "platform/Sounds.h"
#include "platform/WindowManager.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <system_error>

namespace platform {

namespace {

// A plain pointer that owns nothing; the destructor keeps it from dangling.
Device* g_current = nullptr;

std::filesystem::path MakeTemporaryRoot() {
    std::random_device seed;
    std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path candidate = base / ("quillet-device-" + std::to_string(seed()));
        std::error_code error;
        // Returns true only for a newly made folder, so an existing one is never taken over and
        // later deleted. A name clash or an error leads to another try, up to 100.
        if (std::filesystem::create_directory(candidate, error)) {
            return candidate;
        }
    }
    std::fprintf(stderr, "platform: cannot create a temporary device root\n");
    std::abort();
}

} // namespace

Device::Device(DeviceConfig config) : config_(std::move(config)) {
    if (config_.root.empty()) {
        root_ = MakeTemporaryRoot();
        ownsRoot_ = true;
    } else {
        std::error_code error;
        std::filesystem::create_directories(config_.root, error);
        // Resolves links and relative parts; if that fails, the path is used as configured.
        root_ = std::filesystem::weakly_canonical(config_.root, error);
        if (error) {
            root_ = config_.root;
        }
    }
    Device* previous = g_current;
    g_current = this; // the subsystems may look at the device while they start
    clock_ = std::make_unique<Clock>(*this);
    files_ = std::make_unique<FileSystem>(*this);
    registry_ = std::make_unique<Registry>(*this);
    screen_ = std::make_unique<Screen>(*this);
    loop_ = std::make_unique<EventLoop>(*this);
    windows_ = std::make_unique<WindowManager>(*this);
    fonts_ = std::make_unique<FontCatalog>(*this);
    clipboard_ = std::make_unique<Clipboard>(*this);
    boxes_ = std::make_unique<MessageBoxes>(*this);
    sounds_ = std::make_unique<Sounds>(*this);
    modules_ = std::make_unique<ModuleLoader>(*this);
    shell_ = std::make_unique<Shell>(*this);
    // Puts back whichever device was current before, so constructing a second one does not
    // displace it.
    g_current = previous;
}

Device::~Device() {
    Device* previous = g_current;
    g_current = this;
    // Windows first: their destruction handlers may still use the rest,
    // the window manager included.
    windows_->DestroyAll();
    // Each reset leaves its accessor without an object, so a subsystem's destructor may use only
    // those reset further down. The order reverses construction except that the window manager
    // goes before the module loader.
    shell_.reset();
    windows_.reset();
    modules_.reset();
    sounds_.reset();
    boxes_.reset();
    clipboard_.reset();
    fonts_.reset();
    loop_.reset();
    screen_.reset();
    registry_.reset();
    files_.reset();
    clock_.reset();
    // Another device that was current stays so; if it was this one, none is.
    g_current = previous == this ? nullptr : previous;
    // A folder named in the configuration is left on disk; only a temporary one is removed, and
    // errors doing so are ignored.
    if (ownsRoot_) {
        std::error_code error;
        std::filesystem::remove_all(root_, error);
    }
}

Device& Device::Current() {
    if (!g_current) {
        std::fprintf(stderr, "platform: no device is current\n");
        std::abort();
    }
    return *g_current;
}

Device* Device::CurrentOrNull() {
    return g_current;
}

void Device::MakeCurrent() {
    g_current = this;
}

} // namespace platform
