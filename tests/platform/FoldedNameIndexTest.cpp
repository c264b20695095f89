#include "platform/FoldedNameIndex.h"

#include <gtest/gtest.h>
#include <map>
#include <random>
#include <vector>

namespace platform {
namespace {

Text FoldedCopy(TextView name) {
    Text folded(name);
    for (char16_t& c : folded) {
        c = FoldCase(c);
    }
    return folded;
}

// The index against a plain map of folded names, through many additions,
// removals and moves, so that removals inside long probe runs (and runs
// that wrap around the end of the table) are exercised.
TEST(FoldedNameIndexTest, AgreesWithAMapThroughAdditionsRemovalsAndMoves) {
    std::vector<Text> names(3000);
    for (size_t i = 0; i < names.size(); ++i) {
        names[i] = u"Name " + FromUtf8(std::to_string(i));
    }
    FoldedNameIndex<uint32_t> index;
    std::map<Text, uint32_t> model; // folded name -> entry
    auto nameOf = [&names](uint32_t entry) { return TextView(names[entry % names.size()]); };
    std::mt19937 random(7);
    auto check = [&] {
        for (const Text& name : names) {
            uint32_t* found = index.Find(name, nameOf);
            auto expected = model.find(FoldedCopy(name));
            if (expected == model.end()) {
                ASSERT_EQ(found, nullptr) << ToUtf8(name);
            } else {
                ASSERT_NE(found, nullptr) << ToUtf8(name);
                ASSERT_EQ(*found, expected->second) << ToUtf8(name);
            }
        }
    };
    for (int round = 0; round < 6; ++round) {
        for (int step = 0; step < 2000; ++step) {
            uint32_t i = random() % names.size();
            Text folded = FoldedCopy(names[i]);
            auto it = model.find(folded);
            switch (random() % 3) {
            case 0: // add, or find what is there
                if (it == model.end()) {
                    index.Insert(names[i], i);
                    model[folded] = i;
                } else {
                    auto [entry, added] = index.FindOrInsert(names[i], i + 1, nameOf);
                    ASSERT_FALSE(added);
                    ASSERT_EQ(*entry, it->second);
                }
                break;
            case 1: // remove
                if (it != model.end()) {
                    index.Erase(names[i], it->second);
                    model.erase(it);
                }
                break;
            default: // move to another entry with the same name
                if (it != model.end()) {
                    uint32_t moved = it->second + static_cast<uint32_t>(names.size());
                    index.Repoint(names[i], it->second, moved);
                    it->second = moved;
                }
                break;
            }
        }
        check();
    }
    index.Clear();
    EXPECT_EQ(index.Find(names[0], nameOf), nullptr);
}

TEST(FoldedNameIndexTest, NamesMatchWithoutRegardToCase) {
    const std::vector<Text> names = {u"Software", u"ÄRGER", u"Straße", u"ǅ"};
    FoldedNameIndex<uint32_t> index;
    auto nameOf = [&names](uint32_t entry) { return TextView(names[entry]); };
    for (uint32_t i = 0; i < names.size(); ++i) {
        index.Insert(names[i], i);
    }
    struct Case {
        Text asked;
        int expected; // -1: none
    };
    const Case cases[] = {
        {u"SOFTWARE", 0}, {u"software", 0}, {u"ärger", 1}, {u"STRASSE", -1},
        {u"straße", 2},   {u"ǆ", 3},        {u"ǅ", 3},     {u"Softwar", -1},
    };
    for (const Case& c : cases) {
        uint32_t* found = index.Find(c.asked, nameOf);
        if (c.expected < 0) {
            EXPECT_EQ(found, nullptr) << ToUtf8(c.asked);
        } else {
            ASSERT_NE(found, nullptr) << ToUtf8(c.asked);
            EXPECT_EQ(*found, static_cast<uint32_t>(c.expected)) << ToUtf8(c.asked);
        }
    }
}

} // namespace
} // namespace platform
