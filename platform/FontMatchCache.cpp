/*
 * Answers font queries from a map that is filled from a text file at the first Find or Store. Load
 * takes that file whole or not at all: the header, the environment lines and the stamp of each
 * watched path must match the present state before its answers are used. Store adds one answer,
 * stamps the paths it rests on, and has Encode turn both maps into the text that replaces the
 * file. Each line after the header is a kind letter and its fields, parted by tabs.
 */
#include "platform/FontMatchCache.h"

#include "platform/HostFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Load compares this line whole, so a change to the line formats needs a new header for older
// files to be ignored.
constexpr char kHeader[] = "quillet font matches 1";
// 1,048,576 bytes; Load ignores a larger file just as it does a missing one.
constexpr uint64_t kMaxFileSize = 1 << 20;

// What fontconfig reads from the environment: where its configuration and
// caches are, and the languages and program name its rules may match on.
constexpr const char* kEnvironment[] = {
    "FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "HOME",
    "XDG_CONFIG_HOME", "XDG_CACHE_HOME",  "XDG_DATA_HOME",      "XDG_DATA_DIRS",
    "FC_LANG",         "LC_ALL",          "LC_CTYPE",           "LANG",
    "FC_PRGNAME"};

// Tabs part the fields and newlines the lines, with no escaping, so text holding either would be
// read back as other fields.
bool Storable(std::string_view text) {
    return text.find_first_of("\t\n") == std::string_view::npos;
}

// The environment lines of the file; nullopt when a value cannot be kept.
std::optional<std::vector<std::string>> EnvironmentLines() {
    std::vector<std::string> lines;
    for (const char* name : kEnvironment) {
        const char* value = std::getenv(name);
        if (value && !Storable(value)) {
            return std::nullopt;
        }
        // Unset and empty are kept apart: LANG set to nothing gives "E", "LANG" and an empty
        // field, while an unset LANG gives "U" and "LANG". The lines follow the order of
        // kEnvironment, which matters because Load compares the two lists in order.
        lines.push_back(value ? std::string("E\t") + name + '\t' + value : std::string("U\t") + name);
    }
    lines.push_back(std::string("P\t") + program_invocation_short_name);
    return lines;
}

std::string StampOf(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        // A stamp like any other: a path that was absent and still is counts as unchanged, and one
        // that has since appeared makes the file outdated.
        return "missing";
    }
    // The nanoseconds are not padded: 12 s and 5 ns with 300 bytes give "12.5:300". Stamps are
    // compared only for equality.
    return std::to_string(info.st_mtim.tv_sec) + '.' + std::to_string(info.st_mtim.tv_nsec) + ':' +
           std::to_string(info.st_size);
}

std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    // Empty fields are kept, also at the end, so an "M" line for a query without a face still has
    // seven fields. Even an empty line yields one field, which makes fields[0] valid in Load.
    for (size_t start = 0;;) {
        size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
        if (tab == std::string_view::npos) {
            return fields;
        }
        start = tab + 1;
    }
}

std::optional<int32_t> Number(std::string_view text) {
    // At most nine digits keeps the value at or below 999,999,999, so std::stoi cannot overflow
    // and throw.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    return std::stoi(std::string(text));
}

} // namespace

std::optional<std::filesystem::path> FontMatchCache::UserFile(std::string_view program) {
    std::filesystem::path base;
    // A variable set to nothing counts as unset. With only HOME=/home/u and the program "demo",
    // the result is /home/u/.cache/demo/font-matches.
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache) {
        base = cache;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::filesystem::path(home) / ".cache";
    } else {
        return std::nullopt;
    }
    return base / program / "font-matches";
}

FontMatchCache::FontMatchCache(std::filesystem::path file) : file_(std::move(file)) {}

void FontMatchCache::Load() {
    // Set before anything can fail, so a missing or outdated file is tried once and not again for
    // each query.
    loaded_ = true;
    const auto environment = EnvironmentLines();
    const std::optional<std::string> bytes = ReadHostFileBytes(file_, kMaxFileSize);
    if (!environment || !bytes) {
        return;
    }
    // Collected in locals and moved into the members only after the last check, so each early
    // return leaves the cache empty, not half filled.
    std::map<Query, Answer> answers;
    std::map<std::filesystem::path, std::string> watched;
    std::vector<std::string> environmentSeen;
    std::string_view rest = *bytes;
    bool first = true;
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        // Encode ends every line with a newline, so a last line without one means the file was cut
        // short.
        if (end == std::string_view::npos) {
            return;
        }
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end + 1);
        if (first) {
            if (line != kHeader) {
                return;
            }
            first = false;
            continue;
        }
        const auto fields = Fields(line);
        if (fields[0] == "E" || fields[0] == "U" || fields[0] == "P") {
            environmentSeen.emplace_back(line);
        } else if (fields[0] == "W" && fields.size() == 3) {
            const std::filesystem::path path(fields[2]);
            if (StampOf(path) != fields[1]) {
                return;
            }
            watched.emplace(path, fields[1]);
        } else if (fields[0] == "M" && fields.size() == 7) {
            // The fields are weight, italic, anyFamily, face index, family and file. "M 700 1 0 2
            // Arial /f/a.ttc", with tabs for the spaces, is bold italic Arial, answered by face 2
            // of a.ttc.
            const auto weight = Number(fields[1]);
            const auto index = Number(fields[4]);
            if (!weight || !index || (fields[2] != "0" && fields[2] != "1") ||
                (fields[3] != "0" && fields[3] != "1")) {
                return;
            }
            Query query{std::string(fields[5]), *weight, fields[2] == "1", fields[3] == "1"};
            // An empty file field is a remembered "no face", which Find returns as a known answer
            // holding nothing, unlike the plain nullopt for an unknown query.
            answers[query] =
                fields[6].empty() ? Answer{} : Answer{Match{std::filesystem::path(fields[6]), *index}};
        } else {
            return;
        }
    }
    // `first` is still true for an empty file, which has no header to check.
    if (first || environmentSeen != *environment) {
        return;
    }
    answers_ = std::move(answers);
    watched_ = std::move(watched);
}

std::optional<FontMatchCache::Answer> FontMatchCache::Find(const Query& query) {
    if (!loaded_) {
        Load();
    }
    auto found = answers_.find(query);
    if (found == answers_.end()) {
        return std::nullopt;
    }
    return found->second;
}

void FontMatchCache::Store(const Query& query, const Answer& answer,
                           const std::vector<std::filesystem::path>& watched) {
    // Loading first keeps the answers of earlier runs, as the file is rewritten from memory below;
    // a later Load would also replace the answer added here.
    if (!loaded_) {
        Load();
    }
    // The file's folder is made first: making it changes its parent's
    // stamp, which may be among the watched.
    std::error_code error;
    std::filesystem::create_directories(file_.parent_path(), error);
    answers_[query] = answer;
    for (const auto& path : watched) {
        // try_emplace keeps a stamp already held. Replacing it would make a folder that changed
        // after the earlier answers look unchanged for them.
        watched_.try_emplace(path, StampOf(path));
    }
    if (answer) {
        watched_.try_emplace(answer->file, StampOf(answer->file));
    }
    const std::string text = Encode();
    if (text.empty()) {
        return;
    }
    // Written beside the file and renamed over it: another program reading
    // it meanwhile sees the old or the new file, never a part.
    std::filesystem::path temporary = file_;
    // The process id keeps two programs that store at once from writing into the same temporary
    // file.
    temporary += ".tmp-" + std::to_string(::getpid());
    // Through stdio, not a file stream: the C++ streams' locale would cost
    // every start that writes the cache some 600 KB of memory.
    std::FILE* out = std::fopen(temporary.c_str(), "wb");
    if (out == nullptr) {
        return;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    // fclose comes first in the test so that the file is closed after a short write too. It also
    // writes out what stdio still buffers, so a full disk may show only here.
    if (std::fclose(out) != 0 || !written) {
        std::filesystem::remove(temporary, error);
        return;
    }
    std::filesystem::rename(temporary, file_, error);
    if (error) {
        std::filesystem::remove(temporary, error);
    }
}

std::string FontMatchCache::Encode() const {
    const auto environment = EnvironmentLines();
    if (!environment) {
        // Empty text tells Store to write nothing; real text has at least the header. One value
        // that cannot be stored gives up the whole file, while the answers stay usable in memory.
        return {};
    }
    std::string text = std::string(kHeader) + '\n';
    for (const auto& line : *environment) {
        text += line + '\n';
    }
    for (const auto& [path, stamp] : watched_) {
        if (!Storable(path.native())) {
            return {};
        }
        text += "W\t" + stamp + '\t' + path.native() + '\n';
    }
    for (const auto& [query, answer] : answers_) {
        if (!Storable(query.family) || (answer && !Storable(answer->file.native()))) {
            return {};
        }
        text += "M\t" + std::to_string(query.weight) + '\t' + (query.italic ? "1" : "0") + '\t' +
                (query.anyFamily ? "1" : "0") + '\t' + std::to_string(answer ? answer->index : 0) + '\t' +
                query.family + '\t' + (answer ? answer->file.native() : std::string()) + '\n';
    }
    return text;
}

} // namespace platform
