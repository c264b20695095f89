#include "tarn/LearnedWords.h"

#include "platform/HostFile.h"
#include "tarn/WordStore.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace tarn {

using platform::Text;
using platform::TextView;

namespace {

constexpr std::string_view kHeader = "quillet learned words 1\n";
constexpr std::string_view kClock = "clock ";

Text Folded(TextView word) {
    Text folded(word);
    for (char16_t& c : folded) {
        c = platform::FoldCase(c);
    }
    return folded;
}

size_t Capitals(TextView word) {
    return static_cast<size_t>(
        std::count_if(word.begin(), word.end(), [](char16_t c) { return platform::FoldCase(c) != c; }));
}

// The decimal number that `text` is, all of it; nullopt otherwise (no
// sign, no leading zero but for 0 itself).
std::optional<uint64_t> Decimal(std::string_view text) {
    if (text.empty() || (text.size() > 1 && text.front() == '0')) {
        return std::nullopt;
    }
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

bool WriteAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

bool SyncFolder(const std::filesystem::path& folder) {
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    const bool synced = ::fsync(descriptor) == 0;
    ::close(descriptor);
    return synced;
}

} // namespace

bool LearnedWords::IsLearnable(TextView word) {
    if (word.empty() || word.size() > static_cast<size_t>(WordStore::kMaxWordLength)) {
        return false;
    }
    if (std::all_of(word.begin(), word.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; })) {
        return false;
    }
    for (size_t i = 0; i < word.size(); ++i) {
        const char16_t c = word[i];
        if (c <= u' ' || (c >= u'\x7F' && c <= u'\x9F') || c == u'\xFFFD') {
            return false;
        }
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= word.size() || word[i + 1] < 0xDC00 || word[i + 1] > 0xDFFF) {
                return false;
            }
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

bool LearnedWords::Learn(TextView word) {
    if (!IsLearnable(word)) {
        return false;
    }
    ++clock_;
    auto [it, added] = entries_.try_emplace(Folded(word));
    Entry& entry = it->second;
    if (!added) {
        Unindex(it->first, entry);
    }
    if (added || Capitals(word) < Capitals(entry.word)) {
        entry.word = Text(word);
    }
    ++entry.count;
    entry.lastUse = clock_;
    Index(it->first, entry);
    if (entries_.size() > kMaxWords) {
        EvictOneBut(it->first);
    }
    return true;
}

void LearnedWords::Index(const Text& folded, const Entry& entry) {
    byUse_.emplace(entry.count, entry.lastUse, folded);
}

void LearnedWords::Unindex(const Text& folded, const Entry& entry) {
    byUse_.erase({entry.count, entry.lastUse, folded});
}

void LearnedWords::EvictOneBut(const Text& kept) {
    // The least used, and of those the one used longest ago; never the word
    // just learned, so that a new word always gets in.
    for (auto it = byUse_.begin(); it != byUse_.end(); ++it) {
        const Text& folded = std::get<2>(*it);
        if (folded != kept) {
            entries_.erase(folded);
            byUse_.erase(it);
            return;
        }
    }
}

void LearnedWords::Forget() {
    entries_.clear();
    byUse_.clear();
    clock_ = 0;
}

const LearnedWords::Entry* LearnedWords::Find(TextView word) const {
    auto it = entries_.find(Folded(word));
    return it == entries_.end() ? nullptr : &it->second;
}

void LearnedWords::ForEachStartingWith(TextView prefix,
                                       const std::function<void(const Entry&)>& visit) const {
    const Text folded = Folded(prefix);
    for (auto it = entries_.lower_bound(folded);
         it != entries_.end() && TextView(it->first).starts_with(folded); ++it) {
        visit(it->second);
    }
}

std::string LearnedWords::Serialize() const {
    std::string out(kHeader);
    out += kClock;
    out += std::to_string(clock_);
    out += '\n';
    for (const auto& [folded, entry] : entries_) {
        out += std::to_string(entry.count);
        out += ' ';
        out += std::to_string(entry.lastUse);
        out += ' ';
        out += platform::ToUtf8(entry.word);
        out += '\n';
    }
    return out;
}

std::optional<LearnedWords> LearnedWords::Parse(std::string_view bytes) {
    if (!bytes.starts_with(kHeader)) {
        return std::nullopt;
    }
    bytes.remove_prefix(kHeader.size());
    auto nextLine = [&bytes]() -> std::optional<std::string_view> {
        const size_t end = bytes.find('\n');
        if (end == std::string_view::npos) {
            return std::nullopt; // every line ends in a line feed
        }
        const std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(end + 1);
        return line;
    };
    const std::optional<std::string_view> clockLine = nextLine();
    if (!clockLine || !clockLine->starts_with(kClock)) {
        return std::nullopt;
    }
    const std::optional<uint64_t> clock = Decimal(clockLine->substr(kClock.size()));
    if (!clock) {
        return std::nullopt;
    }
    LearnedWords words;
    words.clock_ = *clock;
    while (!bytes.empty()) {
        const std::optional<std::string_view> line = nextLine();
        if (!line) {
            return std::nullopt;
        }
        const size_t first = line->find(' ');
        const size_t second = first == std::string_view::npos ? first : line->find(' ', first + 1);
        if (second == std::string_view::npos) {
            return std::nullopt;
        }
        const std::optional<uint64_t> count = Decimal(line->substr(0, first));
        const std::optional<uint64_t> lastUse = Decimal(line->substr(first + 1, second - first - 1));
        const std::string_view utf8 = line->substr(second + 1);
        const Text word = platform::FromUtf8(utf8);
        if (!count || *count == 0 || *count > UINT32_MAX || !lastUse || *lastUse > *clock ||
            platform::ToUtf8(word) != utf8 || !IsLearnable(word) || words.entries_.size() == kMaxWords) {
            return std::nullopt;
        }
        auto [it, added] = words.entries_.try_emplace(Folded(word));
        if (!added) {
            return std::nullopt; // the same word twice
        }
        it->second = {word, static_cast<uint32_t>(*count), *lastUse};
        words.Index(it->first, it->second);
    }
    return words;
}

std::optional<std::filesystem::path> LearnedWords::FileOf(const std::filesystem::path& folder,
                                                          std::string_view language) {
    const bool safe = !language.empty() && language.size() <= 64 &&
                      std::all_of(language.begin(), language.end(), [](char c) {
                          return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                 c == '-' || c == '_';
                      });
    if (!safe || folder.empty()) {
        return std::nullopt;
    }
    return folder / ("learned-" + std::string(language) + ".txt");
}

LearnedWords::LoadResult LearnedWords::Load(const std::filesystem::path& folder, std::string_view language) {
    Forget();
    const std::optional<std::filesystem::path> file = FileOf(folder, language);
    if (!file) {
        return LoadResult::Refused;
    }
    const platform::HostFileBytes read = platform::ReadHostFile(*file, {kMaxFileBytes, false});
    if (read.error == platform::HostFileError::Missing) {
        return LoadResult::Missing;
    }
    std::optional<LearnedWords> parsed = read.bytes ? Parse(*read.bytes) : std::nullopt;
    if (!parsed) {
        return LoadResult::Damaged;
    }
    *this = std::move(*parsed);
    return LoadResult::Loaded;
}

bool LearnedWords::Save(const std::filesystem::path& folder, std::string_view language) const {
    const std::optional<std::filesystem::path> file = FileOf(folder, language);
    if (!file) {
        return false;
    }
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        std::filesystem::create_directories(folder, error);
        if (error) {
            return false;
        }
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
    }
    // A save that was killed leaves its temporary file; the next one
    // removes it (one keyboard at a time writes a language's file).
    const std::string stem = "." + file->filename().string() + ".";
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.size() == stem.size() + 6 && name.starts_with(stem)) {
            ::unlink(it->path().c_str());
        }
    }
    std::string temporary = (folder / (stem + "XXXXXX")).string();
    // mkstemp makes the file with mode 0600, which it keeps.
    const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    const bool written =
        WriteAll(descriptor, Serialize()) && ::fchmod(descriptor, 0600) == 0 && ::fsync(descriptor) == 0;
    const bool closed = ::close(descriptor) == 0;
    if (!written || !closed || ::rename(temporary.c_str(), file->c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    SyncFolder(folder);
    return true;
}

} // namespace tarn
