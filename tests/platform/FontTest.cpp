#include "platform/Device.h"
#include "platform/FileSystem.h"
#include "platform/FontCatalog.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace platform;

namespace {

class FontTest : public ::testing::Test {
  protected:
    Device device;
    // Bound while the fixture is built, so device must stay declared above it.
    FontCatalog& fonts = device.fonts();
};

} // namespace

TEST_F(FontTest, FaceNamesResolveToInstalledFaces) {
    struct Case {
        // Height 13 is used throughout; only the face name varies between cases.
        Text face;
        Text family; // expected family; empty: any installed face
    };
    const Case cases[] = {
        {u"DejaVu Sans", u"DejaVu Sans"},
        {u"dejavu serif", u"DejaVu Serif"}, // without regard to case
        {u"Tahoma", u""},
        {u"No Such Face Anywhere", u""},
        {u"", u"DejaVu Sans"},
    };
    for (const auto& c : cases) {
        auto font = fonts.Create({c.face, 13});
        ASSERT_NE(font, nullptr);
        EXPECT_FALSE(font->file().empty()) << ToUtf8(c.face);
        EXPECT_FALSE(font->family().empty()) << ToUtf8(c.face);
        // Which face stands in for an absent one depends on the host, so those cases only require
        // some file, some family and a visible width.
        if (!c.family.empty()) {
            EXPECT_EQ(ToUtf8(font->family()), ToUtf8(c.family));
        }
        EXPECT_GT(font->Extent(u"Hello").cx, 0) << ToUtf8(c.face);
    }
}

TEST_F(FontTest, PositiveHeightsAreCellHeightsNegativeOnesCharacterHeights) {
    // Height 13 must give a cell of exactly 13 with ascent plus descent 13. Height -13 must give a
    // taller cell, whose height less its internal leading is 13.
    for (int32_t height : {6, 8, 13, 20, 26, 40, 97}) {
        auto font = fonts.Create({u"Tahoma", height});
        const TextMetrics& m = font->metrics();
        EXPECT_EQ(m.height, height);
        EXPECT_EQ(m.ascent + m.descent, height);
        EXPECT_GT(m.ascent, m.descent);
        EXPECT_EQ(font->Extent(u"x").cy, height);
        EXPECT_GT(m.averageCharWidth, 0);
        EXPECT_GE(m.maxCharWidth, m.averageCharWidth);

        auto byCharacter = fonts.Create({u"Tahoma", -height});
        const TextMetrics& c = byCharacter->metrics();
        EXPECT_GT(c.height, height);
        EXPECT_EQ(c.height - c.internalLeading, height);
        EXPECT_EQ(c.ascent + c.descent, c.height);
    }
}

TEST_F(FontTest, OutlandishHeightsStillGiveGlyphsThatFitTheCell) {
    // INT32_MIN has no positive counterpart in 32 bits, so a plain negation of the height would
    // overflow.
    for (int32_t height : {100000, -100000, INT32_MAX, INT32_MIN}) {
        auto font = fonts.Create({u"DejaVu Sans", height});
        const TextMetrics& m = font->metrics();
        ASSERT_GT(m.height, 0) << height;
        EXPECT_EQ(m.ascent + m.descent, m.height) << height;
        const Glyph& glyph = font->GlyphFor(U'W');
        EXPECT_LE(glyph.height, m.height) << height;
        // The lower bound catches a glyph left tiny inside a huge cell; W is a tall letter and
        // should fill at least a quarter of it.
        EXPECT_GE(glyph.height, m.height / 4) << height;

        // Built directly, without the catalog and with a null first argument, to show that metrics
        // stay positive even then.
        Font faceless(nullptr, {u"", height}, {});
        EXPECT_GT(faceless.metrics().height, 0) << height;
    }
}

TEST_F(FontTest, EqualSpecsShareOneFont) {
    FontSpec spec{u"Tahoma", 13};
    auto first = fonts.Create(spec);
    EXPECT_EQ(fonts.Create(spec), first);
    // The weight alone is changed, so a lookup that ignored it would hand back the first font.
    spec.weight = 700;
    EXPECT_NE(fonts.Create(spec), first);
}

// Sizes of one file share its face: each glyph must come out at its own
// font's size whichever size loaded a glyph last, as from a catalog that
// has made only that one font.
TEST_F(FontTest, SizesOfOneFaceKeepTheirOwnGlyphs) {
    auto small = fonts.Create({u"DejaVu Sans", 12});
    auto large = fonts.Create({u"DejaVu Sans", 40});
    // The test means nothing unless both sizes come from the same file.
    ASSERT_EQ(small->file(), large->file());
    const std::u32string letters = U"gAWq";
    for (char32_t letter : letters) {
        // Loading large before small for each letter makes the two sizes alternate on the shared
        // face. The ratio 40 to 12 is about 3.3, so a factor of two leaves room for pixel
        // rounding.
        const Glyph& big = large->GlyphFor(letter);
        const Glyph& little = small->GlyphFor(letter);
        EXPECT_GT(big.height, little.height * 2) << static_cast<uint32_t>(letter);
        EXPECT_GT(big.advance, little.advance * 2) << static_cast<uint32_t>(letter);
    }
    // A second device has its own catalog, in which size 40 was not requested, so its glyphs serve
    // as the reference.
    Device alone;
    auto only = alone.fonts().Create({u"DejaVu Sans", 12});
    for (char32_t letter : letters) {
        const Glyph& shared = small->GlyphFor(letter);
        const Glyph& own = only->GlyphFor(letter);
        EXPECT_EQ(shared.advance, own.advance);
        EXPECT_EQ(shared.width, own.width);
        EXPECT_EQ(shared.height, own.height);
        EXPECT_EQ(shared.coverage, own.coverage) << static_cast<uint32_t>(letter);
    }
}

TEST_F(FontTest, WeightSlantAndQuality) {
    auto regular = fonts.Create({u"DejaVu Sans", 20});
    auto bold = fonts.Create({u"DejaVu Sans", 20, 700});
    auto italic = fonts.Create({u"DejaVu Sans", 20, 400, true});
    // Different files show that real bold and italic faces were chosen for these styles.
    EXPECT_NE(bold->file(), regular->file());
    EXPECT_NE(italic->file(), regular->file());
    EXPECT_GT(bold->Extent(u"Weight").cx, regular->Extent(u"Weight").cx);

    FontSpec mono{u"DejaVu Sans", 20};
    mono.quality = font_quality::NonAntialiased;
    const Glyph& sharp = fonts.Create(mono)->GlyphFor(U'a');
    const Glyph& smooth = regular->GlyphFor(U'a');
    // An empty bitmap would pass the loop below without testing anything.
    ASSERT_FALSE(sharp.coverage.empty());
    bool onlyFullOrNone = true;
    for (uint8_t coverage : sharp.coverage) {
        onlyFullOrNone = onlyFullOrNone && (coverage == 0 || coverage == 255);
    }
    EXPECT_TRUE(onlyFullOrNone);
    bool partial = false;
    for (uint8_t coverage : smooth.coverage) {
        partial = partial || (coverage != 0 && coverage != 255);
    }
    EXPECT_TRUE(partial);
}

TEST_F(FontTest, EscapementIsTakenInQuarterTurns) {
    // Escapement counts tenths of a degree, so 900 is one quarter turn. -900 wraps round to 3,
    // 3600 to 0, and 850 goes to the nearest turn, 1, where truncation would give 0.
    const std::pair<int32_t, int32_t> cases[] = {{0, 0},    {900, 1},  {1800, 2}, {2700, 3},
                                                 {3600, 0}, {-900, 3}, {850, 1}};
    for (auto [escapement, rotation] : cases) {
        FontSpec spec{u"Tahoma", 13};
        spec.escapement = escapement;
        EXPECT_EQ(fonts.Create(spec)->rotation(), rotation) << escapement;
    }
}

TEST_F(FontTest, ExtentIsTheSumOfAdvances) {
    auto font = fonts.Create({u"Tahoma", 13});
    EXPECT_EQ(font->Extent(u"").cx, 0);
    EXPECT_EQ(font->Extent(u"ab").cx, font->Advance(U'a') + font->Advance(U'b'));
    // A character beyond the first plane counts once; a lone surrogate is
    // drawn as the replacement character.
    EXPECT_EQ(CodePointsOf(u"a\U0001F600b"), (std::u32string{U'a', U'\U0001F600', U'b'}));
    // The surrogate is built from its number because a string literal may not name one with a
    // universal character escape.
    EXPECT_EQ(CodePointsOf(std::u16string(1, char16_t(0xD800)) + u"x"), (std::u32string{U'\uFFFD', U'x'}));
}

TEST_F(FontTest, FontsInTheDeviceFolderComeFirst) {
    auto folder = device.files().HostPath(u"\\windows\\fonts");
    ASSERT_TRUE(folder);
    std::filesystem::create_directories(*folder);
    auto before = fonts.Create({u"DejaVu Sans Mono", 13});
    // The copy throws if the host lacks this file. The upper-case extension checks that the folder
    // scan accepts it too.
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", *folder / "mono.TTF");
    // The same face is requested again after a lookup has already been answered from elsewhere, so
    // the catalog has to notice the new file.
    auto after = fonts.Create({u"dejavu sans mono", 13});
    EXPECT_EQ(after->file().parent_path(), *folder);
    EXPECT_NE(before->file().parent_path(), *folder);
}

// Labels of every script draw their letters: a character the key font's
// face lacks (DejaVu Sans has no Thai or Devanagari) comes from the face
// fontconfig matches for it, never as the missing-glyph box.
TEST_F(FontTest, CharactersTheFaceLacksAreDrawnFromAFaceThatHasThem) {
    auto font = fonts.Create({u"Tahoma", 16});
    // An unassigned code point, which no face has: the missing-glyph shape.
    const Glyph missing = font->GlyphFor(0x0378);
    const struct {
        char32_t character;
        const char* script;
    } cases[] = {
        {0x0627, "Arabic alef"},   {0x0639, "Arabic ain"},    {0x05E9, "Hebrew shin"},
        {0x05E7, "Hebrew qoph"},   {0x0E1F, "Thai fo fan"},   {0x0E46, "Thai mai yamok"},
        {0x0915, "Devanagari ka"}, {0x092E, "Devanagari ma"}, {0x0439, "Cyrillic short i"},
        {0x0995, "Bengali ka"},    {0x0B95, "Tamil ka"},      {0x0D9A, "Sinhala ka"},
        {0x1000, "Myanmar ka"},    {0x1200, "Ethiopic ha"},   {0x0F40, "Tibetan ka"},
        {0x0E81, "Lao ko"},
    };
    for (const auto& c : cases) {
        const Glyph& glyph = font->GlyphFor(c.character);
        int32_t ink = 0;
        for (uint8_t coverage : glyph.coverage) {
            ink += coverage > 128 ? 1 : 0;
        }
        EXPECT_GT(ink, 4) << c.script;
        EXPECT_GT(glyph.advance, 0) << c.script;
        EXPECT_FALSE(glyph.width == missing.width && glyph.height == missing.height &&
                     glyph.coverage == missing.coverage)
            << c.script << " is drawn as the missing-glyph box";
    }
    // Borrowed glyphs keep the font's own cell.
    EXPECT_EQ(font->Extent(u"\u0E1F\u0915").cy, 16);
}

TEST_F(FontTest, FormatCharactersNoFaceHasDrawNothing) {
    auto font = fonts.Create({u"Tahoma", 16});
    // The isolates and the Arabic letter mark are in the Arabic layouts'
    // third level; the direction marks in the Hebrew one's.
    for (char32_t mark : {0x2066, 0x2069, 0x061C, 0x200E, 0x200F}) {
        const Glyph& glyph = font->GlyphFor(mark);
        for (uint8_t coverage : glyph.coverage) {
            EXPECT_EQ(coverage, 0) << std::hex << static_cast<uint32_t>(mark);
        }
        EXPECT_LE(glyph.advance, 1) << std::hex << static_cast<uint32_t>(mark);
    }
}

// A borrowed letter is as large as the font's own: the face that lends it
// is sized to the font's character height, not to its cell (Thai faces
// have cells far taller than their letters, for stacked marks), so Thai ko
// and Devanagari ka stand at least as tall as the Latin x.
TEST_F(FontTest, BorrowedLettersAreAsLargeAsTheFontsOwn) {
    for (int32_t height : {13, 16, 26}) {
        auto font = fonts.Create({u"Tahoma", height});
        const int32_t x = font->GlyphFor(U'x').height;
        EXPECT_GE(font->GlyphFor(0x0E01).height, x) << "Thai ko at " << height;
        EXPECT_GE(font->GlyphFor(0x0915).height, x) << "Devanagari ka at " << height;
    }
}
