#include "platform/FoldedNameIndex.h"

#include <gtest/gtest.h>
#include <map>
#include <random>
#include <string>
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

// Entries placed at once, on an empty index or beside ones inserted before,
// in small and large numbers: every one is found under its name in any
// case, names never placed are not, and removing half afterwards leaves the
// other half found.
TEST(FoldedNameIndexTest, EntriesPlacedAtOnceAreFoundAndRemovable) {
    struct Case {
        size_t before; // inserted one by one first
        size_t atOnce;
    };
    const Case cases[] = {{0, 5}, {0, 1500}, {0, 40000}, {3, 40000}, {100, 200}};
    for (const auto& [before, atOnce] : cases) {
        std::vector<Text> names(before + atOnce);
        for (size_t i = 0; i < names.size(); ++i) {
            names[i] = u"{Key " + FromUtf8(std::to_string(i * 7919 % 100003)) + u"}";
        }
        auto nameOf = [&names](uint32_t entry) { return TextView(names[entry]); };
        FoldedNameIndex<uint32_t> index;
        for (uint32_t i = 0; i < before; ++i) {
            index.Insert(names[i], i);
        }
        std::vector<uint32_t> entries;
        std::vector<uint32_t> hashes;
        for (auto i = static_cast<uint32_t>(before); i < names.size(); ++i) {
            entries.push_back(i);
            hashes.push_back(FoldedNameIndex<uint32_t>::HashOf(names[i]));
        }
        index.InsertAll(entries, hashes);
        for (uint32_t i = 0; i < names.size(); ++i) {
            uint32_t* found = index.Find(FoldedCopy(names[i]), nameOf);
            ASSERT_NE(found, nullptr) << before << " " << atOnce << " " << ToUtf8(names[i]);
            ASSERT_EQ(*found, i);
        }
        EXPECT_EQ(index.Find(u"{key 100004}", nameOf), nullptr);
        for (uint32_t i = 0; i < names.size(); i += 2) {
            index.Erase(names[i], i);
        }
        for (uint32_t i = 0; i < names.size(); ++i) {
            uint32_t* found = index.Find(names[i], nameOf);
            if (i % 2 == 0) {
                ASSERT_EQ(found, nullptr) << ToUtf8(names[i]);
            } else {
                ASSERT_NE(found, nullptr) << ToUtf8(names[i]);
                ASSERT_EQ(*found, i);
            }
        }
    }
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
