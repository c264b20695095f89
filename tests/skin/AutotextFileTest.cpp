// The autotext list's file: what is written reads back as itself, what
// cannot be written so is refused, and the reading rules the written lines
// meet (one line an entry, CR LF ends, the line's length).
#include "skin/AutotextFile.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using skin::AutotextEntry;

TEST(AutotextFileTest, WrittenEntriesReadBackAsThemselves) {
    const std::vector<AutotextEntry> entries = {
        {u"btw", u"by the way"},
        {u"eur", u"\u20AC"},
        {u"addr", u"Rue de l'\u00C9glise 4, 1000 Bruxelles"},
        {u"x", u""},
        {u"long", std::u16string(254 - 4 - 3, u'a')},
    };
    const std::string bytes = skin::WriteAutotext(entries);
    EXPECT_EQ(skin::ReadAutotext(bytes), entries);
    // One line an entry, each ending in CR LF.
    EXPECT_EQ(bytes.substr(0, 16), std::string("b\0t\0w\0\x06\0b\0y\0 \0t\0", 16));
    EXPECT_EQ(skin::WriteAutotext({}), "");
}

struct RefusedCase {
    AutotextEntry entry;
    const char* error = nullptr;
};

TEST(AutotextFileTest, EntriesThatWouldNotReadBackAreRefused) {
    const RefusedCase cases[] = {
        {{u"", u"nothing"}, "an abbreviation is empty"},
        {{u"b\u0006w", u"x"}, "the abbreviation 'b\x06w' has a control character or ends in a blank"},
        {{u"btw ", u"x"}, "the abbreviation 'btw ' has a control character or ends in a blank"},
        {{u"btw", u"by the way "}, "the expansion of 'btw' has a control character or ends in a blank"},
        {{u"btw", u"by\nthe way"}, "the expansion of 'btw' has a control character or ends in a blank"},
        {{u"long", std::u16string(254 - 4 - 2, u'a')},
         "the expansion of 'long' is too long (251 characters with its abbreviation at most)"},
    };
    for (const RefusedCase& entry : cases) {
        std::string error;
        EXPECT_FALSE(skin::CanWriteAutotext(entry.entry, error)) << entry.error;
        EXPECT_EQ(error, entry.error);
    }
    std::string error;
    EXPECT_TRUE(skin::CanWriteAutotext({u"btw", u"by the way"}, error)) << error;
}

} // namespace
