/*
 * Merges the user's learned words with the shipped list into a short list of suggestions. Suggest
 * ranks the often used words by LearnedScore, fills the places left from the shipped list, and
 * ends with the seldom used learned words. InCaseOf shapes each word as it is added, and
 * AlreadyOffered keeps the later sources from repeating one.
 */
#include "tarn/WordSuggester.h"

#include "tarn/Capitals.h"

#include <algorithm>
#include <cmath>

namespace tarn {

using platform::Text;
using platform::TextView;

namespace {

bool IsCapital(char16_t c) {
    return platform::FoldCase(c) != c;
}

bool AlreadyOffered(const std::vector<Text>& offered, TextView word) {
    return std::any_of(offered.begin(), offered.end(),
                       [word](const Text& other) { return platform::EqualsIgnoringCase(other, word); });
}

} // namespace

double LearnedScore(const LearnedWords::Entry& entry, uint64_t clock) {
    // A clock behind the last use counts as age 0, since the unsigned difference would wrap to a
    // huge age. A count of 4 last used 256 words ago scores 2, the same as a count of 2 used just
    // now.
    const auto age = static_cast<double>(clock >= entry.lastUse ? clock - entry.lastUse : 0);
    return entry.count * std::exp2(-age / kHalfLife);
}

Text InCaseOf(TextView word, TextView prefix) {
    if (prefix.empty()) {
        return Text(word);
    }
    // One capital is a word's start; two and no small letter are capitals.
    if (HasNoSmallLetters(prefix) && std::count_if(prefix.begin(), prefix.end(), IsCapital) >= 2) {
        return ToCapitals(word);
    }
    // A lone capital, as in "T" or "T1", raises only the first letter. A prefix that starts small
    // leaves the word's stored capitals alone.
    Text result(word);
    if (IsCapital(prefix.front()) && !result.empty()) {
        result.front() = ToCapital(result.front());
    }
    return result;
}

std::vector<Text> Suggest(const WordStore& shipped, const LearnedWords& learned, TextView prefix,
                          size_t count) {
    std::vector<Text> offered;
    if (prefix.empty() || count == 0) {
        return offered;
    }
    // The learned words that rank before the list, and those that follow it.
    struct Ranked {
        const LearnedWords::Entry* entry;
        double score;
    };
    std::vector<Ranked> often;
    std::vector<const LearnedWords::Entry*> seldom;
    learned.ForEachStartingWith(prefix, [&](const LearnedWords::Entry& entry) {
        if (entry.word.size() <= prefix.size()) {
            return;
        }
        if (entry.count >= kLearnedAfter) {
            often.push_back({&entry, LearnedScore(entry, learned.Clock())});
        } else {
            // These wait until the shipped list has been walked, so that a word found there keeps
            // its place in that list.
            seldom.push_back(&entry);
        }
    });
    // Stable: ties keep the order of the folded words.
    std::stable_sort(often.begin(), often.end(),
                     [](const Ranked& a, const Ranked& b) { return a.score > b.score; });
    for (const Ranked& ranked : often) {
        if (offered.size() == count) {
            return offered;
        }
        offered.push_back(InCaseOf(ranked.entry->word, prefix));
    }
    shipped.ForEachCompletion(prefix, [&](TextView word) {
        // If the often used words filled every place, this is still called for the first match, so
        // the size is tested before adding.
        if (offered.size() < count && !AlreadyOffered(offered, word)) {
            offered.push_back(InCaseOf(word, prefix));
        }
        return offered.size() < count;
    });
    for (const LearnedWords::Entry* entry : seldom) {
        if (offered.size() == count) {
            break;
        }
        if (!AlreadyOffered(offered, entry->word)) {
            offered.push_back(InCaseOf(entry->word, prefix));
        }
    }
    return offered;
}

} // namespace tarn
