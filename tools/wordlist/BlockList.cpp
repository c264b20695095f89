/*
 * Reads the list into two sets of lower-case entries, whole words and stems, and tests words
 * against them. Parse and Blocks lower both sides with the same function, so the comparison itself
 * can be exact.
 */
#include "BlockList.h"

#include <algorithm>
#include <cctype>

namespace wordlist {

namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // bytes above 127 can be in a plain char.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return lower;
}

std::string_view Trimmed(std::string_view line) {
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.front()))) {
        line.remove_prefix(1);
    }
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) {
        line.remove_suffix(1);
    }
    return line;
}

} // namespace

BlockList BlockList::Parse(std::string_view text) {
    BlockList list;
    while (!text.empty()) {
        // The last line may lack a newline; find then returns npos, and the minimum makes the line
        // end with the text.
        const size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = Trimmed(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.empty() || line.front() == '#') {
            continue;
        }
        if (line.back() == '*') {
            // A lone star is dropped, since an empty stem would begin every word and block them
            // all.
            if (line.size() > 1) {
                list.stems_.push_back(Lower(line.substr(0, line.size() - 1)));
            }
        } else {
            list.words_.push_back(Lower(line));
        }
    }
    return list;
}

bool BlockList::Blocks(std::string_view word) const {
    const std::string lower = Lower(word);
    if (std::find(words_.begin(), words_.end(), lower) != words_.end()) {
        return true;
    }
    return std::any_of(stems_.begin(), stems_.end(),
                       [&lower](const std::string& stem) { return lower.starts_with(stem); });
}

} // namespace wordlist
