// The host's font matches (fontconfig's answers to the font catalog),
// kept in a host file so that a later start finds its fonts without loading
// fontconfig's configuration, which takes some ten milliseconds and a
// quarter of a megabyte that stays taken.
//
// The answers hold while nothing they may depend on has changed: the file
// records fontconfig's environment variables and the program's name, and
// the modification time and size of every configuration file and folder,
// font folder and cache folder fontconfig used and of each matched font
// file. When any of them differs, the whole file is ignored and written
// again with fresh answers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace platform {

class FontMatchCache {
  public:
    // Where a program keeps its font matches between starts: the user's
    // cache folder ($XDG_CACHE_HOME, or ~/.cache), as the matches hold for
    // every device root of this user; nullopt when there is neither.
    static std::optional<std::filesystem::path> UserFile(std::string_view program);

    struct Query {
        std::string family;
        int32_t weight = 400;
        bool italic = false;
        bool anyFamily = false;

        friend bool operator<(const Query& a, const Query& b) {
            return std::tie(a.family, a.weight, a.italic, a.anyFamily) <
                   std::tie(b.family, b.weight, b.italic, b.anyFamily);
        }
    };
    struct Match {
        std::filesystem::path file;
        int32_t index = 0;
    };
    // An answer: the matched face, or none (fontconfig gave none that fits).
    using Answer = std::optional<Match>;

    explicit FontMatchCache(std::filesystem::path file);

    // The remembered answer, or nullopt when it is not known (or the file
    // no longer holds).
    std::optional<Answer> Find(const Query& query);
    // Remembers fontconfig's answer and writes the file. `watched` are the
    // files and folders fontconfig's configuration read.
    void Store(const Query& query, const Answer& answer, const std::vector<std::filesystem::path>& watched);

  private:
    void Load();
    std::string Encode() const;

    std::filesystem::path file_;
    bool loaded_ = false;
    std::map<Query, Answer> answers_;
    // Each watched path and its stamp as the answers saw it.
    std::map<std::filesystem::path, std::string> watched_;
};

} // namespace platform
