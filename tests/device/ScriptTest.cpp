/*
 * Checks the script language by itself, with no device: ParseScript turns source text into
 * commands, or into one error that names the line. Quoted texts are unescaped into UTF-8 while
 * parsing, and EscapeForScript goes the other way, from UTF-16 text to the form a script can hold.
 * The tests cover the fields a good line fills in, the messages for bad lines, and the round trip
 * between the two text forms.
 */
#include "device/Script.h"

#include <gtest/gtest.h>
#include <tuple>

using namespace device;

TEST(Script, ParsesEveryCommandShape) {
    auto result = ParseScript(R"(# a comment
install
sip tap 10 20
dbltap 3 4
wait 400
key Left
key 0x41
type hello world
expect text "a\r\nb \"q\" \u00e9"
expect log "SendString \"by the way \""
print log
clipboard "x y"
clipboard busy
run \windows\Ambit.exe
clear log
)");
    ASSERT_EQ(result.error, "");
    // The fifteen source lines give fourteen commands, as the comment makes none. An ASSERT is
    // needed because the checks below index the list.
    ASSERT_EQ(result.commands.size(), 14u);
    EXPECT_EQ(result.commands[0].kind, CommandKind::Install);
    EXPECT_EQ(result.commands[1].kind, CommandKind::SipPen);
    EXPECT_EQ(result.commands[1].pen, PenAction::Tap);
    EXPECT_EQ(result.commands[1].x, 10);
    EXPECT_EQ(result.commands[1].y, 20);
    EXPECT_EQ(result.commands[1].line, 3);
    EXPECT_EQ(result.commands[2].pen, PenAction::DoubleTap);
    EXPECT_EQ(result.commands[3].number, 400);
    // A named key and a hexadecimal one end up in the same field as a virtual key code: Left is
    // 0x25.
    EXPECT_EQ(result.commands[4].number, 0x25);
    EXPECT_EQ(result.commands[5].number, 0x41);
    EXPECT_EQ(result.commands[6].text, "hello world");
    EXPECT_EQ(result.commands[7].text, "a\r\nb \"q\" \xC3\xA9");
    EXPECT_EQ(result.commands[8].text, "SendString \"by the way \"");
    EXPECT_EQ(result.commands[10].text, "x y");
    EXPECT_EQ(result.commands[11].kind, CommandKind::ClipboardBusy);
    // The path after "run" is taken as written: its backslashes start no escapes, unlike those in
    // a quoted text.
    EXPECT_EQ(result.commands[12].text, "\\windows\\Ambit.exe");
}

TEST(Script, BadLinesNameTheirLine) {
    struct Case {
        const char* source;
        const char* error;
    };
    // The large numbers guard against wrapping: 4294967306 is 2^32 + 10 and would pass as 10 if
    // cut to 32 bits, and -2147483649 is one below the smallest 32-bit value. 2005 is no leap
    // year, so 29 February is refused, and date fields need their leading zeros.
    const Case cases[] = {
        {"install\nfly 1 2", "line 2: unknown command 'fly'"},
        {"tap 1", "line 1: 'tap' needs X Y"},
        {"tap 1 2 3", "line 1: 'tap' needs X Y"},
        {"wait -5", "line 1: 'wait' needs a number of milliseconds"},
        {"wait 4294967296", "line 1: 'wait' needs a number of milliseconds"},
        {"tap 4294967306 2", "line 1: 'tap' needs X Y"},
        {"sip down 1 -2147483649", "line 1: 'sip down' needs X Y"},
        {"key Nowhere", "line 1: unknown key 'Nowhere'"},
        {"expect text unquoted", "line 1: 'expect text' needs a quoted text"},
        {R"(expect text "bad \q")", "line 1: bad escape in the expected text"},
        {R"(expect text "\u12")", "line 1: bad escape in the expected text"},
        {"sip dbltap 1 2", "line 1: unknown sip command 'dbltap'"},
        {"answer maybe", "line 1: 'answer' takes ok, yes, no or cancel"},
        {"boot now", "line 1: 'boot' takes no arguments"},
        {"select 1", "line 1: 'select' needs START END, two character positions"},
        {"select 1 -2", "line 1: 'select' needs START END, two character positions"},
        {"select 1 2 3", "line 1: 'select' needs START END, two character positions"},
        {"time 2005-02-29 10:00:00", "line 1: 'time' needs a date and time YYYY-MM-DD hh:mm:ss"},
        {"time 2005-03-01 24:00:00", "line 1: 'time' needs a date and time YYYY-MM-DD hh:mm:ss"},
        {"time 2005-3-1 10:00:00", "line 1: 'time' needs a date and time YYYY-MM-DD hh:mm:ss"},
        {"time 2005-03-01", "line 1: 'time' needs a date and time YYYY-MM-DD hh:mm:ss"},
        {"expect shot ../elsewhere.png",
         "line 1: 'expect shot' needs the file name of a reference screenshot"},
        {"expect shot ..", "line 1: 'expect shot' needs the file name of a reference screenshot"},
        {"expect shot a\\b.png", "line 1: 'expect shot' needs the file name of a reference screenshot"},
    };
    for (const auto& c : cases) {
        auto result = ParseScript(c.source);
        EXPECT_EQ(result.error, c.error) << c.source;
        // One bad line discards the whole script: in the first case even the valid "install"
        // before it is not returned.
        EXPECT_TRUE(result.commands.empty());
    }
}

TEST(Script, TimeTakesADateAndATimeOfDay) {
    auto result = ParseScript("time 2004-02-29 23:05:09\n");
    ASSERT_EQ(result.error, "");
    ASSERT_EQ(result.commands.size(), 1u);
    EXPECT_EQ(result.commands[0].kind, CommandKind::Time);
    // The command keeps the time as text, and ParseScriptTime turns it into fields later. 2004 is
    // a leap year, so 29 February passes here.
    auto time = ParseScriptTime(result.commands[0].text);
    ASSERT_TRUE(time.has_value());
    EXPECT_EQ(std::make_tuple(time->year, time->month, time->day, time->hour, time->minute, time->second),
              std::make_tuple(2004, 2, 29, 23, 5, 9));
}

TEST(Script, TextsBeyondTheFirstPlaneSurviveEscaping) {
    const std::u16string text = u"a\U0001F600b\u00e9";
    // The literal is split because "\x80b" would be read as one longer hexadecimal escape.
    const std::string utf8 = "a\xF0\x9F\x98\x80"
                             "b\xC3\xA9";
    EXPECT_EQ(EscapeForScript(text), utf8);
    EXPECT_EQ(Unescape("a\\uD83D\\uDE00b\\u00e9"), utf8);
    EXPECT_EQ(Unescape(EscapeForScript(text)), utf8);
    // A surrogate without its partner stays what the text layer makes of it.
    EXPECT_EQ(EscapeForScript(std::u16string(1, char16_t(0xD83D)) + u"x"), "\xEF\xBF\xBDx");
}

// Only the whole name ".." is refused, as it means a folder; two dots inside a name are harmless.
TEST(Script, AReferenceNameMayHoldDots) {
    auto result = ParseScript("expect shot blue..dark.png\n");
    ASSERT_EQ(result.error, "");
    ASSERT_EQ(result.commands.size(), 1u);
    EXPECT_EQ(result.commands[0].kind, CommandKind::ExpectShot);
    EXPECT_EQ(result.commands[0].text, "blue..dark.png");
}
