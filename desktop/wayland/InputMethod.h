// The keyboard as the seat's input method (zwp_input_method_v2): the
// compositor tells it when a text field takes the focus (activate) and
// loses it (deactivate), what kind of field it is and the text around its
// cursor; the keyboard commits text into it. Events between two done
// events form one state, applied on done.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct zwp_input_method_v2;

namespace desktop {

class WaylandConnection;

// What a text field says of itself (its content hint and purpose).
struct TextFieldKind {
    uint32_t hint = 0;
    uint32_t purpose = 0;
    // A password or other secret: nothing typed there may be kept or learned.
    bool Sensitive() const;
};

class InputMethod {
  public:
    explicit InputMethod(WaylandConnection& connection);
    ~InputMethod();
    InputMethod(const InputMethod&) = delete;
    InputMethod& operator=(const InputMethod&) = delete;

    // False once the compositor said another input method serves the seat.
    bool Available() const { return available_; }
    // A text field has the focus (as of the last done).
    bool Active() const { return active_; }
    const TextFieldKind& Kind() const { return kind_; }
    // The field's selected text, or all the text around its cursor that
    // the field shares when nothing is selected (UTF-8).
    std::string Selection() const;
    // The shared text before the cursor (UTF-8), when the field shares any.
    std::optional<std::string> TextBeforeCursor() const;
    // Counts the states applied, for the session to notice a change.
    uint64_t Changes() const { return done_; }

    // Inserts `text` (UTF-8) at the field's cursor, in as many commits as
    // the protocol's message size needs. Nothing happens while inactive.
    void Commit(std::string_view text);

    // The compositor's events (public for the listener table).
    static void Activate(void* data, zwp_input_method_v2* method);
    static void Deactivate(void* data, zwp_input_method_v2* method);
    static void SurroundingText(void* data, zwp_input_method_v2* method, const char* text, uint32_t cursor,
                                uint32_t anchor);
    static void TextChangeCause(void* data, zwp_input_method_v2* method, uint32_t cause);
    static void ContentType(void* data, zwp_input_method_v2* method, uint32_t hint, uint32_t purpose);
    static void Done(void* data, zwp_input_method_v2* method);
    static void Unavailable(void* data, zwp_input_method_v2* method);

    // The protocol's largest string, in bytes.
    static constexpr size_t kLongestCommit = 4000;

  private:
    struct State {
        bool active = false;
        TextFieldKind kind;
        std::string surrounding;
        uint32_t cursor = 0;
        uint32_t anchor = 0;
        bool shared = false; // the field sent surrounding text
    };

    zwp_input_method_v2* method_ = nullptr;
    State pending_;
    bool active_ = false;
    TextFieldKind kind_;
    std::string surrounding_;
    uint32_t cursor_ = 0;
    uint32_t anchor_ = 0;
    bool shared_ = false;
    uint32_t done_ = 0;
    bool available_ = true;
};

// Splits UTF-8 text into pieces of at most `longest` bytes, never inside
// a character.
std::vector<std::string_view> SplitUtf8(std::string_view text, size_t longest);

} // namespace desktop
