/*
 * Turns the calculator's display-form text into text its engine can read, and shown answers into
 * operands for the engine or characters for the keyboard. ToEngineText runs a fixed chain of
 * rewrites in which later steps rely on earlier ones. An "[ans]" passes through that chain
 * unchanged and is replaced afterwards by SubstituteAnswer. Both answer paths start from
 * PlainNumber and RewriteExponent, and differ in the signs they write. No state is kept between
 * calls.
 */
#include "quillet/calcpanel/EngineText.h"

namespace quillet {

using platform::Text;
using platform::TextView;

namespace {

constexpr char16_t kTimes = u'\u00D7';
constexpr char16_t kDivide = u'\u00F7';
constexpr char16_t kMinus = u'\u2212';
constexpr char16_t kRoot = u'\u221A';
constexpr TextView kPiDigits = u"3.1415926535897932384626433832795";

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Digits and the capital letters of hexadecimal numbers.
bool IsNumberCharacter(char16_t c) {
    return IsDigit(c) || (c >= u'A' && c <= u'F');
}

// The search resumes behind the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty, or the loop would never end.
void ReplaceAll(Text& text, TextView from, TextView to) {
    for (size_t at = text.find(from); at != Text::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

void ReplaceCharacter(Text& text, char16_t from, char16_t to) {
    for (char16_t& c : text) {
        if (c == from) {
            c = to;
        }
    }
}

// Where the index of the root sign at `root` begins: at the "(" that
// matches a ")" before the sign, or at the first of the digits and points
// that end there. `root` itself when there is no index.
size_t RootIndexStart(const Text& text, size_t root) {
    // Reads the character before the sign, so `root` must be at least 1; RewriteRoots starts its
    // search at 1 for this reason.
    const char16_t before = text[root - 1];
    if (before == u')') {
        int32_t depth = 0;
        for (size_t at = root; at-- > 0;) {
            if (text[at] == u')') {
                ++depth;
            } else if (text[at] == u'(' && --depth == 0) {
                return at;
            }
        }
        // With no matching "(", everything from the start of the text counts as the index.
        return 0;
    }
    if (!IsDigit(before)) {
        return root;
    }
    // For "1+2.5√(8)" the walk goes back over "2.5" and stops at "+", giving 2.
    size_t start = root - 1;
    while (start > 0 && (IsDigit(text[start - 1]) || text[start - 1] == u'.')) {
        --start;
    }
    return start;
}

// "3√(8)" becomes "RT(3,8)". A root sign without an index stays where it
// is, and the engine refuses it.
void RewriteRoots(Text& text) {
    size_t from = 1;
    while (true) {
        size_t root = text.find(kRoot, from);
        if (root == Text::npos) {
            return;
        }
        const size_t start = RootIndexStart(text, root);
        if (start == root) {
            from = root + 1;
            continue;
        }
        const Text index = text.substr(start, root - start);
        // The sign and the "(" after it are both replaced, and the radicand's own ")" then closes
        // the RT call. The minimum covers a sign that ends the text.
        const size_t end = std::min(root + 2, text.size());
        text.replace(start, end - start, u"RT(" + index + u",");
        // Positions have shifted, so the search starts over. Every pass either steps over a sign
        // or removes one, which ends the loop.
        from = 2;
    }
}

// True when no product belongs between a number and `next`. "(" is not in the list, so "2(3)"
// becomes "2*(3)".
bool EndsNumber(char16_t next) {
    static constexpr TextView kAfterNumber = u"^\u221A +-*/,.)!%]";
    return kAfterNumber.find(next) != TextView::npos || IsNumberCharacter(next);
}

// Unlike after a number, a digit here starts a new operand: "(2)3" becomes "(2)*3".
bool EndsGroup(char16_t next) {
    static constexpr TextView kAfterGroup = u"^\u221A +-*/,.)!%";
    return kAfterGroup.find(next) != TextView::npos;
}

void InsertProducts(Text& text) {
    Text out;
    out.reserve(text.size() + text.size() / 2);
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        out.push_back(c);
        if (i + 1 == text.size()) {
            break;
        }
        const char16_t next = text[i + 1];
        if ((IsNumberCharacter(c) && !EndsNumber(next)) || (c == u')' && !EndsGroup(next)) ||
            (c == u']' && next == u'[')) {
            out.push_back(u'*');
        }
    }
    text = std::move(out);
}

void InsertLeadingZeros(Text& text) {
    Text out;
    out.reserve(text.size() + 4);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'.' && (i == 0 || !IsDigit(text[i - 1]))) {
            out.push_back(u'0');
        }
        out.push_back(text[i]);
    }
    text = std::move(out);
}

} // namespace

Text EngineText::ToEngineText(TextView display) {
    Text text(display);
    ReplaceCharacter(text, kTimes, u'*');
    ReplaceCharacter(text, kDivide, u'/');
    ReplaceCharacter(text, kMinus, u'-');
    // Must come before InsertProducts, which would see the "e" after a digit and add a second "*".
    // "2exp3" becomes "2*10^3".
    ReplaceAll(text, u"exp", u"*10^");
    RewriteRoots(text);
    InsertProducts(text);
    InsertLeadingZeros(text);
    // Comes after InsertProducts, so that "2pi" has already become "2*pi"; replaced earlier, it
    // would run together as "23.14...".
    ReplaceAll(text, u"pi", kPiDigits);
    return text;
}

Text EngineText::PlainNumber(TextView shown, TextView numberStyle) {
    Text text(shown);
    // An exponent text is never grouped, so it has no separators to remove.
    if (text.find_first_of(u"eE") != Text::npos) {
        return text;
    }
    char16_t group = 0;
    char16_t decimal = u'.';
    if (numberStyle == u"European") {
        group = u'.';
        decimal = u',';
    } else if (numberStyle == u"US") {
        group = u',';
    } else {
        return text;
    }
    Text out;
    out.reserve(text.size());
    // European "1.234,5" loses its point and then has its comma turned into a point, giving
    // "1234.5".
    for (char16_t c : text) {
        if (c == group) {
            continue;
        }
        out.push_back(c == decimal ? u'.' : c);
    }
    return out;
}

bool EngineText::RewriteExponent(Text& text, char16_t minus) {
    for (size_t at = text.find(u'e'); at != Text::npos; at = text.find(u'e', at + 1)) {
        // An "e" counts only with a sign and a digit behind it; otherwise the search goes on to
        // the next one.
        if (at + 2 >= text.size() || (text[at + 1] != minus && text[at + 1] != u'+') ||
            !IsDigit(text[at + 2])) {
            continue;
        }
        size_t end = at + 2;
        while (end < text.size() && IsDigit(text[end])) {
            ++end;
        }
        const Text digits = text.substr(at + 2, end - at - 2);
        const bool negative = text[at + 1] == minus;
        // Cuts from the "e" to the end, which also drops whatever followed the digits. "1.5e-7"
        // becomes "1.5exp(-7)" and "1.5e+20" becomes "1.5exp20".
        text.erase(at);
        text += negative ? u"exp(-" + digits + u")" : u"exp" + digits;
        return true;
    }
    return false;
}

Text EngineText::AnswerForEngine(TextView previousAnswer, TextView numberStyle) {
    Text answer = PlainNumber(previousAnswer, numberStyle);
    const bool exponent = RewriteExponent(answer, u'-');
    // "2.5e-7" is "2.5exp(-7)" at this point and leaves as "(2.5*10^(-7))".
    if (exponent) {
        answer = ToEngineText(answer);
    }
    // 1/Ans and 3*Ans must read the whole number as one operand.
    if (exponent || answer.starts_with(u'-')) {
        answer = u"(" + answer + u")";
    }
    return answer;
}

// Expects text that has been through ToEngineText. There "2[ans]" became "2*[ans]"; with the
// answer 5 put in beforehand it would read 25.
Text EngineText::SubstituteAnswer(TextView engineText, TextView answer) {
    Text text(engineText);
    ReplaceAll(text, u"[ans]", answer);
    return text;
}

Text EngineText::RecallText(TextView memory, TextView numberStyle) {
    Text text = PlainNumber(memory, numberStyle);
    ReplaceCharacter(text, u'*', kTimes);
    ReplaceCharacter(text, u'/', kDivide);
    ReplaceCharacter(text, u'-', kMinus);
    // The minus signs were exchanged just above, so the exponent's sign is looked for as U+2212
    // first.
    const bool exponent = RewriteExponent(text, kMinus) || RewriteExponent(text, u'-');
    if (exponent || text.starts_with(kMinus)) {
        text = u"(" + text + u")";
    }
    return text;
}

} // namespace quillet
