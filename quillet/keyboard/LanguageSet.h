// One loaded language file (".lang") of the alphabet keyboard: for each of
// its 64 keys a list of variants, two per label set (normal and shifted),
// so that variant 2 x set + shift is the key in that set and shift state.
//
// The file is single-byte text in the device code page, read line by line
// (at most 255 bytes a line; a longer line goes on as the next one, and a
// zero byte ends a line's text). Lines are trimmed; empty lines are
// skipped; every other line defines the next key, the first line key 0,
// and lines after the 64th are ignored. Tokens are separated by spaces.
// By its first two tokens a line is an alternate-set key ("200nn", nn the
// set in decimal, with the labels after them split at "\0000"), a virtual
// key ("100hh"), a switch key ("101hh"), the language key ("110hh" and the
// language's short name) or a character key (a label, or a 4-digit
// hexadecimal character code, for each variant; "0000" in a further
// variant copies set 0). Labels keep at most 5 characters.
//
// Whatever the bytes, loading gives the keys it could read and never more
// than 64, each with at least the normal and the shifted variant.
#pragma once

#include "platform/Text.h"
#include "quillet/keyboard/KeyRecord.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

// Flag values of the variants.
namespace variant_flag {
constexpr uint32_t Character = 0;
constexpr uint32_t VirtualKey = 0x02;
constexpr uint32_t Switch = 0x04;
constexpr uint32_t AlternateSet = 0x50;
constexpr uint32_t Language = 0x80;
} // namespace variant_flag

struct LanguageVariant {
    static constexpr size_t kMaxLabel = 5;

    uint32_t flags = variant_flag::Character;
    // Zero-terminated, at most kMaxLabel characters.
    std::array<char16_t, kMaxLabel + 1> label{};
    // The set an alternate-set key switches to; otherwise the label's code.
    uint16_t value = 0;

    platform::TextView Label() const { return platform::TextView(label.data()); }
};

class LanguageSet {
  public:
    static constexpr int32_t kMaxKeys = 64;
    static constexpr size_t kMaxLineBytes = 255;

    // 1 when the device file was read (even if it defines no key), else 0;
    // either way the previous keys are gone first.
    int32_t LoadLanguage(platform::TextView path);
    // The same from the file's bytes; always 1.
    int32_t LoadLanguageBytes(std::string_view bytes);
    void ClearLanguage();

    // For every defined key, the variant of set s and shift state h (or of
    // set 0 when the key has fewer variants): its label pointer and its
    // flags go into the key's record. Keys the file does not define get a
    // null label and keep their flags.
    void FillLabels(int32_t set, int32_t shift, std::span<KeyRecord> keys) const;
    // The set that the key's variant h switches to.
    int32_t AlternateSet(int32_t key, int32_t shift) const;
    // What an upward stroke types on a character key: the shifted label of
    // set s (of set 0 when there is none); empty for other keys.
    platform::TextView UpText(int32_t key, int32_t set) const;

    // The variant FillLabels would use; null for an undefined key.
    const LanguageVariant* Variant(int32_t key, int32_t set, int32_t shift) const;
    size_t VariantCount(int32_t key) const;
    int32_t keyCount() const { return keyCount_; }
    const platform::Text& path() const { return path_; }

  private:
    void AddLine(platform::TextView line);

    platform::Text path_;
    int32_t keyCount_ = 0;
    std::array<std::vector<LanguageVariant>, kMaxKeys> variants_;
    // The keys last read from a file's kept bytes, taken again without
    // reading while the bytes are the same (the alphabet loads its language
    // at every creation).
    std::shared_ptr<const std::string> readBytes_;
    int32_t readKeyCount_ = 0;
    std::array<std::vector<LanguageVariant>, kMaxKeys> readVariants_;
};

} // namespace quillet
