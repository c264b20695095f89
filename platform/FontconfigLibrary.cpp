/*
 * Binds fontconfig at run time through dlopen and hands out its functions as one table of
 * pointers. The table is all or nothing: a missing library, a missing symbol or a failed
 * initialisation gives null instead. Get runs Load on its first call and keeps the outcome, so a
 * failure is not tried again in the same process.
 */
#include "platform/FontconfigLibrary.h"

#include <cstdlib>
#include <dlfcn.h>
#include <optional>
#include <type_traits>

namespace platform {

namespace {

std::optional<FontconfigLibrary> Load() {
    void* handle = ::dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        return std::nullopt;
    }
    bool complete = true;
    // Each pointer takes its type from the member it is stored in, so the cast follows the
    // declarations in fontconfig's header. The flag is sticky: one symbol not found leaves it
    // false whatever comes after.
    auto find = [&](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(::dlsym(handle, name));
        complete = complete && function != nullptr;
    };
    FontconfigLibrary library{};
    find(library.CharSetAddChar, "FcCharSetAddChar");
    find(library.CharSetCreate, "FcCharSetCreate");
    find(library.CharSetDestroy, "FcCharSetDestroy");
    find(library.CharSetHasChar, "FcCharSetHasChar");
    find(library.ConfigGetCacheDirs, "FcConfigGetCacheDirs");
    find(library.ConfigGetConfigDirs, "FcConfigGetConfigDirs");
    find(library.ConfigGetConfigFiles, "FcConfigGetConfigFiles");
    find(library.ConfigGetFontDirs, "FcConfigGetFontDirs");
    find(library.ConfigSubstitute, "FcConfigSubstitute");
    find(library.DefaultSubstitute, "FcDefaultSubstitute");
    find(library.Fini, "FcFini");
    find(library.FontMatch, "FcFontMatch");
    find(library.Init, "FcInit");
    find(library.PatternAddBool, "FcPatternAddBool");
    find(library.PatternAddCharSet, "FcPatternAddCharSet");
    find(library.PatternAddInteger, "FcPatternAddInteger");
    find(library.PatternAddString, "FcPatternAddString");
    find(library.PatternCreate, "FcPatternCreate");
    find(library.PatternDestroy, "FcPatternDestroy");
    find(library.PatternGetCharSet, "FcPatternGetCharSet");
    find(library.PatternGetInteger, "FcPatternGetInteger");
    find(library.PatternGetString, "FcPatternGetString");
    find(library.StrListDone, "FcStrListDone");
    find(library.StrListNext, "FcStrListNext");
    find(library.WeightFromOpenType, "FcWeightFromOpenType");
    // The library stays loaded to the end: its configuration is given back
    // at exit (below), after which nothing may call it.
    if (!complete || !library.Init()) {
        // With a symbol missing, Init is not called, as its own pointer may be the null one.
        return std::nullopt;
    }
    return library;
}

} // namespace

const FontconfigLibrary* FontconfigLibrary::Get() {
    static const std::optional<FontconfigLibrary> library = [] {
        auto loaded = Load();
        // The handler reads the static without a capture. Objects built before the first Get are
        // destroyed after Fini has run, so their destructors must not use fontconfig.
        if (loaded) {
            // Fontconfig's configuration is process-wide; give it back at
            // exit so that leak checkers see a clean end.
            std::atexit([] { library->Fini(); });
        }
        return loaded;
    }();
    return library ? &*library : nullptr;
}

} // namespace platform
