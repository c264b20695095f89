// The desktop keyboard's word suggestions: the shipped word list of the
// panel's language, the words this user finished in it (learned files in
// a folder of the user's, one a language) and the ranking over both
// (tarn/WordSuggester.h).
//
// A panel language finds its list by name, without regard to case: the
// keyboard's own languages ("US", "French") and the system's layouts by
// their code before any variant ("fr-bepo" is French, "vn" Vietnamese). A language without
// a list offers only what was learned in it.
//
// Learned words are kept in memory and written when the keyboard is idle
// (SaveIfChanged), so that no key waits on the disk.
#pragma once

#include "platform/Text.h"
#include "tarn/LearnedWords.h"
#include "tarn/WordStore.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace desktop {

class WordSuggestions {
  public:
    // Three cells of the strip.
    static constexpr size_t kOffered = 3;

    // Word lists under `dataDir` (the package's data), learned files in
    // `learnedFolder`.
    WordSuggestions(std::filesystem::path dataDir, std::filesystem::path learnedFolder);

    // The word list's file under the data folder and the name its learned
    // words go by, for a panel language; nullopt when the language has no
    // list.
    struct ListFile {
        std::string_view name;
        std::string_view file;
    };
    static std::optional<ListFile> ListOf(std::string_view language);

    // Follows the panel's language: its list and learned words are loaded
    // when it changes (what was learned in the one before is saved first);
    // an empty name (no panel to ask) keeps the last one.
    void SetLanguage(std::string_view language);
    const std::string& language() const { return language_; }

    std::vector<platform::Text> Offer(platform::TextView prefix) const;
    // Counts a finished word; false when it is not one to learn.
    bool Learn(platform::TextView word);
    // Writes the learned words when some were learned since the last save.
    void SaveIfChanged();
    // Forgets what was learned in every language: the files and what is held.
    void Forget();
    // Deletes the learned files of every language from the folder. False,
    // with `error`, when one cannot be deleted.
    static bool DeleteLearnedFiles(const std::filesystem::path& folder, std::string& error);

    const tarn::WordStore& shipped() const { return shipped_; }
    const tarn::LearnedWords& learned() const { return learned_; }

  private:
    std::filesystem::path dataDir_;
    std::filesystem::path learnedFolder_;
    std::string language_;
    // The name the learned file goes by: the list's, else the language's.
    std::string learnedName_;
    tarn::WordStore shipped_;
    tarn::LearnedWords learned_;
    bool changed_ = false;
};

} // namespace desktop
