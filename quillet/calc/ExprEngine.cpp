#include "quillet/calc/ExprEngine.h"

#include "quillet/calc/CalcModule.h"
#include "quillet/calc/ErrorCodes.h"
#include "quillet/calc/MacroFunctions.h"
#include "quillet/calc/NumberText.h"
#include "quillet/calc/OperatorTable.h"
#include "quillet/calc/PackedName.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace quillet::calc {
namespace {

using platform::Text;
using platform::TextView;

constexpr std::size_t kGroupCapacity = 1024;

// `INV` is listed twice; the duplicate is harmless.
constexpr std::array<TextView, 51> kKeywordTable = {
    u"SQRT",  u"SIN",  u"COS",   u"TAN",  u"LOG",   u"LN",    u"CTAN",  u"ASIN",  u"ACOS", u"ATAN",  u"ACTAN",
    u"AND",   u"NAND", u"OR",    u"NOR",  u"XOR",   u"EXP",   u"SINH",  u"COSH",  u"TANH", u"CTANH", u"SEC",
    u"CSC",   u"SECH", u"CSCH",  u"ACOT", u"ASINH", u"ACOSH", u"ATANH", u"ACOTH", u"ASEC", u"ACSC",  u"ASECH",
    u"ACSCH", u"INV",  u"TRANS", u"DET",  u"ROOT",  u"RANK",  u"EIGL",  u"EIGV",  u"DIAG", u"ORTH",  u"TRI",
    u"MOD",   u"SHL",  u"SHR",   u"RTL",  u"RTR",   u"INV",   u"CPL"};

constexpr std::array<TextView, 16> kBinaryOperators = {u"+",   u"-",    u"*",   u"/",   u"^",    u"and",
                                                       u"or",  u"nand", u"nor", u"xor", u"root", u"mod",
                                                       u"shl", u"shr",  u"rtl", u"rtr"};

constexpr std::array<TextView, 39> kPrefixFunctions = {
    u"tanh",  u"cosh",  u"sinh",  u"sin",   u"cos",   u"tan",   u"ctan", u"sqrt", u"asin",  u"acos",
    u"atan",  u"actan", u"lg",    u"ln",    u"log",   u"exp",   u"sec",  u"csc",  u"sech",  u"csch",
    u"ctanh", u"acot",  u"asinh", u"acosh", u"atanh", u"acoth", u"asec", u"acsc", u"asech", u"acsch",
    u"inv",   u"trans", u"det",   u"rank",  u"eigl",  u"eigv",  u"diag", u"orth", u"tri"};

template <std::size_t N> bool IsOneOf(char16_t c, const char16_t (&set)[N]) {
    return std::find(set, set + N - 1, c) != set + N - 1;
}

// Whether the token is the one character.
bool Is(TextView token, char16_t c) {
    return token.size() == 1 && token[0] == c;
}

// What the reordering needs to know of a token.
struct TokenRole {
    int precedence = 7;
    bool binary = false;
    bool prefix = false;
};

TokenRole RoleOf(TextView token) {
    static const PackedNameTable<TokenRole> roles = [] {
        std::vector<std::pair<TextView, TokenRole>> entries;
        entries.reserve(std::size(kBinaryOperators) + std::size(kPrefixFunctions) + 4);
        for (TextView name : kBinaryOperators) {
            entries.push_back({name, {0, true, false}});
        }
        for (TextView name : kPrefixFunctions) {
            entries.push_back({name, {6, false, true}});
        }
        for (TextView name : {u"(", u")", u"!", u"%"}) {
            entries.push_back({name, {}});
        }
        for (auto& [name, role] : entries) {
            role.precedence = ExprEngine::Precedence(name);
        }
        return PackedNameTable<TokenRole>(
            entries, [](const auto& entry) { return entry.first; },
            [](const auto& entry) { return entry.second; });
    }();
    const TokenRole* role = roles.Find(token);
    return role != nullptr ? *role : TokenRole{};
}

bool IsKeyword(TextView word) {
    static const PackedNameTable<bool> keywords(
        kKeywordTable, [](TextView name) { return name; }, [](TextView) { return true; });
    return keywords.Find(word) != nullptr;
}

bool IsPrefixFunction(TextView token) {
    return std::find(kPrefixFunctions.begin(), kPrefixFunctions.end(), token) != kPrefixFunctions.end();
}

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}
bool IsLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
char16_t Upper(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}
char16_t Lower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// Digits, points and the letters of exponents and of the constants pi, e, i.
bool IsNumberWord(TextView word) {
    return std::all_of(word.begin(), word.end(), [](char16_t c) {
        return IsDigit(c) || c == u'.' || c == u'E' || c == u'P' || c == u'I';
    });
}

// Calls `visit` for each token of space-separated text.
template <typename Visit> bool ForEachToken(TextView text, Visit visit) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(u' ', start);
        if (end == TextView::npos) {
            end = text.size();
        }
        if (end > start && !visit(text.substr(start, end - start))) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

bool OperandValue(TextView token, CalcValue& value) {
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

// The macro numbers in list order by the first character of their names.
struct MacroIndex {
    std::array<std::vector<int>, 128> byFirst;

    MacroIndex() {
        for (int number = 0; number < MacroFunctions::kMacroCount; ++number) {
            byFirst[MacroFunctions::kMacroNames[number].front() & 0x7F].push_back(number);
        }
    }
};

// The macro whose name comes first in list order among those that occur
// anywhere in the text, even inside a longer word, and where its name
// first occurs; -1 when none does. One pass over the text.
int FirstMacro(TextView text, std::size_t& start) {
    static const MacroIndex index;
    int best = -1;
    for (std::size_t position = 0; position < text.size() && best != 0; ++position) {
        const char16_t c = text[position];
        if (c >= 128) {
            continue;
        }
        for (int number : index.byFirst[c]) {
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

} // namespace

VarSlot ExprEngine::EvaluateText(TextView text) {
    CalcModule& module = CalcModule::Get();
    VarSlot& answer = module.variables.Answer();
    if (module.HasError()) {
        return answer;
    }
    answer.Clear();
    module.termsEvaluated = 0;
    CalcValue value;
    if (!EvaluateExpression(Text(text), value)) {
        return answer;
    }
    if (value.IsReal()) {
        answer.kind = VarKind::Real;
    } else {
        answer.kind = VarKind::Complex;
        if (std::fabs(value.real) < 1e-12) {
            value.real = 0.0;
        }
    }
    answer.real = value.real;
    answer.imaginary = value.imaginary;
    return answer;
}

bool ExprEngine::EvaluateExpression(Text text, CalcValue& value) {
    CalcModule& module = CalcModule::Get();
    value = {};
    if (!ExpandMacros(text)) {
        return false;
    }
    if (!Tokenize(text) || !ToPostfix(text)) {
        module.RaiseError(kSyntaxError);
        return false;
    }
    CalcValue result = EvaluatePostfix(text);
    if (module.HasError()) {
        return false;
    }
    value = result;
    return true;
}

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
            replacement = Widen(PrintDouble("(%.16lf)", value));
        }
        text.replace(start, close - start + 1, replacement);
    }
}

bool ExprEngine::Tokenize(Text& text) {
    if (CalcModule::Get().HasError()) {
        return false;
    }
    std::size_t end = text.size();
    while (end > 0 && IsOneOf(text[end - 1], u" )!%]")) {
        --end;
    }
    if (end == 0 || !(IsLetter(text[end - 1]) || IsDigit(text[end - 1]))) {
        return false;
    }
    if (text.find(u"--") != Text::npos) {
        return false;
    }
    Text upper(text.size(), u' ');
    std::transform(text.begin(), text.end(), upper.begin(), Upper);

    Text tokens;
    tokens.reserve(upper.size() * 2);
    std::size_t position = 0;
    while (position < upper.size()) {
        char16_t c = upper[position];
        if (IsLetter(c) || IsDigit(c)) {
            std::size_t wordEnd = position;
            while (wordEnd < upper.size() &&
                   (IsLetter(upper[wordEnd]) || IsDigit(upper[wordEnd]) || upper[wordEnd] == u'.')) {
                ++wordEnd;
            }
            TextView word = TextView(upper).substr(position, wordEnd - position);
            if (!IsNumberWord(word) && !IsKeyword(word) && !VarTable::IsName(word)) {
                return false;
            }
            tokens.append(word);
            tokens.push_back(u' ');
            position = wordEnd;
            continue;
        }
        if (IsOneOf(c, u"()+-*/^!%")) {
            tokens.push_back(c);
            tokens.push_back(u' ');
        } else if (!IsOneOf(c, u"[]. ")) {
            return false;
        }
        ++position;
    }
    if (!tokens.empty()) {
        tokens.pop_back();
    }
    std::transform(tokens.begin(), tokens.end(), tokens.begin(), Lower);
    if (std::count(tokens.begin(), tokens.end(), u'(') != std::count(tokens.begin(), tokens.end(), u')')) {
        return false;
    }
    text = std::move(tokens);
    return true;
}

bool ExprEngine::ToPostfix(Text& text) {
    if (CalcModule::Get().HasError()) {
        return false;
    }
    // Operators waiting, each with its binding level.
    std::vector<std::pair<TextView, int>> stack;
    std::vector<TextView> output;
    stack.reserve(16);
    output.reserve(32);
    bool afterBinary = false;
    bool parsed = ForEachToken(text, [&](TextView token) {
        const TokenRole role = RoleOf(token);
        if (role.binary) {
            if (afterBinary) {
                return false;
            }
            const int level = role.precedence;
            while (!stack.empty() &&
                   (stack.back().second > level || (stack.back().second == level && !Is(token, u'^')))) {
                output.push_back(stack.back().first);
                stack.pop_back();
            }
            stack.emplace_back(token, level);
            afterBinary = true;
        } else if (Is(token, u'(')) {
            afterBinary = false;
            stack.emplace_back(token, role.precedence);
            output.push_back(token);
        } else if (Is(token, u')')) {
            while (!stack.empty() && !Is(stack.back().first, u'(')) {
                output.push_back(stack.back().first);
                stack.pop_back();
            }
            if (stack.empty()) {
                return false;
            }
            output.push_back(token);
            stack.pop_back();
        } else if (role.prefix) {
            afterBinary = false;
            stack.emplace_back(token, role.precedence);
        } else if (Is(token, u'%') || Is(token, u'!')) {
            if (afterBinary) {
                return false;
            }
            output.push_back(token);
        } else {
            afterBinary = false;
            output.push_back(token);
        }
        return true;
    });
    if (!parsed) {
        return false;
    }
    while (!stack.empty()) {
        output.push_back(stack.back().first);
        stack.pop_back();
    }
    Text postfix;
    postfix.reserve(text.size() + 2);
    for (TextView token : output) {
        postfix.append(token);
        postfix.push_back(u' ');
    }
    text = std::move(postfix);
    return true;
}

CalcValue ExprEngine::EvaluatePostfix(TextView postfix) {
    CalcModule& module = CalcModule::Get();
    if (module.HasError()) {
        return {};
    }
    ValueStack values;
    std::vector<std::size_t> groups;
    bool completed = ForEachToken(postfix, [&](TextView token) {
        if (OperatorRoutine routine = OperatorTable::Find(token)) {
            routine(values, groups.empty() ? 0 : groups.back());
            return !module.HasError();
        }
        if (Is(token, u'(')) {
            if (groups.size() >= kGroupCapacity) {
                module.RaiseError(kOutOfRangeError);
                return false;
            }
            groups.push_back(values.Depth());
            return true;
        }
        if (Is(token, u')')) {
            if (!groups.empty()) {
                groups.pop_back();
            }
            return true;
        }
        CalcValue value;
        if (!OperandValue(token, value)) {
            module.RaiseError(kSyntaxError);
            return false;
        }
        if (std::isnan(value.real) || !values.Push(value)) {
            module.RaiseError(kOutOfRangeError);
            return false;
        }
        return true;
    });
    if (!completed || values.Empty()) {
        return {};
    }
    return values.Bottom();
}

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
