// The handheld's script language: one command per line, '#' starts a
// comment. Parsing checks every line's shape up front, so a script with a
// bad line fails before anything runs and the error names the line.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace device {

enum class CommandKind {
    Install,
    Uninstall,
    Boot,
    Run,    // run PATH [PARAMETERS]      start a device program through the shell
    Delete, // delete PATH                remove a device file
    SipShow,
    SipHide,
    SipSelect, // sip select {CLSID}         make another input method current
    SipPen,    // sip tap|down|move|up X Y  (panel pixels)
    ScreenPen, // tap|down|move|up|dbltap X Y (screen pixels)
    Wait,
    Key,
    Type,
    Answer,
    Rotate,
    ClipboardSet,
    ClipboardBusy,
    ClipboardFree,
    Shot,
    Print, // print text|log|boxes|sounds|clipboard|windows
    ExpectText,
    ExpectLog,
    ExpectBox,
    ExpectSound,
    ExpectShot,   // expect shot NAME.png      the screen matches the reference screenshot
    ExpectFile,   // expect file "PATH"        the device file exists
    ExpectNoFile, // expect nofile "PATH"      it does not
    ClearLog,
    Time,            // time YYYY-MM-DD hh:mm:ss    set the device's local time
    ExpectClipboard, // expect clipboard "..."  the clipboard holds this text
    Select,          // select START END           select characters START to END in the focused edit control
};

enum class PenAction { Tap, Down, Move, Up, DoubleTap };

struct Command {
    int line = 0;
    CommandKind kind{};
    PenAction pen{};
    int x = 0;
    int y = 0;
    long long number = 0; // wait MS, key code
    std::string text;     // UTF-8: texts, names, paths (escapes already resolved)
    std::string extra;    // run: the parameters
};

struct ParseResult {
    std::vector<Command> commands;
    std::string error; // empty when the whole script parsed
};

// One line being parsed, for a verb's argument check.
struct ScriptLine {
    std::string name; // the verb as written in messages: "wait", "sip tap"
    std::string word; // its last word, lower case: "tap"
    std::string rest; // the arguments after it
};

// One verb of the script language: what the parser matches, what the
// runner is to do (its kind) and the line of the README's list.
struct ScriptVerb {
    std::string_view words;     // "wait", "sip show"; '|' between alternative words
    std::string_view arguments; // as the list shows them: "X Y"
    std::string_view meaning;
    CommandKind kind;
    // Checks the arguments and fills the command; the error, if they do not fit.
    std::optional<std::string> (*parse)(const ScriptLine& line, Command& command);
};

std::span<const ScriptVerb> ScriptVerbs();

// The list of every verb with its arguments and meaning, one a line, as
// the README shows it.
std::string ScriptVerbList();

ParseResult ParseScript(const std::string& source);

// Resolves the escapes \r \n \t \" \\ and \uXXXX of a quoted text (without
// its quotes). nullopt for a bad escape.
std::optional<std::string> Unescape(const std::string& quoted);

// The reverse: a text as a script writes it inside quotes, with \r \n \t
// \" \\ and \uXXXX for the other control characters.
std::string EscapeForScript(std::u16string_view text);

// The text without blanks (spaces, tabs, carriage returns) at its ends.
std::string TrimBlanks(const std::string& text);

// The date and time of a `time` command, "YYYY-MM-DD hh:mm:ss"; nullopt
// when the text has another shape or names no real date and time.
struct ScriptTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
std::optional<ScriptTime> ParseScriptTime(const std::string& text);

// Virtual-key code of a key name ("Left", "Return", "F1", "0x41", ...).
std::optional<int> VirtualKeyFromName(const std::string& name);

} // namespace device
