// Plays key strokes into the X server through the XTest extension, so they
// reach whichever program has the keyboard focus.
//
// A character is typed with the key and level (plain or with Shift) that
// the current keyboard mapping gives its key symbol in the XKB group in use
// (with layouts "us,ru" and the second group in use, q is not on the q key).
// A symbol the group lacks (an accented letter on a US map, ×, √, a
// Vietnamese tone mark, a Latin letter on a Russian map) is bound for the
// moment to a spare key code, one that the mapping leaves empty, with one
// group only, so that it gives its symbol whatever group is in use; the
// binding is undone once the receiving programs have had time to read the
// key (Flush, or the next binding of that key code).
#pragma once

#include "desktop/KeyTranslator.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

struct _XDisplay;
union _XEvent;

namespace desktop {

class KeyInjector {
  public:
    // Needs the XTest extension on the display; check Available().
    explicit KeyInjector(_XDisplay* display);
    ~KeyInjector();
    KeyInjector(const KeyInjector&) = delete;
    KeyInjector& operator=(const KeyInjector&) = delete;

    bool Available() const { return available_; }

    void Play(const KeyStroke& stroke);
    // Undoes temporary bindings older than `age` (all of them with zero).
    void RestoreBindings(std::chrono::milliseconds age);
    bool HasBindings() const { return !bindings_.empty(); }
    // Whether `event` says the keyboard mapping changed (a new layout, keys
    // bound anew, by anyone) or another XKB group is in use; the mapping is
    // then read again at the next FollowMapping. A group change is for
    // other readers too (the panel follows the layout).
    bool NoteKeyboardChange(_XEvent& event);
    void FollowMapping();
    // A new turn of the event loop: its first keys hand the processor over
    // again (see Send).
    void NextTurn() { handedOver_ = false; }

  private:
    using KeyCode = unsigned char;
    struct Location {
        KeyCode code;
        bool shift;
    };
    struct Binding {
        KeyCode code{};
        std::chrono::steady_clock::time_point when;
    };

    // The plain and the Shift level of a key in the group in use.
    using Levels = std::array<unsigned long, 2>;

    // The key and level of `symbol` in the group in use, on the plain level
    // only when `plainOnly`; never a temporary binding.
    std::optional<Location> Find(uint32_t symbol, bool plainOnly) const;
    bool Temporary(int code) const;
    std::optional<Location> Bind(uint32_t symbol);
    void Strike(KeyCode code, bool shift);
    void Press(KeyCode code, bool down);
    // Flushes the keys to the X server; the first keys of a turn also wait
    // for the server to have taken them and then give up the processor.
    void Send();
    KeyCode CodeOf(uint32_t symbol) const;
    // Reads the keys, their levels and the spare codes again.
    void RefreshMapping();
    void ReadGroupLevels();

    _XDisplay* display_;
    bool available_ = false;
    int minCode_ = 8;
    int maxCode_ = 255;
    int perCode_ = 0;
    std::vector<unsigned long> mapping_; // every level of every group
    std::vector<Levels> groupLevels_;    // by key code from minCode_
    std::vector<KeyCode> spareCodes_;
    std::vector<Binding> bindings_;
    size_t nextSpare_ = 0;
    bool handedOver_ = false;
    int xkbEvent_ = -1; // the XKB extension's event type, -1 without it
    int group_ = 0;     // the XKB group in use
    bool mappingStale_ = false;
};

} // namespace desktop
