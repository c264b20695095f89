// The words of a running text (UTF-8), most frequent first, for word lists
// of languages that have a text to count rather than a frequency list.
//
// A word is a run of letters, an apostrophe between two letters joining
// the run ("aujourd'hui", "l'avis": the apostrophe separates no word where
// text is typed); the typographic apostrophe is written as the plain one.
// Words are counted without regard to case and written in small letters
// when the text has them so (sentence starts), else as the text first has
// them (names). Words of one letter are left out. Ties keep the order in
// which the text first has them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace wordlist {

std::vector<std::string> WordsByFrequency(std::string_view utf8Text);

// Keeps the words a spelling dictionary knows (compared without regard to
// case), in their order, then adds the dictionary's other words in its
// order: for a text that mixes in words of another language (the technical
// terms of a manual), the counted words rank first and every word of the
// dictionary can still be offered. The dictionary is a spell checker's
// word file (UTF-8): a first line with the count, then WORD or WORD/FLAGS a
// line; empty lines are skipped.
std::vector<std::string> KnownWordsFirst(const std::vector<std::string>& words, std::string_view dictionary);

} // namespace wordlist
