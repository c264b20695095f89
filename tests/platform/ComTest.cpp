/*
 * Checks three building blocks: identifiers that turn from text to sixteen bytes and back, result
 * codes with their fixed 32-bit values, and a bitmap strip cut into equal images. The identifier
 * tests work from tables of accepted and refused text, then compare raw memory. The image list
 * test builds up state as it goes: the count and capacity it expects after adding depend on the
 * two images cut before.
 */
#include "platform/Com.h"

#include "platform/ImageList.h"
#include "platform/SoftInputPanel.h"

#include <cstring>
#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(ComTest, GuidTextFormsParseAndFormat) {
    struct Case {
        TextView text;
        Guid guid;
        TextView formatted;
    };
    const Case cases[] = {
        {u"{C915FE81-24C0-11d2-93F7-204C4F4F5020}",
         {0xC915FE81, 0x24C0, 0x11D2, {0x93, 0xF7, 0x20, 0x4C, 0x4F, 0x4F, 0x50, 0x20}},
         u"{C915FE81-24C0-11D2-93F7-204C4F4F5020}"},
        {u"{00000000-0000-0000-c000-000000000046}", kIUnknownId, u"{00000000-0000-0000-C000-000000000046}"},
        {u"{00000001-0000-0000-C000-000000000046}", kIClassFactoryId,
         u"{00000001-0000-0000-C000-000000000046}"},
        {u"{42429666-AE04-11D0-A4F8-00AA00A749B9}", kIInputMethodId,
         u"{42429666-AE04-11D0-A4F8-00AA00A749B9}"},
    };
    // Input digits may be lower case, but formatting gives upper case: 11d2 comes back as 11D2.
    // Parsing the formatted text again must give the same value, so both directions agree.
    for (const Case& c : cases) {
        auto parsed = Guid::Parse(c.text);
        ASSERT_TRUE(parsed) << ToUtf8(c.text);
        EXPECT_EQ(*parsed, c.guid);
        EXPECT_EQ(parsed->ToText(), c.formatted);
        EXPECT_EQ(Guid::Parse(c.formatted), c.guid);
    }
    // Most entries differ from a good text in one respect, such as a digit too few, a plus for a
    // hyphen, a G among the digits or a space in the last place.
    for (TextView bad :
         {u"", u"C915FE81-24C0-11d2-93F7-204C4F4F5020", u"{C915FE81-24C0-11d2-93F7-204C4F4F502}",
          u"{C915FE81-24C0-11d2-93F7-204C4F4F50200}", u"{C915FE81+24C0-11d2-93F7-204C4F4F5020}",
          u"{C915FE8G-24C0-11d2-93F7-204C4F4F5020}", u"{C915FE81-24C0-11d2-93F7-204C4F4F502 }",
          u"(C915FE81-24C0-11d2-93F7-204C4F4F5020)"}) {
        EXPECT_FALSE(Guid::Parse(bad)) << ToUtf8(bad);
    }
}

TEST(ComTest, GuidsCompareAsSixteenBytes) {
    Guid a = kIUnknownId;
    Guid b = kIUnknownId;
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
    EXPECT_EQ(a, b);
    // Flipping the lowest bit of one byte at a time shows that the comparison reads the whole
    // structure. An operator that skipped the last eight bytes would pass until byte 8.
    for (size_t byte = 0; byte < sizeof(Guid); ++byte) {
        Guid changed = a;
        reinterpret_cast<uint8_t*>(&changed)[byte] ^= 1;
        EXPECT_NE(changed, a) << byte;
    }
    EXPECT_NE(kIUnknownId, kIClassFactoryId);
}

TEST(ComTest, ResultCodesHaveTheirDeviceValues) {
    EXPECT_EQ(static_cast<uint32_t>(E_NOTIMPL), 0x80004001u);
    EXPECT_EQ(static_cast<uint32_t>(CLASS_E_CLASSNOTAVAILABLE), 0x80040111u);
    // S_FALSE is a success code although it is not zero, so success cannot be tested by comparing
    // with S_OK.
    EXPECT_TRUE(Succeeded(S_FALSE));
    EXPECT_FALSE(Succeeded(E_OUTOFMEMORY));
}

TEST(ComTest, ImageListsCutAStripIntoImages) {
    Bitmap strip(40, 16);
    strip.Fill(Rgb(0, 0, 0));
    strip.SetPixel(3, 4, Rgb(10, 20, 30));
    // Column 21 of the strip lies in the second image, at 21 - 16 = 5.
    strip.SetPixel(16 + 5, 6, Rgb(200, 0, 0));
    auto list = ImageList::Create(strip, 16, 1, Rgb(0, 0, 0));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->Count(), 2); // the 8-pixel rest is no image
    EXPECT_EQ(list->ImageHeight(), 16);
    EXPECT_EQ(list->Image(0).Width(), 16);
    EXPECT_EQ(list->Image(0).GetPixel(3, 4), Rgb(10, 20, 30));
    EXPECT_EQ(list->Image(1).GetPixel(5, 6), Rgb(200, 0, 0));
    EXPECT_TRUE(list->IsTransparent(0, 0, 0));
    EXPECT_FALSE(list->IsTransparent(0, 3, 4));
    EXPECT_FALSE(list->IsTransparent(2, 0, 0));
    EXPECT_TRUE(list->Image(-1).IsEmpty());

    EXPECT_EQ(list->Add(Bitmap(16, 16)), 2);
    EXPECT_EQ(list->Count(), 3);
    EXPECT_EQ(list->Capacity(), 3);
    EXPECT_EQ(list->Add(Bitmap(16, 8)), -1);

    // A 32-pixel bitmap holds one image of that width, yet the capacity is 4: it follows the third
    // argument, not the count.
    auto grown = ImageList::Create(Bitmap(32, 32), 32, 4, kMagenta);
    ASSERT_TRUE(grown);
    EXPECT_EQ(grown->Capacity(), 4);
    EXPECT_EQ(grown->MaskColor(), kMagenta);

    // Refused in turn: zero width, zero growth, an image wider than the 40-pixel strip, and an
    // empty bitmap.
    EXPECT_FALSE(ImageList::Create(strip, 0, 1, 0));
    EXPECT_FALSE(ImageList::Create(strip, 16, 0, 0));
    EXPECT_FALSE(ImageList::Create(strip, 41, 1, 0));
    EXPECT_FALSE(ImageList::Create(Bitmap(), 16, 1, 0));
}

} // namespace
} // namespace platform
