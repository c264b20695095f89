// The host's fontconfig, loaded the first time the font catalog asks it for
// a face. A program whose fonts are all found otherwise (in the device's
// font folder, or among the kept font matches) never loads it or its XML
// parser, nor reads its configuration.
#pragma once

#include <fontconfig/fontconfig.h>

namespace platform {

struct FontconfigLibrary {
    // The initialised library; null when it cannot be loaded or initialised.
    static const FontconfigLibrary* Get();

    decltype(&::FcCharSetAddChar) CharSetAddChar;
    decltype(&::FcCharSetCreate) CharSetCreate;
    decltype(&::FcCharSetDestroy) CharSetDestroy;
    decltype(&::FcCharSetHasChar) CharSetHasChar;
    decltype(&::FcConfigGetCacheDirs) ConfigGetCacheDirs;
    decltype(&::FcConfigGetConfigDirs) ConfigGetConfigDirs;
    decltype(&::FcConfigGetConfigFiles) ConfigGetConfigFiles;
    decltype(&::FcConfigGetFontDirs) ConfigGetFontDirs;
    decltype(&::FcConfigSubstitute) ConfigSubstitute;
    decltype(&::FcDefaultSubstitute) DefaultSubstitute;
    decltype(&::FcFini) Fini;
    decltype(&::FcFontMatch) FontMatch;
    decltype(&::FcInit) Init;
    decltype(&::FcPatternAddBool) PatternAddBool;
    decltype(&::FcPatternAddCharSet) PatternAddCharSet;
    decltype(&::FcPatternAddInteger) PatternAddInteger;
    decltype(&::FcPatternAddString) PatternAddString;
    decltype(&::FcPatternCreate) PatternCreate;
    decltype(&::FcPatternDestroy) PatternDestroy;
    decltype(&::FcPatternGetCharSet) PatternGetCharSet;
    decltype(&::FcPatternGetInteger) PatternGetInteger;
    decltype(&::FcPatternGetString) PatternGetString;
    decltype(&::FcStrListDone) StrListDone;
    decltype(&::FcStrListNext) StrListNext;
    decltype(&::FcWeightFromOpenType) WeightFromOpenType;
};

} // namespace platform
