// The system's layouts written as language files and read back by the
// keyboard's own reader: the characters on the keys are the ones the
// layouts' XKB definitions give at those places.
#include "LanguageFileWriter.h"
#include "LayoutCatalog.h"
#include "XkbLayoutReader.h"
#include "quillet/keyboard/LanguageSet.h"

#include <gtest/gtest.h>
#include <map>

namespace xkblang {
namespace {

// WriteLanguageFile needs the US keys beside the layout's own, so both are read here; for "us"
// itself the two reads name the same layout. If either read gives nothing, the expectation records
// a failure and an empty string comes back, so the caller goes on with no bytes instead of
// dereferencing an empty result.
std::string FileOf(const std::string& layout, const std::string& variant, const std::string& label = "xx") {
    XkbLayoutReader reader;
    auto keys = reader.Read(layout, variant);
    auto us = reader.Read("us", "");
    EXPECT_TRUE(keys && us) << layout << " " << variant;
    return keys && us ? WriteLanguageFile(*keys, *us, label) : std::string();
}

// One row of the table: a key, a set and a shift state in the file made from a layout, and the
// character expected there. In the rows below, set 0 holds the plain and shifted characters and
// set 1 the level 3 ones: German panel key 17 in set 1, unshifted, is the euro sign. The why text
// appears only in failure messages.
struct KeyCase {
    const char* layout;
    const char* variant;
    int32_t panelKey;
    int32_t set;
    int32_t shift;
    char16_t expected;
    const char* why;
};

// Panel keys: 2 the US 2, 12 the US =, 15 q, 16 w, 17 e, 18 r, 20 y, 25 [,
// 28 a, 50 /, 56 `.
const KeyCase kKeyCases[] = {
    {"us", "", 15, 0, 0, u'q', "AD01 q"},
    {"us", "", 15, 0, 1, u'Q', "AD01 Q"},
    {"us", "", 2, 0, 1, u'@', "AE02 at"},
    {"de", "", 20, 0, 0, u'z', "AD06 z (QWERTZ)"},
    {"de", "", 20, 0, 1, u'Z', "AD06 Z"},
    {"de", "", 17, 1, 0, u'\u20AC', "AD03 level 3 EuroSign"},
    {"de", "", 25, 0, 0, u'\u00FC', "AD11 udiaeresis"},
    {"de", "", 2, 1, 0, u'\u00B2', "AE02 level 3 twosuperior"},
    {"de", "", 12, 0, 0, u'=', "AE12 dead_acute: the US ="},
    {"de", "", 12, 0, 1, u'+', "AE12 dead_grave: the US +"},
    {"fr", "", 15, 0, 0, u'a', "AD01 a (AZERTY)"},
    {"fr", "", 2, 0, 0, u'\u00E9', "AE02 eacute"},
    {"fr", "", 2, 0, 1, u'2', "AE02 2"},
    {"fr", "", 2, 1, 0, u'~', "AE02 level 3 asciitilde"},
    {"fr", "", 25, 0, 0, u'[', "AD11 dead_circumflex: the US ["},
    {"ru", "", 15, 0, 0, u'\u0439', "AD01 Cyrillic_shorti"},
    {"ru", "", 15, 0, 1, u'\u0419', "AD01 Cyrillic_SHORTI"},
    {"ru", "", 28, 0, 0, u'\u0444', "AC01 Cyrillic_ef"},
    {"ru", "", 56, 0, 0, u'\u0451', "TLDE Cyrillic_io"},
    {"gr", "", 15, 0, 0, u';', "AD01 semicolon"},
    {"gr", "", 16, 0, 0, u'\u03C2', "AD02 Greek_finalsmallsigma"},
    {"gr", "", 16, 0, 1, u'\u03A3', "AD02 Greek_SIGMA"},
    {"gr", "", 28, 0, 0, u'\u03B1', "AC01 Greek_alpha"},
    {"il", "", 17, 0, 0, u'\u05E7', "AD03 hebrew_qoph"},
    {"il", "", 28, 0, 0, u'\u05E9', "AC01 hebrew_shin"},
    {"il", "", 28, 0, 1, u'A', "AC01 A"},
    {"il", "", 28, 1, 0, u'\u05B0', "AC01 level 3 sheva"},
    {"th", "", 15, 0, 0, u'\u0E46', "AD01 Thai_maiyamok"},
    {"th", "", 15, 0, 1, u'\u0E50', "AD01 Thai_leksun (digit zero)"},
    {"th", "", 28, 0, 0, u'\u0E1F', "AC01 Thai_fofan"},
    {"us", "dvorak", 15, 0, 0, u'\'', "AD01 apostrophe"},
    {"us", "dvorak", 15, 0, 1, u'"', "AD01 quotedbl"},
    {"us", "dvorak", 18, 0, 0, u'p', "AD04 p"},
    {"us", "dvorak", 28, 0, 0, u'a', "AC01 a"},
    {"us", "dvorak", 50, 0, 1, u'Z', "AB10 Z"},
};

// Walks the table once and keeps each loaded set under a name such as "us()" or "us(dvorak)", so a
// layout's file is written and loaded only for the first row that names it.
TEST(LayoutLanguageTest, KeysTypeTheLayoutsCharacters) {
    std::map<std::string, quillet::LanguageSet> sets;
    for (const KeyCase& c : kKeyCases) {
        std::string name = std::string(c.layout) + "(" + c.variant + ")";
        // try_emplace adds an empty set only when the name is new, and made tells whether it did.
        // Later rows with the same name get the set that is already loaded.
        auto [entry, made] = sets.try_emplace(name);
        if (made) {
            entry->second.LoadLanguageBytes(FileOf(c.layout, c.variant));
            // An assertion, not an expectation: it leaves the test at once, so no later row looks
            // up keys in a set that failed to load fully.
            ASSERT_EQ(entry->second.keyCount(), 64) << name;
        }
        const quillet::LanguageVariant* variant = entry->second.Variant(c.panelKey, c.set, c.shift);
        // The lines below dereference the pointer, so a missing variant has to end the test here.
        ASSERT_NE(variant, nullptr) << name << " " << c.why;
        EXPECT_EQ(variant->flags, quillet::variant_flag::Character) << name << " " << c.why;
        // The label is compared as a whole one-character string, so extra characters on the key
        // would fail too. The value must be that same character.
        EXPECT_EQ(std::u16string(variant->Label()), std::u16string(1, c.expected)) << name << " " << c.why;
        EXPECT_EQ(variant->value, c.expected) << name << " " << c.why;
    }
}

// The variant count of a key is its sets times the two shift states: 2 for a US key with one set,
// 4 for the German key 17, whose second set holds the euro sign.
TEST(LayoutLanguageTest, LayoutsWithoutThirdLevelsHaveOneSet) {
    quillet::LanguageSet us;
    us.LoadLanguageBytes(FileOf("us", ""));
    for (int32_t key : {2, 15, 28, 50}) {
        EXPECT_EQ(us.VariantCount(key), 2U) << key;
    }
    quillet::LanguageSet german;
    german.LoadLanguageBytes(FileOf("de", ""));
    EXPECT_EQ(german.VariantCount(17), 4U);
}

// Checks keys whose role does not come from the layout. The label handed to FileOf must come back
// on key 59, and key 53 must lead to set 1, the set in which the table above looks for level 3
// characters.
TEST(LayoutLanguageTest, FixedKeysAndTheLanguageLabel) {
    quillet::LanguageSet set;
    set.LoadLanguageBytes(FileOf("ru", "", "ru"));
    EXPECT_EQ(set.Variant(59, 0, 0)->flags, quillet::variant_flag::Language);
    EXPECT_EQ(std::u16string(set.Variant(59, 0, 0)->Label()), u"ru");
    EXPECT_EQ(set.Variant(53, 0, 0)->flags, quillet::variant_flag::AlternateSet);
    EXPECT_EQ(set.AlternateSet(53, 0), 1);
    EXPECT_EQ(set.Variant(13, 0, 0)->flags, quillet::variant_flag::VirtualKey);
    EXPECT_EQ(set.Variant(13, 0, 0)->value, 0x08);
    EXPECT_EQ(set.Variant(0, 0, 0)->flags, quillet::variant_flag::Switch);
    EXPECT_EQ(std::u16string(set.Variant(58, 0, 0)->Label()), u" ");
    EXPECT_EQ(std::u16string(set.Variant(39, 0, 0)->Label()), u"\r");
}

// Reading a layout and fitting it to the panel are separate questions: brai is read successfully
// and only then refused by TypesOnPanel.
TEST(LayoutLanguageTest, OnlyLayoutsWithLettersOnTheLetterKeysFit) {
    XkbLayoutReader reader;
    struct Case {
        const char* layout;
        const char* variant;
        bool fits;
    } cases[] = {
        {"us", "", true},
        {"ru", "", true},
        // A dead key on a letter key (the circumflex right of è) still fits.
        {"fr", "bepo", true},
        {"ara", "", true},
        // Braille puts its dots on eight keys only.
        {"brai", "", false},
    };
    for (const Case& c : cases) {
        auto keys = reader.Read(c.layout, c.variant);
        // TypesOnPanel takes the keys themselves, so an empty result must stop the test before the
        // dereference.
        ASSERT_TRUE(keys) << c.layout;
        EXPECT_EQ(TypesOnPanel(*keys), c.fits) << c.layout << " " << c.variant;
    }
    // An unknown layout name gives an empty result that tests false.
    EXPECT_FALSE(reader.Read("no-such-layout", ""));
}

// The first argument is used when it is short, printable ASCII without spaces; otherwise the
// second one is. "fr-tg" with five characters passes, "toolong" with seven does not. The fallback
// is itself cut to five, so "custom" becomes "custo".
TEST(LayoutLanguageTest, LabelsAreShortPrintableAscii) {
    EXPECT_EQ(LanguageLabel("ru", "ru"), "ru");
    EXPECT_EQ(LanguageLabel("fr-tg", "fr"), "fr-tg");
    EXPECT_EQ(LanguageLabel("", "ara"), "ara");
    EXPECT_EQ(LanguageLabel("toolong", "us"), "us");
    EXPECT_EQ(LanguageLabel("a b", "us"), "us");
    EXPECT_EQ(LanguageLabel("\xD7\x90", "il"), "il");
    EXPECT_EQ(LanguageLabel("", "custom"), "custo");
}

TEST(LayoutLanguageTest, TheCatalogGivesVariantsTheirLayoutsLabel) {
    std::vector<LayoutName> names = ListLayouts();
    // Gives a pointer into names, valid as long as that vector is unchanged, or null when no entry
    // matches both layout and variant. The null checks therefore come before each use of brief.
    auto find = [&](const char* layout, const char* variant) -> const LayoutName* {
        for (const LayoutName& name : names) {
            if (name.layout == layout && name.variant == variant) {
                return &name;
            }
        }
        return nullptr;
    };
    ASSERT_NE(find("ru", ""), nullptr);
    EXPECT_EQ(find("ru", "")->brief, "ru");
    ASSERT_NE(find("us", "dvorak"), nullptr);
    EXPECT_FALSE(find("us", "dvorak")->brief.empty());
    ASSERT_NE(find("fr", "bepo"), nullptr);
    EXPECT_GT(names.size(), 100U);
}

} // namespace
} // namespace xkblang
