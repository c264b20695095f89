/*
 * Counts the words of a text in UTF-16, then ranks them by count, and merges such a ranking with a
 * spelling dictionary. Both functions turn UTF-8 into Text on the way in and compare words by a
 * case-free key. They differ in where case comes from: counting relies on the process-wide
 * LC_CTYPE, which it sets and puts back, while the dictionary merge folds case through the
 * platform. No state is kept between calls.
 */
#include "TextWords.h"

#include "platform/Text.h"

#include <algorithm>
#include <clocale>
#include <cwctype>
#include <unordered_map>

namespace wordlist {

namespace {

using platform::Text;

// The answer depends on the current LC_CTYPE, so this and Lower must run while WordsByFrequency
// has its own locale set.
bool IsLetter(char16_t c) {
    // Surrogates (letters beyond the first plane) are rare in these texts
    // and are left out with them.
    return (c < 0xD800 || c > 0xDFFF) && std::iswalpha(static_cast<wint_t>(c)) != 0;
}

Text Lower(const Text& word) {
    Text lower(word);
    for (char16_t& c : lower) {
        c = static_cast<char16_t>(std::towlower(static_cast<wint_t>(c)));
    }
    return lower;
}

struct Tally {
    size_t count = 0;
    size_t firstSeen = 0;
    bool seenInSmallLetters = false;
    Text firstForm;
};

} // namespace

std::vector<std::string> WordsByFrequency(std::string_view utf8Text) {
    // The letters of every language, whatever the caller's locale, which is
    // given back after.
    const char* const callers = std::setlocale(LC_CTYPE, nullptr);
    // A copy, because the next setlocale call may overwrite the string the pointer refers to.
    const std::string before = callers ? callers : "C";
    std::setlocale(LC_CTYPE, "C.UTF-8");
    Text text = platform::FromUtf8(utf8Text);
    // Before the split, so that both spellings of "it's" share one tally and the loop has one
    // apostrophe to test for.
    std::replace(text.begin(), text.end(), u'\x2019', u'\'');
    std::unordered_map<Text, Tally> tallies;
    auto count = [&tallies](const Text& word) {
        const Text lower = Lower(word);
        auto [it, added] = tallies.try_emplace(lower);
        Tally& tally = it->second;
        if (added) {
            // The size after the insertion: 1 for the first new word, 2 for the second, so no two
            // tallies share a value.
            tally.firstSeen = tallies.size();
            tally.firstForm = word;
        }
        ++tally.count;
        tally.seenInSmallLetters = tally.seenInSmallLetters || word == lower;
    };
    Text word;
    // Runs one step past the end, where a blank stands in, so that a word ending the text is
    // counted too.
    for (size_t i = 0; i <= text.size(); ++i) {
        const char16_t c = i < text.size() ? text[i] : u' ';
        // In "l'avis" the word holds "l" and "a" follows, so the apostrophe joins; in "dogs' " a
        // blank follows, so it ends the word.
        const bool joins = c == u'\'' && !word.empty() && i + 1 < text.size() && IsLetter(text[i + 1]);
        if (IsLetter(c) || joins) {
            word.push_back(c);
            continue;
        }
        if (word.size() >= 2) {
            count(word);
        }
        word.clear();
    }
    std::setlocale(LC_CTYPE, before.c_str());
    // The pointers refer into tallies, which must not change from here on.
    std::vector<std::pair<const Text*, const Tally*>> order;
    order.reserve(tallies.size());
    for (const auto& [lower, tally] : tallies) {
        order.emplace_back(&lower, &tally);
    }
    // The map's order is unspecified and std::sort is not stable; the distinct firstSeen values
    // alone make the result repeatable.
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        return a.second->count != b.second->count ? a.second->count > b.second->count
                                                  : a.second->firstSeen < b.second->firstSeen;
    });
    std::vector<std::string> words;
    words.reserve(order.size());
    for (const auto& [lower, tally] : order) {
        words.push_back(platform::ToUtf8(tally->seenInSmallLetters ? *lower : tally->firstForm));
    }
    return words;
}

std::vector<std::string> KnownWordsFirst(const std::vector<std::string>& words, std::string_view dictionary) {
    std::vector<std::string> entries;
    bool countLine = true;
    while (!dictionary.empty()) {
        // Without a further line feed find gives npos, and the minimum makes the rest of the text
        // the last line.
        const size_t end = std::min(dictionary.find('\n'), dictionary.size());
        std::string_view line = dictionary.substr(0, end);
        dictionary.remove_prefix(std::min(end + 1, dictionary.size()));
        // Cutting at the slash also takes off a CR after the flags; only a line without flags
        // still ends in one.
        line = line.substr(0, line.find('/'));
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (countLine) {
            countLine = false;
        } else if (!line.empty()) {
            entries.emplace_back(line);
        }
    }
    // The platform's case folding needs no locale.
    auto folded = [](std::string_view word) {
        Text text = platform::FromUtf8(word);
        for (char16_t& c : text) {
            c = platform::FoldCase(c);
        }
        return text;
    };
    std::unordered_map<Text, bool> known; // by folded word: taken yet
    for (const std::string& entry : entries) {
        // Entries that differ only in case share one key; emplace leaves the first in place.
        known.emplace(folded(entry), false);
    }
    std::vector<std::string> kept;
    for (const std::string& word : words) {
        // The flag lets a word through once. With the words "Paris", "foo" and the entries
        // "paris", "tree" the result is "Paris", "tree": the counted spelling wins.
        if (auto it = known.find(folded(word)); it != known.end() && !it->second) {
            it->second = true;
            kept.push_back(word);
        }
    }
    for (const std::string& entry : entries) {
        // The iterator needs no check against end(), since each entry's folded form was put into
        // known above.
        if (auto it = known.find(folded(entry)); !it->second) {
            it->second = true;
            kept.push_back(entry);
        }
    }
    return kept;
}

} // namespace wordlist
