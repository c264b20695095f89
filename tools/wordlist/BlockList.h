// The words a shipped word list must never offer: slurs and obscenities.
//
// The list is text, one entry a line; blank lines and lines starting with
// "#" are ignored. An entry blocks the word it spells, compared without
// regard to case; an entry ending in "*" blocks every word that begins
// with what stands before the star ("fuck*" blocks "fucking" too). Stems
// are kept for roots that begin no everyday word; a root that does
// ("ass" begins "assume") is listed word by word.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace wordlist {

class BlockList {
  public:
    static BlockList Parse(std::string_view text);

    bool Blocks(std::string_view word) const;
    bool Empty() const { return words_.empty() && stems_.empty(); }

  private:
    std::vector<std::string> words_;
    std::vector<std::string> stems_;
};

} // namespace wordlist
