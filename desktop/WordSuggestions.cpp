/*
 * Pairs the shipped word list of one language at a time with the words learned in it, and ranks
 * both for a prefix. SetLanguage comes first: until it has loaded a language, Learn refuses every
 * word. Learned words stay in memory, with changed_ marking unsaved ones, until SaveIfChanged
 * writes them under learnedName_.
 */
#include "desktop/WordSuggestions.h"

#include "platform/HostFile.h"
#include "tarn/WordSuggester.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <system_error>
#include <utility>

namespace desktop {

namespace {

struct KnownList {
    WordSuggestions::ListFile list;
    // The panel's languages and the system's layout codes that use it.
    std::array<std::string_view, 4> languages;
};

// The names must be in lower case, as ListOf lowers only the name it is asked for.
constexpr KnownList kLists[] = {
    {{"english", "tarn/english.dic"}, {"us", "gb"}},
    {{"french", "words/french.dic"}, {"french", "fr"}},
    {{"german", "words/german.dic"}, {"german", "de", "at", "ch"}},
    {{"spanish", "words/spanish.dic"}, {"spanish", "es", "latam"}},
    {{"vietnamese", "words/vietnamese.dic"}, {"vietnamese", "vn"}},
};

// Changes ASCII letters only, whatever the locale; other bytes pass unchanged.
std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return lower;
}

} // namespace

WordSuggestions::WordSuggestions(std::filesystem::path dataDir, std::filesystem::path learnedFolder)
    : dataDir_(std::move(dataDir)), learnedFolder_(std::move(learnedFolder)) {}

// Cuts at the first hyphen, then lowers: "fr-bepo" gives "fr" and so the French list, "US" gives
// "us" and the English one.
std::optional<WordSuggestions::ListFile> WordSuggestions::ListOf(std::string_view language) {
    const std::string name = Lower(language.substr(0, language.find('-')));
    if (name.empty()) {
        return std::nullopt; // and the tables' unused places match no language
    }
    for (const KnownList& known : kLists) {
        if (std::find(known.languages.begin(), known.languages.end(), name) != known.languages.end()) {
            return known.list;
        }
    }
    return std::nullopt;
}

void WordSuggestions::SetLanguage(std::string_view language) {
    // No name: the panel shows no language now (it is not there); the
    // last one stays.
    if (language.empty() || (language == language_ && !learnedName_.empty())) {
        return;
    }
    // Must run before learnedName_ changes, or the old language's words would be written to the
    // new one's file.
    SaveIfChanged();
    language_ = std::string(language);
    // Without this, a language with no list or an unreadable file would go on offering the
    // previous language's words.
    shipped_.Clear();
    const std::optional<ListFile> list = ListOf(language);
    if (list) {
        const std::optional<std::string> bytes = platform::ReadHostFileBytes(
            dataDir_ / list->file, static_cast<uint64_t>(tarn::WordStore::kMaxWords) * 130);
        if (bytes) {
            shipped_.Parse(*bytes);
        }
    }
    // Layouts that share a list share their learned words: "us" and "gb" both learn into
    // "english". Without a list the whole name counts, variant included, so "ru-phonetic" and "ru"
    // learn apart.
    learnedName_ = list ? std::string(list->name) : Lower(language);
    if (learned_.Load(learnedFolder_, learnedName_) == tarn::LearnedWords::LoadResult::Damaged) {
        std::fprintf(stderr, "quillet-desktop: the learned words of %s were damaged; they start anew\n",
                     learnedName_.c_str());
    }
}

std::vector<platform::Text> WordSuggestions::Offer(platform::TextView prefix) const {
    return tarn::Suggest(shipped_, learned_, prefix, kOffered);
}

bool WordSuggestions::Learn(platform::TextView word) {
    // Before the first language nothing has a file to go to.
    if (learnedName_.empty() || !learned_.Learn(word)) {
        return false;
    }
    changed_ = true;
    return true;
}

void WordSuggestions::SaveIfChanged() {
    if (!changed_) {
        return;
    }
    // Cleared before the write, so a failing folder is reported once for each batch of new words,
    // not at every idle call.
    changed_ = false;
    if (!learned_.Save(learnedFolder_, learnedName_)) {
        std::fprintf(stderr, "quillet-desktop: the learned words cannot be written to %s\n",
                     learnedFolder_.c_str());
    }
}

void WordSuggestions::Forget() {
    learned_.Forget();
    // Otherwise the next SaveIfChanged would write a file again right after the deletion. The
    // language stays set, so learning goes on from nothing.
    changed_ = false;
    std::string error;
    if (!DeleteLearnedFiles(learnedFolder_, error)) {
        std::fprintf(stderr, "quillet-desktop: %s\n", error.c_str());
    }
}

bool WordSuggestions::DeleteLearnedFiles(const std::filesystem::path& folder, std::string& error) {
    std::error_code failed;
    std::filesystem::directory_iterator entries(folder, failed);
    if (failed) {
        // No folder: nothing was ever learned.
        return failed == std::errc::no_such_file_or_directory;
    }
    bool deleted = true;
    for (const std::filesystem::directory_entry& entry : entries) {
        const std::string name = entry.path().filename().string();
        // The files, and the temporary files of a save that was cut short.
        if (!name.starts_with("learned-") && !name.starts_with(".learned-")) {
            continue;
        }
        std::error_code removed;
        // remove also returns false when the file is already gone, which is no failure; only an
        // error code counts. The loop goes on after one, so `error` names the last file that
        // failed.
        if (!std::filesystem::remove(entry.path(), removed) && removed) {
            error = "cannot delete " + entry.path().string() + ": " + removed.message();
            deleted = false;
        }
    }
    return deleted;
}

} // namespace desktop
