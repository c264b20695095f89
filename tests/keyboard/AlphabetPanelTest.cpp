/*
 * Drives the alphabet panel on a simulated device: taps and strokes go to keys by table index, and
 * the results are read back from the recording callback, the key records and the panel's state.
 * The fixture creates the SIP before each test, so a test that changes preferences or languages
 * destroys it and creates it again for the new panel to pick them up. Locks, the current set and
 * the callback's log carry over from one tap to the next within a test, so the order of the taps
 * matters.
 */
#include "quillet/keyboard/AlphabetPanel.h"

#include "SipTestDevice.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace quillet {
namespace {

using namespace alphabet_layout;

// Indexes into the alphabet key table, not character codes. In the US layout these three keys
// carry a, c and e.
constexpr int32_t kA = 28;
constexpr int32_t kC = 43;
constexpr int32_t kE = 17;

class AlphabetPanelTest : public testing::SipTestDevice {
  protected:
    // A fatal failure here keeps the test body from running without a panel.
    void SetUp() override { ASSERT_TRUE(CreateSip()); }

    bool Locked(int32_t index) { return (AlphabetRecord(index).flags & key_flag::Locked) != 0; }
    // The backspace picture doubles as a shift indicator: its frame is kBackspaceFrame plus the
    // shift state, so 5 means unshifted and 6 shifted. It is read from the layout's shared table,
    // which the panel changes in place.
    uint8_t BackspaceFrame() { return alphabet_layout::Table().keys()[kBackspaceKey].glyph.frame; }
    // Looks for a whole line anywhere in the log, so it proves that an event was sent but not
    // when.
    bool Logged(const std::string& line) {
        return std::find(callback_.log.begin(), callback_.log.end(), line) != callback_.log.end();
    }
};

TEST_F(AlphabetPanelTest, TapsTypeTheLetters) {
    // The two taps on key 36 are the double l: the same key typed twice in a row counts twice.
    TapAlphabet({33, kE, 36, 36, 23});
    EXPECT_EQ(callback_.typed, u"hello");
    EXPECT_EQ(PressedKey(), kNoKey);
}

TEST_F(AlphabetPanelTest, ShiftActsOnOneLetter) {
    TapAlphabet({kShiftKey});
    EXPECT_TRUE(Locked(kShiftKey));
    EXPECT_EQ(AlphabetLabel(kA), u"A");
    EXPECT_EQ(BackspaceFrame(), 6);
    // The first tap uses up Shift and types A; the second finds it released and types a.
    TapAlphabet({kA, kA});
    EXPECT_EQ(callback_.typed, u"Aa");
    EXPECT_FALSE(Locked(kShiftKey));
    EXPECT_EQ(AlphabetLabel(kA), u"a");
    EXPECT_EQ(BackspaceFrame(), 5);
    // The press of Shift must lead the log, ahead of the letter. The line with flags=6 belongs to
    // its release and is looked for anywhere.
    EXPECT_EQ(callback_.log.front(), "SendVirtualKey vk=0x10 flags=4");
    EXPECT_TRUE(Logged("SendVirtualKey vk=0x10 flags=6"));
}

TEST_F(AlphabetPanelTest, CapsLockStaysAndShiftWithItGivesTheNormalLabels) {
    TapAlphabet({kCapsLockKey, kA, kA});
    EXPECT_EQ(callback_.typed, u"AA");
    EXPECT_TRUE(Locked(kCapsLockKey));
    TapAlphabet({kShiftKey});
    // Caps Lock and Shift cancel out: with both locked the state is 0, and labels and backspace
    // frame are the unshifted ones.
    EXPECT_EQ(sip_.alphabet().ShiftState(), 0);
    EXPECT_EQ(AlphabetLabel(kA), u"a");
    EXPECT_EQ(BackspaceFrame(), 5);
    TapAlphabet({kA});
    EXPECT_EQ(callback_.typed, u"AAa");
    // The letter releases Shift alone. Caps Lock stays, so the labels return to capitals without
    // another tap.
    EXPECT_TRUE(Locked(kCapsLockKey));
    EXPECT_FALSE(Locked(kShiftKey));
    EXPECT_EQ(AlphabetLabel(kA), u"A");
    TapAlphabet({kCapsLockKey, kA});
    EXPECT_EQ(callback_.typed, u"AAaa");
}

TEST_F(AlphabetPanelTest, CtrlAndCSendControlCodeThree) {
    TapAlphabet({kControlKey});
    EXPECT_TRUE(Locked(kControlKey));
    TapAlphabet({kC});
    // The whole log is compared, so order counts: Ctrl goes down, C sends its two char events,
    // then Ctrl is released. The character is U+0003 because Ctrl turns a letter into its place in
    // the alphabet, and C is the third.
    EXPECT_EQ(callback_.log,
              (std::vector<std::string>{
                  "SendVirtualKey vk=0x11 flags=4",
                  "SendCharEvents vk=0x43 flags=0x40000080 count=1 shift=0x40000080 char=U+0003",
                  "SendCharEvents vk=0x43 flags=0x40010040 count=1 shift=0x40010040 char=U+0003",
                  "SendVirtualKey vk=0x11 flags=6",
              }));
    EXPECT_FALSE(Locked(kControlKey));
    // Pressing Ctrl twice releases it without a key.
    callback_.Clear();
    TapAlphabet({kControlKey, kControlKey});
    EXPECT_EQ(callback_.log,
              (std::vector<std::string>{"SendVirtualKey vk=0x11 flags=4", "SendVirtualKey vk=0x11 flags=6"}));
    EXPECT_FALSE(Locked(kControlKey));
}

TEST_F(AlphabetPanelTest, TheLanguageKeyCyclesTheLanguages) {
    const char16_t* names[] = {u"FR", u"DE", u"US"};
    EXPECT_EQ(AlphabetLabel(kLanguageKey), u"US");
    // The index runs 0, 1, 2 and back to 0, so names begins with the second language and ends with
    // the first.
    for (int32_t i = 0; i < 3; ++i) {
        TapAlphabet({kLanguageKey});
        EXPECT_EQ(sip_.alphabet().currentLanguage(), (i + 1) % 3);
        EXPECT_EQ(AlphabetLabel(kLanguageKey), names[i]);
    }
    // French is AZERTY: the key of q types a.
    TapAlphabet({kLanguageKey, 15});
    EXPECT_EQ(callback_.typed, u"a");
}

TEST_F(AlphabetPanelTest, TheAlternateSetLastsForOneCharacter) {
    TapAlphabet({kAlternateSetKey});
    EXPECT_EQ(sip_.alphabet().currentSet(), 1);
    EXPECT_EQ(sip_.alphabet().alternateKey(), kAlternateSetKey);
    EXPECT_TRUE(Locked(kAlternateSetKey));
    EXPECT_EQ(AlphabetLabel(kE), u"\u00E9");
    // Typing é drops back to set 0, so the second tap of the same key gives a plain e.
    TapAlphabet({kE, kE});
    EXPECT_EQ(callback_.typed, u"\u00E9e");
    EXPECT_EQ(sip_.alphabet().currentSet(), 0);
    EXPECT_FALSE(Locked(kAlternateSetKey));
    // Pressed twice, it goes back to set 0 at once.
    TapAlphabet({kAlternateSetKey, kAlternateSetKey});
    EXPECT_EQ(sip_.alphabet().currentSet(), 0);
    EXPECT_EQ(AlphabetLabel(kE), u"e");
}

// Every refill of the labels keeps what is locked: after each sequence
// exactly the listed keys are locked and shown down.
TEST_F(AlphabetPanelTest, LocksSurviveEveryRefillOfTheLabels) {
    struct Case {
        const char* name;
        std::vector<int32_t> taps;
        // Complete list: a key that is not in it must be neither locked nor shown down.
        std::vector<int32_t> locked;
        // 1 when exactly one of Shift and Caps Lock is locked at the end, 0 with neither or both.
        int32_t shift;
        int32_t set;
    };
    // Two results are easy to miss. The alternate-set key tapped after Ctrl and Shift releases
    // both but leaves Caps Lock alone, and the language key releases even Caps Lock.
    const std::vector<Case> cases = {
        {"Ctrl then Shift", {kControlKey, kShiftKey}, {kControlKey, kShiftKey}, 1, 0},
        {"Caps Lock then Shift", {kCapsLockKey, kShiftKey}, {kCapsLockKey, kShiftKey}, 0, 0},
        {"Caps Lock then the alternate set",
         {kCapsLockKey, kAlternateSetKey},
         {kCapsLockKey, kAlternateSetKey},
         1,
         1},
        {"the alternate set then Shift", {kAlternateSetKey, kShiftKey}, {kAlternateSetKey, kShiftKey}, 1, 1},
        {"the alternate set then Caps Lock and Shift",
         {kAlternateSetKey, kCapsLockKey, kShiftKey},
         {kAlternateSetKey, kCapsLockKey, kShiftKey},
         0,
         1},
        {"Caps Lock, Shift and a letter", {kCapsLockKey, kShiftKey, kA}, {kCapsLockKey}, 1, 0},
        {"Caps Lock, the alternate set and a letter",
         {kCapsLockKey, kAlternateSetKey, kE},
         {kCapsLockKey},
         1,
         0},
        {"Caps Lock and the alternate set twice",
         {kCapsLockKey, kAlternateSetKey, kAlternateSetKey},
         {kCapsLockKey},
         1,
         0},
        {"Ctrl, Shift and the alternate set",
         {kControlKey, kShiftKey, kAlternateSetKey},
         {kAlternateSetKey},
         0,
         1},
        {"Caps Lock, Shift and the language key", {kCapsLockKey, kShiftKey, kLanguageKey}, {}, 0, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A new SIP for each case keeps the locks of one case out of the next.
        sip_.Destroy();
        ASSERT_TRUE(CreateSip());
        for (int32_t key : test.taps) {
            Tap(AlphabetKey(key));
        }
        for (int32_t key = 0; key < kKeyCount; ++key) {
            const bool listed = std::find(test.locked.begin(), test.locked.end(), key) != test.locked.end();
            EXPECT_EQ(Locked(key), listed) << "key " << key;
            EXPECT_EQ((AlphabetRecord(key).flags & key_flag::ShownDown) != 0, listed) << "key " << key;
        }
        EXPECT_EQ(sip_.alphabet().ShiftState(), test.shift);
        EXPECT_EQ(BackspaceFrame(), kBackspaceFrame + test.shift);
        EXPECT_EQ(sip_.alphabet().currentSet(), test.set);
        // The bits that make Caps Lock a shift-type key and Ctrl a modifier share the flags field
        // with the locks, so a refill must not wipe them either.
        EXPECT_NE(AlphabetRecord(kCapsLockKey).flags & alphabet_flag::ShiftType, 0u);
        EXPECT_NE(AlphabetRecord(kControlKey).flags & alphabet_flag::Modifier, 0u);
    }
}

TEST_F(AlphabetPanelTest, TheAlternateKeyKeepsItsLabelWhileItsSetIsShown) {
    // The US layout with an alternate-set key whose shifted label differs.
    const std::filesystem::path folder = device_.root() / "Q" / "SIP" / "Languages";
    std::ifstream us(folder / "US.lang");
    std::ofstream test(folder / "Test.lang");
    std::string line;
    // A layout file has one line per key in index order, so counting lines finds the alternate-set
    // key's line; the others are copied unchanged.
    for (int32_t key = 0; std::getline(us, line); ++key) {
        // The escaped zero in the file parts the normal label abc from the shifted label ABC.
        test << (key == kAlternateSetKey ? "20001 20001 abc\\0000ABC" : line) << "\n";
    }
    // Closing flushes the text to disk before CreateSip loads the language.
    test.close();
    sip_.Destroy();
    ModulePreferences().SetLanguages({u"Test"});
    ASSERT_TRUE(CreateSip());
    TapAlphabet({kShiftKey});
    EXPECT_EQ(AlphabetLabel(kAlternateSetKey), u"ABC");
    // The first tap releases Shift, so the set is entered with the label abc, which then has to
    // stay.
    TapAlphabet({kShiftKey, kAlternateSetKey});
    EXPECT_EQ(AlphabetLabel(kAlternateSetKey), u"abc");
    TapAlphabet({kShiftKey});
    EXPECT_EQ(sip_.alphabet().ShiftState(), 1);
    EXPECT_EQ(AlphabetLabel(kA), u"\u00C1") << "set 1 shifted";
    EXPECT_EQ(AlphabetLabel(kAlternateSetKey), u"abc");
    TapAlphabet({kCapsLockKey, kAlternateSetKey});
    EXPECT_EQ(sip_.alphabet().currentSet(), 0);
    EXPECT_EQ(AlphabetLabel(kAlternateSetKey), u"abc");
    TapAlphabet({kCapsLockKey, kShiftKey});
    EXPECT_EQ(AlphabetLabel(kAlternateSetKey), u"ABC") << "out of its set it follows the shift state";
}

TEST_F(AlphabetPanelTest, BothPartsOfTheReturnKeyPressTogether) {
    // Pen down on the lower part marks both records; lifting clears both but types a single
    // return, not one per part.
    Down(AlphabetKey(kReturnLowerKey));
    EXPECT_NE(AlphabetRecord(kReturnUpperKey).flags & key_flag::Pressed, 0u);
    EXPECT_NE(AlphabetRecord(kReturnLowerKey).flags & key_flag::Pressed, 0u);
    Up(AlphabetKey(kReturnLowerKey));
    EXPECT_EQ(AlphabetRecord(kReturnUpperKey).flags & key_flag::Pressed, 0u);
    EXPECT_EQ(AlphabetRecord(kReturnLowerKey).flags & key_flag::Pressed, 0u);
    EXPECT_EQ(callback_.typed, u"\r");
}

TEST_F(AlphabetPanelTest, AHeldKeyRepeatsAtThePreferencesRate) {
    sip_.Destroy();
    ModulePreferences().RepeatDelay = 400;
    ModulePreferences().RepeatRate = 6;
    ASSERT_TRUE(CreateSip());
    // The rate counts letters per second: 1000 / 6 gives 166 ms, rounded down.
    EXPECT_EQ(sip_.alphabet().repeatInterval(), 166);
    Down(AlphabetKey(kA));
    // One millisecond short of the delay nothing is typed, not even for the press itself.
    device_.loop().RunFor(399);
    EXPECT_EQ(callback_.typed, u"");
    // The clock now stands at 400 + 3 * 166 = 898 ms. Three letters mean that the end of the delay
    // only starts the repeat; a letter at 400 ms as well would make four.
    device_.loop().RunFor(1 + 166 * 3);
    EXPECT_EQ(callback_.typed, u"aaa");
    // Leaving the key stops the repeat; lifting a little outside still types.
    const KeyRecord& key = AlphabetRecord(kA);
    // One pixel past the edge is off the key but short of the 6 pixels that make a stroke, so
    // lifting here still counts as a tap.
    const platform::Point outside{origin_.x + key.right + 1, AlphabetKey(kA).y};
    device_.loop().InjectPenMove(outside);
    device_.loop().RunFor(1000);
    EXPECT_EQ(callback_.typed, u"aaa");
    Up(outside);
    EXPECT_EQ(callback_.typed, u"aaaa");
}

TEST_F(AlphabetPanelTest, StrokesTypeSpaceReturnBackspaceAndTheShiftedCharacter) {
    const platform::Point a = AlphabetKey(kA);
    const KeyRecord& key = AlphabetRecord(kA);
    // u = 18 / 8 = 2 and sensitivity 2: a stroke counts 6 pixels beyond the edge.
    const int32_t right = origin_.x + key.right + 6;
    Stroke(a, {right - 1, a.y});
    EXPECT_EQ(callback_.typed, u"a") << "5 pixels beyond is a tap";
    Stroke(a, {right, a.y});
    EXPECT_EQ(callback_.typed, u"a ");
    Stroke(a, {a.x, origin_.y + key.bottom + 6});
    EXPECT_EQ(callback_.typed, u"a \r");
    // A left stroke is a backspace and takes away the return that the down stroke has just typed.
    Stroke(a, {origin_.x + key.left - 6, a.y});
    EXPECT_EQ(callback_.typed, u"a ");

    TapAlphabet({kShiftKey});
    Stroke(a, {a.x, origin_.y + key.top - 6});
    EXPECT_EQ(callback_.typed, u"a A");
    EXPECT_TRUE(Locked(kShiftKey)) << "an up stroke leaves Shift held";
    EXPECT_EQ(sip_.alphabet().sender().shiftState(), 1);
}

TEST_F(AlphabetPanelTest, MessageSendsTheTextItPointsTo) {
    const char16_t* text = u"by the way";
    // The text travels as a pointer in the WParam, so it has to stay valid during the call; a
    // literal does.
    windows().Send(sip_.alphabet().Handle(), AlphabetPanel::kSendTextMessage,
                   reinterpret_cast<platform::WParam>(text), 0);
    // A null pointer sends nothing: the log holds just the string of the first message.
    windows().Send(sip_.alphabet().Handle(), AlphabetPanel::kSendTextMessage, 0, 0);
    EXPECT_EQ(callback_.log, std::vector<std::string>{"SendString \"by the way\""});
}

TEST_F(AlphabetPanelTest, AutotextExpandsTheShippedList) {
    // These keys type btw and a comma; the comma sets off the expansion and follows it.
    TapAlphabet({45, 19, 16, 48});
    EXPECT_EQ(callback_.typed, u"by the way ,");
}

TEST_F(AlphabetPanelTest, WithoutLanguagesKeysHaveNoLabelsAndSendNothing) {
    sip_.Destroy();
    ModulePreferences().SetLanguages({});
    ASSERT_TRUE(CreateSip());
    for (const KeyRecord& key : sip_.alphabet().keys()) {
        EXPECT_EQ(key.label, nullptr);
    }
    // Shift and the language key are among the taps: neither sends anything, and with nothing to
    // cycle through the language index stays 0.
    TapAlphabet({kA, kShiftKey, kA, kLanguageKey, 13});
    EXPECT_TRUE(callback_.log.empty());
    EXPECT_EQ(sip_.alphabet().currentLanguage(), 0);
    EXPECT_TRUE(sip_.alphabet().Exists());
}

TEST_F(AlphabetPanelTest, WithoutLanguagesTheSwitchKeysStillLeaveThePanel) {
    // The codes kept for a keyboard without a language are the shipped US layout's.
    for (int32_t key = 0; key < kKeyCount; ++key) {
        const bool switchKey = (AlphabetRecord(key).flags & sender_flag::Switch) != 0;
        // The first character of a switch key's label is its code. This has to be compared while
        // the US layout is loaded, since the labels are null after the SIP is made again without
        // languages.
        EXPECT_EQ(DefaultSwitchCode(key), switchKey ? AlphabetLabel(key).front() : 0) << key;
    }
    sip_.Destroy();
    ModulePreferences().SetLanguages({});
    ASSERT_TRUE(CreateSip());
    // Key 54 goes to the keypad as in the shipped US layout, and back.
    TapAlphabet({54});
    EXPECT_TRUE(sip_.numpad().Exists());
    EXPECT_FALSE(sip_.alphabet().Exists());
}

} // namespace
} // namespace quillet
