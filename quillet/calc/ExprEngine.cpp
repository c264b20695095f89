/*
 * Turns one line of calculator text into a complex value. EvaluateExpression drives the path:
 * ExpandMacros replaces macro calls when there are some, WriteTokens validates the text and cuts
 * it into tokens, Reorder puts them in postfix order, and EvaluateTokens runs them on a value
 * stack. The tokens are views into a shared workspace buffer and point at role records in a static
 * name table, so that buffer must stay untouched until the evaluation ends. Errors travel through
 * CalcModule's error code. Tokenize, ToPostfix and EvaluatePostfix offer the same steps one at a
 * time on text, sharing the code of the whole path.
 */
#include "quillet/calc/ExprEngine.h"

#include "quillet/calc/CalcModule.h"
#include "quillet/calc/ErrorCodes.h"
#include "quillet/calc/MacroFunctions.h"
#include "quillet/calc/NumberText.h"
#include "quillet/calc/OperatorTable.h"
#include "quillet/calc/PackedName.h"
#include "quillet/calc/ValueStack.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace quillet::calc {
namespace {

using platform::Text;
using platform::TextView;

// Deepest nesting of open parentheses in the evaluator; one more raises an out of range error.
// Texts of at most kBufferLength characters with balanced parentheses stay below it, but
// EvaluatePostfix sets no length limit of its own.
constexpr std::size_t kGroupCapacity = 1024;

// `INV` is listed twice; the duplicate is harmless.
constexpr std::array<TextView, 51> kKeywordTable = {
    u"SQRT",  u"SIN",  u"COS",   u"TAN",  u"LOG",   u"LN",    u"CTAN",  u"ASIN",  u"ACOS", u"ATAN",  u"ACTAN",
    u"AND",   u"NAND", u"OR",    u"NOR",  u"XOR",   u"EXP",   u"SINH",  u"COSH",  u"TANH", u"CTANH", u"SEC",
    u"CSC",   u"SECH", u"CSCH",  u"ACOT", u"ASINH", u"ACOSH", u"ATANH", u"ACOTH", u"ASEC", u"ACSC",  u"ASECH",
    u"ACSCH", u"INV",  u"TRANS", u"DET",  u"ROOT",  u"RANK",  u"EIGL",  u"EIGV",  u"DIAG", u"ORTH",  u"TRI",
    u"MOD",   u"SHL",  u"SHR",   u"RTL",  u"RTR",   u"INV",   u"CPL"};

// Words and signs that Reorder treats as standing between two operands. Each needs a level in
// ExprEngine::Precedence as well, or it would get the operand level 7 and bind tighter than every
// function.
constexpr std::array<TextView, 16> kBinaryOperators = {u"+",   u"-",    u"*",   u"/",   u"^",    u"and",
                                                       u"or",  u"nand", u"nor", u"xor", u"root", u"mod",
                                                       u"shl", u"shr",  u"rtl", u"rtr"};

// Functions written before their operand. Precedence searches this list too, so a name added here
// gets level 6 without further change.
constexpr std::array<TextView, 39> kPrefixFunctions = {
    u"tanh",  u"cosh",  u"sinh",  u"sin",   u"cos",   u"tan",   u"ctan", u"sqrt", u"asin",  u"acos",
    u"atan",  u"actan", u"lg",    u"ln",    u"log",   u"exp",   u"sec",  u"csc",  u"sech",  u"csch",
    u"ctanh", u"acot",  u"asinh", u"acosh", u"atanh", u"acoth", u"asec", u"acsc", u"asech", u"acsch",
    u"inv",   u"trans", u"det",   u"rank",  u"eigl",  u"eigv",  u"diag", u"orth", u"tri"};

// Whether the token is the one character.
bool Is(TextView token, char16_t c) {
    return token.size() == 1 && token[0] == c;
}

// What the reordering and the evaluator need to know of a token.
struct TokenInfo {
    // Null for tokens that the evaluator handles itself: parentheses and operands.
    OperatorRoutine routine = nullptr;
    // Level 7 is what Precedence gives to anything that is no operator, function or parenthesis.
    int precedence = 7;
    bool binary = false;
    bool prefix = false;
    char16_t symbol = 0; // for the tokens ( ) ! %
};

// The text is a view and owns nothing: whoever fills a token list must keep the underlying
// characters alive and unmoved while the list is in use.
struct Token {
    TextView text;
    // Points into the static name table or at kOperand, so it stays valid for the rest of the
    // program. Tokens made through InfoOf, the symbol table or WriteTokens have it set, and
    // Reorder and EvaluateTokens dereference it unchecked.
    const TokenInfo* info = nullptr;
};

// A lower-case name of the language: a token's role and whether the
// tokenizer takes the word as a keyword.
struct NameInfo {
    TokenInfo token;
    // Read by WriteTokens only; Reorder and the evaluator go by the role in `token`.
    bool keyword = false;
};

// Looks up a lower-case name, null for numbers, variables and unknown words. The table is built on
// the first call by merging several lists, so one entry can gather a role, a routine and the
// keyword mark.
const NameInfo* FindName(TextView name) {
    static const PackedNameTable<NameInfo> names = [] {
        std::vector<std::pair<Text, NameInfo>> entries;
        // Finds or creates the entry for a name. The reference is good only until the next
        // insertion may move the vector's elements, so each use below writes through it at once.
        auto entryOf = [&entries](TextView name) -> NameInfo& {
            for (auto& [known, info] : entries) {
                if (known == name) {
                    return info;
                }
            }
            return entries.emplace_back(Text(name), NameInfo{}).second;
        };
        for (TextView name : kBinaryOperators) {
            entryOf(name).token.binary = true;
        }
        for (TextView name : kPrefixFunctions) {
            entryOf(name).token.prefix = true;
        }
        for (TextView name : {u"(", u")", u"!", u"%"}) {
            entryOf(name).token.symbol = name[0];
        }
        for (const OperatorEntry& entry : OperatorTable::Entries()) {
            entryOf(entry.name).token.routine = entry.routine;
        }
        // The keyword list is in upper case while WriteTokens looks words up after lowering them,
        // so the entries are lowered here. A word listed twice just marks the same entry again.
        for (TextView name : kKeywordTable) {
            Text lower(name);
            for (char16_t& c : lower) {
                c = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
            }
            entryOf(lower).keyword = true;
        }
        // Levels are filled in last, when all roles are known. Precedence must not call FindName,
        // directly or through a helper: this initializer is still running, and entering it again
        // is undefined behaviour.
        for (auto& [name, info] : entries) {
            if (info.token.binary || info.token.prefix || info.token.symbol != 0) {
                info.token.precedence = ExprEngine::Precedence(name);
            }
        }
        return PackedNameTable<NameInfo>(
            entries, [](const auto& entry) { return TextView(entry.first); },
            [](const auto& entry) { return entry.second; });
    }();
    return names.Find(name);
}

// Numbers and variables have no name of their own.
constexpr TokenInfo kOperand;

// Gives a usable record for any token, falling back to kOperand, so callers need no null check. An
// unknown word therefore counts as an operand until OperandValue fails to read it.
const TokenInfo* InfoOf(TextView token) {
    const NameInfo* name = FindName(token);
    return name != nullptr ? &name->token : &kOperand;
}

// The classes of ASCII characters that the tokenizer tells apart.
enum CharClass : unsigned char {
    // The values are single bits, because a character can belong to several classes: `)` is both a
    // symbol and allowed at the end, 8 + 32 = 40.
    kLetter = 1,
    kDigit = 2,
    kPoint = 4,
    kSymbol = 8,   // a token of its own: ( ) + - * / ^ ! %
    kSkipped = 16, // dropped between tokens: [ ] . and space
    kTrailing = 32 // allowed after the last word: space ) ! % ]
};

// Built at compile time. The later loops use |= so that a second class does not wipe out the
// first: `.` ends as kPoint and kSkipped, 4 + 16 = 20, part of a word inside one and dropped
// between tokens.
constexpr std::array<unsigned char, 128> kCharClasses = [] {
    std::array<unsigned char, 128> classes{};
    for (char c = 'a'; c <= 'z'; ++c) {
        classes[static_cast<unsigned char>(c)] = kLetter;
        classes[static_cast<unsigned char>(c - 'a' + 'A')] = kLetter;
    }
    for (char c = '0'; c <= '9'; ++c) {
        classes[static_cast<unsigned char>(c)] = kDigit;
    }
    classes['.'] |= kPoint;
    for (char c : {'(', ')', '+', '-', '*', '/', '^', '!', '%'}) {
        classes[static_cast<unsigned char>(c)] |= kSymbol;
    }
    for (char c : {'[', ']', '.', ' '}) {
        classes[static_cast<unsigned char>(c)] |= kSkipped;
    }
    for (char c : {' ', ')', '!', '%', ']'}) {
        classes[static_cast<unsigned char>(c)] |= kTrailing;
    }
    return classes;
}();

// True if the character has at least one class of the mask. The range test comes first since it
// guards the array index; characters from 128 up have no class, which makes WriteTokens refuse
// them.
bool HasClass(char16_t c, unsigned char mask) {
    return c < 128 && (kCharClasses[c] & mask) != 0;
}

// The token of each ASCII character standing alone.
const std::array<const TokenInfo*, 128>& SymbolInfos() {
    static const std::array<const TokenInfo*, 128> infos = [] {
        std::array<const TokenInfo*, 128> table{};
        for (char16_t c = 0; c < 128; ++c) {
            // The view of the loop variable is used only for the look-up; what is stored is the
            // record it finds. Characters that are no token by themselves get kOperand.
            table[c] = InfoOf(TextView(&c, 1));
        }
        return table;
    }();
    return infos;
}

// Searches the plain list rather than the name table, because Precedence calls this while that
// table is being built.
bool IsPrefixFunction(TextView token) {
    return std::find(kPrefixFunctions.begin(), kPrefixFunctions.end(), token) != kPrefixFunctions.end();
}

// Lowers ASCII letters only and leaves every other character as it is.
char16_t Lower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// Digits, points and the letters of exponents and of the constants pi, e,
// i, in lower case.
bool IsNumberWord(TextView word) {
    // A coarse test of characters, not of form: `1.2.3` passes as well. Whether the word really is
    // a number, constant or variable is settled in OperandValue.
    return std::all_of(word.begin(), word.end(), [](char16_t c) {
        return HasClass(c, kDigit | kPoint) || c == u'e' || c == u'p' || c == u'i';
    });
}

// Tokens in storage that only grows, so that filling it allocates nothing
// once it is large enough.
struct TokenList {
    std::vector<Token> storage;
    // Tokens in use; storage.size() is only the room available and can be larger, with leftovers
    // of earlier lists behind the end.
    std::size_t count = 0;

    // Room for `capacity` tokens, the list emptied.
    Token* Prepare(std::size_t capacity) {
        // Growing may move the storage, so a pointer from an earlier call is no longer usable.
        // Callers that write through the returned pointer must set `count` themselves when done.
        if (storage.size() < capacity) {
            storage.resize(capacity);
        }
        count = 0;
        return storage.data();
    }
    // Does not check for room: Prepare must have been called with a capacity that covers all
    // tokens to come.
    void push_back(const Token& token) { storage[count++] = token; }
    [[nodiscard]] const Token* begin() const { return storage.data(); }
    [[nodiscard]] const Token* end() const { return storage.data() + count; }
    [[nodiscard]] std::size_t size() const { return count; }
};

// The tokens of space-separated text.
void SplitTokens(TextView text, TokenList& tokens) {
    // The text length is a sufficient capacity because each token takes at least one character.
    // Runs of spaces give no empty tokens. The tokens are views into `text`, which must outlive
    // their use.
    tokens.Prepare(text.size());
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(u' ', start);
        if (end == TextView::npos) {
            end = text.size();
        }
        if (end > start) {
            TextView token = text.substr(start, end - start);
            tokens.push_back({token, InfoOf(token)});
        }
        start = end + 1;
    }
}

// What one evaluation works in. Its buffers keep their storage from one
// evaluation to the next; no step that uses them runs inside another (macro
// arguments are evaluated while macros are expanded, before any of them).
// Like CalcModule it serves the one thread that runs the engine.
struct Workspace {
    // Its size is capacity, not the length of the current text; `tokens` points into it after
    // WriteTokens.
    Text tokenText;
    TokenList tokens;
    TokenList postfix;
    // Used as a stack whose depth Reorder keeps in a local variable; the vector's size is only its
    // capacity.
    std::vector<std::pair<Token, int>> waiting;
    // For each group still open, the depth of the value stack where the group began.
    std::vector<std::size_t> groups;
    ValueStack values;
};

Workspace& TheWorkspace() {
    static Workspace workspace;
    return workspace;
}

bool OperandValue(TextView token, CalcValue& value) {
    // The order decides what a word means: number first, then constant, then variable, so a
    // variable called `pi`, `e` or `i` would not be reached. False for unknown names and for
    // matrix variables, which the caller turns into a syntax error.
    if (ReadDecimal(token, value.real)) {
        value.imaginary = 0.0;
        return true;
    }
    if (token == u"pi") {
        value = {3.141592653589793, 0.0};
    } else if (token == u"e") {
        value = {std::exp(1.0), 0.0};
    } else if (token == u"i") {
        value = {0.0, 1.0};
    } else {
        VarSlot* slot = CalcModule::Get().variables.Find(token);
        if (slot == nullptr || slot->kind == VarKind::Matrix) {
            return false;
        }
        value = {slot->real, slot->imaginary};
    }
    return true;
}

// The macro numbers in list order by the first character of their names,
// and which pairs of characters begin a name, so that most positions of a
// text are passed over after two look-ups.
struct MacroIndex {
    // Each list is in ascending order because the constructor adds the numbers in order;
    // FirstMacro relies on that to stop early.
    std::array<std::vector<int>, 128> byFirst;
    // A set of 128 bits for each first character, split over two words. A second character `T`,
    // code 84, is bit 20 of word 1, as 84 = 64 + 20.
    std::array<std::array<std::uint64_t, 2>, 128> seconds{};
    // Marks first characters that are a complete macro name, for which no second character is
    // needed.
    std::array<bool, 128> wholeName{};

    MacroIndex() {
        for (int number = 0; number < MacroFunctions::kMacroCount; ++number) {
            TextView name = MacroFunctions::kMacroNames[number];
            byFirst[name[0] & 0x7F].push_back(number);
            if (name.size() == 1) {
                wholeName[name[0] & 0x7F] = true;
            } else {
                seconds[name[0] & 0x7F][(name[1] >> 6) & 1] |= std::uint64_t{1} << (name[1] & 63);
            }
        }
    }

    // A filter, not a match: true means only that a name may begin here, while false rules it out.
    // `position` must lie inside the text.
    [[nodiscard]] bool MayStartAt(TextView text, std::size_t position) const {
        const char16_t first = text[position];
        if (first >= 128) {
            return false;
        }
        if (wholeName[first]) {
            return true;
        }
        if (position + 1 >= text.size()) {
            return false;
        }
        const char16_t second = text[position + 1];
        return second < 128 && ((seconds[first][second >> 6] >> (second & 63)) & 1) != 0;
    }
};

// The macro whose name comes first in list order among those that occur
// anywhere in the text, even inside a longer word, and where its name
// first occurs; -1 when none does. One pass over the text.
int FirstMacro(TextView text, std::size_t& start) {
    static const MacroIndex index;
    int best = -1;
    // Stops once macro 0 is found, as no other can come before it in the list.
    for (std::size_t position = 0; position < text.size() && best != 0; ++position) {
        if (!index.MayStartAt(text, position)) {
            continue;
        }
        for (int number : index.byFirst[text[position]]) {
            // The numbers in this list ascend, so none after this one can beat the best. Equality
            // also stops, which keeps `start` at the first occurrence. If macro 5 occurs at
            // position 0 and macro 2 at position 8, the result is 2 with `start` 8.
            if (best >= 0 && number >= best) {
                break;
            }
            if (text.substr(position).starts_with(MacroFunctions::kMacroNames[number])) {
                best = number;
                start = position;
                break;
            }
        }
    }
    return best;
}

// The tokenizing step: `text` validated and written to the start of
// `tokenText` as lower-case tokens, each followed by one space but the last,
// `length` characters in all, and, unless null, the tokens to `tokens`.
// The buffer only grows.
bool WriteTokens(TextView text, Text& tokenText, std::size_t& length, TokenList* tokens) {
    // This scan only checks how the text ends; the loop below still covers all of it. In `(3)!` it
    // steps back over `!` and `)` to the 3 and accepts, while `2+` is refused, and so is text that
    // is empty or all spaces.
    std::size_t end = text.size();
    while (end > 0 && HasClass(text[end - 1], kTrailing)) {
        --end;
    }
    if (end == 0 || !HasClass(text[end - 1], kLetter | kDigit)) {
        return false;
    }
    // Every character gives at most two and at most one token.
    if (tokenText.size() < text.size() * 2) {
        // Must happen before the loop: the tokens are views into this buffer, and growing it later
        // would leave them dangling. Twice the length is enough, since a symbol becomes two
        // characters and a word of n characters becomes n + 1.
        tokenText.resize(text.size() * 2);
    }
    char16_t* const out = tokenText.data();
    length = 0;
    Token* const tokenOut = tokens != nullptr ? tokens->Prepare(text.size()) : nullptr;
    const std::array<const TokenInfo*, 128>& symbols = SymbolInfos();
    std::size_t count = 0;
    std::ptrdiff_t openMinusClose = 0;
    std::size_t position = 0;
    while (position < text.size()) {
        const char16_t c = text[position];
        if (HasClass(c, kLetter | kDigit)) {
            const std::size_t wordStart = length;
            while (position < text.size() && HasClass(text[position], kLetter | kDigit | kPoint)) {
                out[length++] = Lower(text[position]);
                ++position;
            }
            const TextView word(out + wordStart, length - wordStart);
            // Only a word that begins with a letter can be a name, so words beginning with a digit
            // skip the look-up and are marked as operands.
            const NameInfo* name = HasClass(c, kLetter) ? FindName(word) : nullptr;
            if (!IsNumberWord(word) && !(name != nullptr && name->keyword) && !VarTable::IsName(word)) {
                return false;
            }
            if (tokenOut != nullptr) {
                tokenOut[count++] = {word, name != nullptr ? &name->token : &kOperand};
            }
            out[length++] = u' ';
            continue;
        }
        if (HasClass(c, kSymbol)) {
            // Refuses two minus signs side by side. With a space between them they pass here, but
            // Reorder refuses the second because it follows a binary operator.
            if (c == u'-' && position + 1 < text.size() && text[position + 1] == u'-') {
                return false;
            }
            // Only the totals are compared. A text such as `2)(3` balances here and fails in
            // Reorder, where the `)` finds no open parenthesis.
            openMinusClose += c == u'(' ? 1 : c == u')' ? -1 : 0;
            if (tokenOut != nullptr) {
                tokenOut[count++] = {TextView(out + length, 1), symbols[c]};
            }
            out[length++] = c;
            out[length++] = u' ';
        } else if (!HasClass(c, kSkipped)) {
            return false;
        }
        ++position;
    }
    if (length > 0) {
        --length;
    }
    // The tokens were written through the raw pointer, so the count is set here. On the early
    // failures it stays at the 0 that Prepare left.
    if (tokens != nullptr) {
        tokens->count = count;
    }
    return openMinusClose == 0;
}

// The reordering step: `tokens` in postfix order in `output`. Parentheses
// stay in the output: the evaluator uses them to delimit operand groups.
bool Reorder(const TokenList& tokens, std::vector<std::pair<Token, int>>& waiting, TokenList& output) {
    // Operators waiting, each with its binding level. Each token waits at
    // most once and is written at most twice (an open parenthesis that is
    // never closed is written again at the end).
    if (waiting.size() < tokens.size()) {
        waiting.resize(tokens.size());
    }
    std::pair<Token, int>* const stack = waiting.data();
    std::size_t depth = 0;
    Token* const out = output.Prepare(tokens.size() * 2);
    std::size_t written = 0;
    bool afterBinary = false;
    for (const Token& token : tokens) {
        const TokenInfo& info = *token.info;
        if (info.binary) {
            // Two binary operators in a row are an error, but one at the start or right after `(`
            // is let through: `-5` becomes `5 -`.
            if (afterBinary) {
                return false;
            }
            const int level = info.precedence;
            const bool rightAssociative = Is(token.text, u'^');
            // Writes out waiting operators that bind at least as tightly, which makes equal levels
            // group from the left: `8 - 3 - 2` gives `8 3 - 2 -`. For `^` an equal level keeps
            // waiting, so `2 ^ 3 ^ 2` gives `2 3 2 ^ ^`. An open parenthesis has level 0, below
            // every binary operator, and so ends the loop.
            while (depth > 0 && (stack[depth - 1].second > level ||
                                 (stack[depth - 1].second == level && !rightAssociative))) {
                out[written++] = stack[--depth].first;
            }
            stack[depth++] = {token, level};
            afterBinary = true;
        } else if (info.symbol == u'(') {
            afterBinary = false;
            // Waits as a barrier for the operators inside the group, and is also written out at
            // once so that the evaluator sees where the group begins.
            stack[depth++] = {token, info.precedence};
            out[written++] = token;
        } else if (info.symbol == u')') {
            // Finishes the operators of the group before closing it, then drops the waiting `(`:
            // `( 1 + 2 ) * 3` becomes `( 1 2 + ) 3 *`.
            while (depth > 0 && stack[depth - 1].first.info->symbol != u'(') {
                out[written++] = stack[--depth].first;
            }
            if (depth == 0) {
                return false;
            }
            out[written++] = token;
            --depth;
        } else if (info.prefix) {
            afterBinary = false;
            // Nothing is written out first, since the operand is still to come. Level 6 is above
            // every binary operator, so the next one releases the function: `sin 2 ^ 2` gives `2
            // sin 2 ^`, the square of the sine.
            stack[depth++] = {token, info.precedence};
        } else if (info.symbol == u'%' || info.symbol == u'!') {
            if (afterBinary) {
                return false;
            }
            // These follow their operand, which is already in the output, so they are written
            // straight away without waiting: `2 * 3 !` gives `2 3 ! *`.
            out[written++] = token;
        } else {
            afterBinary = false;
            out[written++] = token;
        }
    }
    while (depth > 0) {
        out[written++] = stack[--depth].first;
    }
    // Set only on success; after a failure the output list stays empty.
    output.count = written;
    return true;
}

// The evaluating step over postfix tokens: the bottom entry of the value
// stack, or 0.
CalcValue EvaluateTokens(const TokenList& postfix, Workspace& workspace) {
    CalcModule& module = CalcModule::Get();
    if (module.HasError()) {
        return {};
    }
    ValueStack& values = workspace.values;
    std::vector<std::size_t>& groups = workspace.groups;
    // Cleared at the start rather than the end, because an evaluation that stops on an error
    // returns with values and groups still in place.
    values.Clear();
    groups.clear();
    for (const Token& token : postfix) {
        const TokenInfo& info = *token.info;
        if (info.routine != nullptr) {
            // The routine gets the depth at which the innermost open group began, or 0 outside any
            // group. In `1 ( 2 3 + ) +` the inner `+` gets 1 and the outer one 0. Routines report
            // failure through the error code, hence the test after each call.
            info.routine(values, groups.empty() ? 0 : groups.back());
            if (module.HasError()) {
                return {};
            }
        } else if (info.symbol == u'(') {
            if (groups.size() >= kGroupCapacity) {
                module.RaiseError(kOutOfRangeError);
                return {};
            }
            groups.push_back(values.Depth());
        } else if (info.symbol == u')') {
            // Postfix text given directly to EvaluatePostfix may hold a `)` without its `(`; it is
            // ignored instead of popping an empty vector.
            if (!groups.empty()) {
                groups.pop_back();
            }
        } else {
            CalcValue value;
            if (!OperandValue(token.text, value)) {
                module.RaiseError(kSyntaxError);
                return {};
            }
            // Stops a NaN real part before it enters the stack, and reports a refused push the
            // same way.
            if (std::isnan(value.real) || !values.Push(value)) {
                module.RaiseError(kOutOfRangeError);
                return {};
            }
        }
    }
    if (values.Empty()) {
        return {};
    }
    return values.Bottom();
}

} // namespace

// Clears a pending error and sets the module's angle unit, which keeps this value afterwards. The
// error code is read only after the evaluation has filled it in.
void ExprEngine::EvaluateText(TextView text, Evaluation& evaluation) {
    CalcModule& module = CalcModule::Get();
    module.angleUnit = evaluation.angleUnit;
    module.errorCode = 0;
    evaluation.value = EvaluateText(text);
    evaluation.errorCode = module.errorCode;
}

// The record is cleared before evaluating, so after a failure it holds no result of an earlier
// text. The caller gets a copy.
VarSlot ExprEngine::EvaluateText(TextView text) {
    CalcModule& module = CalcModule::Get();
    VarSlot& answer = module.variables.Answer();
    if (module.HasError()) {
        return answer;
    }
    answer.Clear();
    // Reset here and not in EvaluateExpression, which also runs for macro arguments: a reset there
    // would restart the count in the middle of a loop.
    module.termsEvaluated = 0;
    CalcValue value;
    if (!EvaluateExpression(text, value)) {
        return answer;
    }
    if (value.IsReal()) {
        answer.kind = VarKind::Real;
    } else {
        answer.kind = VarKind::Complex;
        // Drops rounding residue beside an imaginary part: 1e-13 + 2i becomes 2i. A purely real
        // 1e-13 takes the other branch and is kept.
        if (std::fabs(value.real) < 1e-12) {
            value.real = 0.0;
        }
    }
    answer.real = value.real;
    answer.imaginary = value.imaginary;
    return answer;
}

bool ExprEngine::EvaluateExpression(TextView text, CalcValue& value) {
    CalcModule& module = CalcModule::Get();
    // Zeroed first, and written again only on success, so a failed call leaves 0 in `value`.
    value = {};
    if (module.HasError()) {
        return false;
    }
    // Text without macros, the most common, is tokenized where it stands.
    Text expanded;
    std::size_t start = 0;
    // Text that is too long goes this way even without macros, because ExpandMacros is where the
    // length error is raised.
    if (text.size() > kBufferLength || FirstMacro(text, start) >= 0) {
        expanded = Text(text);
        if (!ExpandMacros(expanded)) {
            return false;
        }
        text = expanded;
    }
    Workspace& workspace = TheWorkspace();
    std::size_t length = 0;
    // Both steps only return false on bad text, so the syntax error is raised here for them.
    if (!WriteTokens(text, workspace.tokenText, length, &workspace.tokens) ||
        !Reorder(workspace.tokens, workspace.waiting, workspace.postfix)) {
        module.RaiseError(kSyntaxError);
        return false;
    }
    CalcValue result = EvaluateTokens(workspace.postfix, workspace);
    if (module.HasError()) {
        return false;
    }
    value = result;
    return true;
}

// Replaces one call per round and searches again from the start, so macros inside a replacement
// are found in a later round. The length is tested every round because a replacement can be longer
// than the call.
bool ExprEngine::ExpandMacros(Text& text) {
    CalcModule& module = CalcModule::Get();
    if (module.HasError()) {
        return false;
    }
    for (;;) {
        if (text.size() > kBufferLength) {
            module.RaiseError(kOutOfRangeError);
            return false;
        }
        std::size_t start = Text::npos;
        const int number = FirstMacro(text, start);
        if (number < 0) {
            return true;
        }
        std::size_t open = text.find(u'(', start);
        if (open == Text::npos) {
            module.RaiseError(kMacroSyntaxError);
            return false;
        }
        std::size_t close = Text::npos;
        int depth = 0;
        // Counts nesting to find the parenthesis that closes the call: in `(1,(2+3))+4` it is the
        // second of the two adjacent ones.
        for (std::size_t position = open; position < text.size() && close == Text::npos; ++position) {
            if (text[position] == u'(') {
                ++depth;
            } else if (text[position] == u')' && --depth == 0) {
                close = position;
            }
        }
        if (close == Text::npos) {
            module.RaiseError(kMacroSyntaxError);
            return false;
        }
        TextView argumentText = TextView(text).substr(open + 1, close - open - 1);
        Text replacement;
        if (number == MacroFunctions::kRootMacro) {
            std::vector<Text> arguments;
            if (!MacroFunctions::SplitArguments(argumentText, arguments)) {
                return false;
            }
            if (arguments.size() < 2 || arguments[0].empty() || arguments[1].empty()) {
                module.RaiseError(kMacroSyntaxError);
                return false;
            }
            // The arguments stay as text and are evaluated later with the rest, so they may be
            // complex. The inner parentheses keep each argument whole. The outer ones shield the
            // result from its neighbours, which matters since `root` and `^` share level 5.
            replacement = u"((" + arguments[0] + u") root (" + arguments[1] + u")) ";
        } else {
            double value = MacroFunctions::Value(number, argumentText);
            // Values that would not print as numbers are refused here too.
            if (!module.HasError() && (value > 1e305 || !std::isfinite(value))) {
                module.RaiseError(kOutOfRangeError);
            }
            if (module.HasError()) {
                return false;
            }
            replacement = MacroValueText(value);
        }
        // Covers the text from the macro name through the closing parenthesis. The positions found
        // above are stale after this and are computed anew in the next round.
        text.replace(start, close - start + 1, replacement);
    }
}

// Works in a buffer of its own and replaces `text` only on success. Bad text gives false without
// raising an error code, unlike EvaluateExpression.
bool ExprEngine::Tokenize(Text& text) {
    if (CalcModule::Get().HasError()) {
        return false;
    }
    Text tokens;
    std::size_t length = 0;
    if (!WriteTokens(text, tokens, length, nullptr)) {
        return false;
    }
    // WriteTokens sizes the buffer for the worst case, so the unused end is cut off.
    tokens.resize(length);
    text = std::move(tokens);
    return true;
}

bool ExprEngine::ToPostfix(Text& text) {
    if (CalcModule::Get().HasError()) {
        return false;
    }
    Workspace& workspace = TheWorkspace();
    SplitTokens(text, workspace.tokens);
    if (!Reorder(workspace.tokens, workspace.waiting, workspace.postfix)) {
        return false;
    }
    // Built separately because the tokens are views into `text`, which may change only after the
    // last of them is copied. Unlike Tokenize's result, this text ends with a space.
    Text postfix;
    postfix.reserve(text.size() + 2);
    for (const Token& token : workspace.postfix) {
        postfix.append(token.text);
        postfix.push_back(u' ');
    }
    text = std::move(postfix);
    return true;
}

// Returns 0 on an error too, so a caller must look at the error code to tell that from a true 0.
CalcValue ExprEngine::EvaluatePostfix(TextView postfix) {
    if (CalcModule::Get().HasError()) {
        return {};
    }
    Workspace& workspace = TheWorkspace();
    SplitTokens(postfix, workspace.tokens);
    return EvaluateTokens(workspace.tokens, workspace);
}

// A higher level binds tighter. `7 mod 2 * 3` means 7 mod 6, as `mod` has level 3 and `*` level 4.
// The levels of `!` and `%` do not affect Reorder, which writes those two out at once.
int ExprEngine::Precedence(TextView token) {
    if (token == u"(" || token == u")") {
        return 0;
    }
    if (token == u"and" || token == u"or" || token == u"nand" || token == u"nor" || token == u"xor") {
        return 1;
    }
    if (token == u"+" || token == u"-") {
        return 2;
    }
    if (token == u"mod" || token == u"shl" || token == u"shr" || token == u"rtl" || token == u"rtr") {
        return 3;
    }
    if (token == u"*" || token == u"/") {
        return 4;
    }
    if (token == u"^" || token == u"!" || token == u"%" || token == u"root") {
        return 5;
    }
    if (IsPrefixFunction(token)) {
        return 6;
    }
    return 7;
}

} // namespace quillet::calc
