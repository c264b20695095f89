// Word suggestions for the word being typed: the shipped list's words in
// its order (most frequent first), with the words the user uses often and
// lately before them.
//
// A learned word used at least kLearnedAfter times ranks by how often and
// how lately: its count halved for every kHalfLife words learned since its
// last use; the best first, ties in the order of their case-folded words.
// Then come the shipped list's words in file order. A word used fewer
// times keeps its shipped place, or, when the list lacks it, follows the
// shipped words. Only words longer than the prefix that begin with it
// (without regard to case) are offered, each once whatever its case.
//
// A suggestion follows the case of the prefix: in capitals when the prefix
// has two capitals and no small letter, with a capital first letter when
// the prefix starts with one ("Th" and "T" offer "The"), else as stored.
#pragma once

#include "platform/Text.h"
#include "tarn/LearnedWords.h"
#include "tarn/WordStore.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarn {

constexpr uint32_t kLearnedAfter = 2;
constexpr double kHalfLife = 256.0;

// The learned word's weight in the ranking at the learned words' clock.
double LearnedScore(const LearnedWords::Entry& entry, uint64_t clock);

// The prefix's case laid on a word.
platform::Text InCaseOf(platform::TextView word, platform::TextView prefix);

// At most `count` suggestions, best first.
std::vector<platform::Text> Suggest(const WordStore& shipped, const LearnedWords& learned,
                                    platform::TextView prefix, size_t count = 3);

} // namespace tarn
