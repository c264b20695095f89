/*
 * Receives the compositor's input-method events and sends typed text back. Events for a field
 * gather in pending_, and Done copies them into the members that the getters read, so a half-sent
 * state is never seen. Done also counts itself, and that count goes out with each commit as its
 * serial. Text leaves in pieces cut at character boundaries, so that each fits into one message.
 */
#include "desktop/wayland/InputMethod.h"

#include "desktop/wayland/WaylandConnection.h"
#include "input-method-unstable-v2-client.h"

#include <algorithm>

namespace desktop {

namespace {

// Of text-input-v3's content hints and purposes.
constexpr uint32_t kHintHiddenText = 0x40;
constexpr uint32_t kHintSensitiveData = 0x80;
constexpr uint32_t kPurposePassword = 8;
constexpr uint32_t kPurposePin = 9;

} // namespace

// Hints are bits that can be combined, so they are masked; the purpose is a single value, so it is
// compared.
bool TextFieldKind::Sensitive() const {
    return (hint & (kHintHiddenText | kHintSensitiveData)) != 0 || purpose == kPurposePassword ||
           purpose == kPurposePin;
}

// The pieces are views into `text`, which must outlive them. `longest` must be at least 1, or no
// piece would make progress. With 4, the five bytes of "abcé" give "abc" and "é": byte 4 continues
// a character, so the cut moves back to 3.
std::vector<std::string_view> SplitUtf8(std::string_view text, size_t longest) {
    std::vector<std::string_view> pieces;
    while (!text.empty()) {
        size_t length = std::min(text.size(), longest);
        // Back off continuation bytes (10xxxxxx) so that no character is cut.
        while (length < text.size() && length > 0 &&
               (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
            --length;
        }
        if (length == 0) {
            length = std::min(text.size(), longest); // no boundary at all: not UTF-8
        }
        pieces.push_back(text.substr(0, length));
        text.remove_prefix(length);
    }
    return pieces;
}

InputMethod::InputMethod(WaylandConnection& connection) {
    // Static because libwayland keeps the pointer to the table rather than a copy; the entries
    // must stay in the protocol's event order.
    static const zwp_input_method_v2_listener listener{
        Activate, Deactivate, SurroundingText, TextChangeCause, ContentType, Done, Unavailable};
    method_ = zwp_input_method_manager_v2_get_input_method(connection.inputMethods(), connection.seat());
    zwp_input_method_v2_add_listener(method_, &listener, this);
}

InputMethod::~InputMethod() {
    zwp_input_method_v2_destroy(method_);
}

// Cursor and anchor are byte offsets in either order: "hello world" with cursor 11 and anchor 6
// gives "world". Both are clamped because substr throws when its start lies past the end.
std::string InputMethod::Selection() const {
    const size_t from = std::min<size_t>(std::min(cursor_, anchor_), surrounding_.size());
    const size_t to = std::min<size_t>(std::max(cursor_, anchor_), surrounding_.size());
    return from == to ? surrounding_ : surrounding_.substr(from, to - from);
}

// nullopt means that the field shares nothing, while an empty string means that the cursor stands
// at the start of what it shares.
std::optional<std::string> InputMethod::TextBeforeCursor() const {
    if (!active_ || !shared_) {
        return std::nullopt;
    }
    return surrounding_.substr(0, std::min<size_t>(cursor_, surrounding_.size()));
}

void InputMethod::Commit(std::string_view text) {
    if (!active_ || !available_) {
        return;
    }
    for (std::string_view piece : SplitUtf8(text, kLongestCommit)) {
        // The protocol call needs a terminating NUL, which a view into a longer text does not
        // have.
        const std::string owned(piece);
        zwp_input_method_v2_commit_string(method_, owned.c_str());
        // The serial must be the number of done events received. Each piece gets its own commit,
        // since a second commit_string before it would replace the first.
        zwp_input_method_v2_commit(method_, done_);
    }
}

// Changes only pending_, as the next handlers do: the getters keep the old state until Done.
void InputMethod::Activate(void* data, zwp_input_method_v2*) {
    auto* self = static_cast<InputMethod*>(data);
    // A new field: what the last one said no longer holds.
    self->pending_ = {};
    self->pending_.active = true;
}

void InputMethod::Deactivate(void* data, zwp_input_method_v2*) {
    static_cast<InputMethod*>(data)->pending_.active = false;
}

void InputMethod::SurroundingText(void* data, zwp_input_method_v2*, const char* text, uint32_t cursor,
                                  uint32_t anchor) {
    auto* self = static_cast<InputMethod*>(data);
    self->pending_.surrounding = text != nullptr ? text : "";
    self->pending_.cursor = cursor;
    self->pending_.anchor = anchor;
    // Set even for an empty text, so that an empty field differs from one that shares nothing.
    self->pending_.shared = true;
}

void InputMethod::TextChangeCause(void*, zwp_input_method_v2*, uint32_t) {}

void InputMethod::ContentType(void* data, zwp_input_method_v2*, uint32_t hint, uint32_t purpose) {
    static_cast<InputMethod*>(data)->pending_.kind = {hint, purpose};
}

// pending_ is kept, not cleared, so a later group of events may send just what changed. The
// counter rises even when nothing did, as it is also the commit serial.
void InputMethod::Done(void* data, zwp_input_method_v2*) {
    auto* self = static_cast<InputMethod*>(data);
    ++self->done_;
    self->active_ = self->pending_.active;
    self->kind_ = self->active_ ? self->pending_.kind : TextFieldKind{};
    // Emptied when inactive, so the text of a field that has lost the focus is no longer handed
    // out.
    self->surrounding_ = self->active_ ? self->pending_.surrounding : std::string();
    self->cursor_ = self->pending_.cursor;
    self->anchor_ = self->pending_.anchor;
    self->shared_ = self->active_ && self->pending_.shared;
}

// Takes effect at once, without waiting for a done event. Commit tests available_ separately from
// active_.
void InputMethod::Unavailable(void* data, zwp_input_method_v2*) {
    auto* self = static_cast<InputMethod*>(data);
    self->available_ = false;
    self->active_ = false;
}

} // namespace desktop
