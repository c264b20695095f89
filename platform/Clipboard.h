// The device clipboard. It holds one kind of data, Unicode text (format 13),
// as a zero-terminated text. The step-by-step calls (Open, Empty, SetData,
// GetData, Close) work only between Open and Close, and Open fails while the
// clipboard is open already or busy; tests make it busy to stand for another
// program holding it. SetText and GetText do a whole open-use-close round.
#pragma once

#include "platform/Forward.h"
#include "platform/Text.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace platform {

namespace clipboard_format {
constexpr uint32_t UnicodeText = 13;
} // namespace clipboard_format

class Clipboard {
  public:
    // Longer texts are refused rather than held.
    static constexpr size_t kMaxTextLength = 1 << 20;

    explicit Clipboard(Device& device);

    bool Open();
    bool Close();
    bool IsOpen() const { return open_; }
    // Removes the contents; only while open.
    bool Empty();
    // Replaces the contents with the text up to its first zero character;
    // only while open and only for UnicodeText.
    bool SetData(uint32_t format, TextView text);
    // The contents; nullopt when not open, another format, or nothing held.
    std::optional<Text> GetData(uint32_t format) const;
    // Needs no Open.
    bool IsFormatAvailable(uint32_t format) const;

    // Fails, leaving the contents, when the clipboard cannot be opened.
    bool SetText(TextView text);
    std::optional<Text> GetText();

    // While busy, Open fails.
    void SetBusy(bool busy) { busy_ = busy; }
    bool IsBusy() const { return busy_; }

  private:
    [[maybe_unused]] Device& device_;
    bool open_ = false;
    bool busy_ = false;
    std::optional<Text> text_;
};

} // namespace platform
