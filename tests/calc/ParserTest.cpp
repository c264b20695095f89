// Macro expansion, tokenizing and the reordering into postfix text.
#include "CalcTestSupport.h"
#include "quillet/calc/ErrorCodes.h"
#include "quillet/calc/OperatorTable.h"

namespace quillet::calc {
namespace {

using platform::FromUtf8;
using platform::ToUtf8;

// One input with its outcome for any of the three text steps. Rows that give two values leave
// error at 0, meaning no code is expected.
struct RewriteCase {
    const char* input{};
    const char* output{}; // null: the step fails
    int error = 0;        // the code a failing step raises
};

class ParserTest : public CalcTest {};

// RT is rewritten as text for a later step to work out, while fib and gcd are computed on the spot
// and leave a number with 16 decimals. Nested calls are resolved as well: gcd(fib(5),10) becomes
// gcd of 5 and 10, so 5. A third argument to RT is dropped, and macro names match in lower case
// except RT, so GCD passes through untouched.
TEST_F(ParserTest, ExpandMacrosRewritesCallsAndReportsBadOnes) {
    const RewriteCase cases[] = {
        {"RT(3,8)", "((3) root (8)) "},
        {"RT(2,RT(3,8))", "((2) root (((3) root (8)) )) "},
        {"RT(2,9,5)", "((2) root (9)) "},
        {"fib(5)+gcd(4,6)", "(5.0000000000000000)+(2.0000000000000000)"},
        {"gcd(fib(5),10)", "(5.0000000000000000)"},
        {"sin(30)", "sin(30)"},
        {"GCD(4,6)", "GCD(4,6)"},
        // Found inside a longer word, and the argument is the next parenthesis.
        {"xfib+(4)", "x(3.0000000000000000)"},
        {"RT(3)", nullptr, kMacroSyntaxError},
        {"RT(,8)", nullptr, kMacroSyntaxError},
        {"gcd 4", nullptr, kMacroSyntaxError},
        {"gcd(4,6", nullptr, kMacroSyntaxError},
        {"gcd(4)", nullptr, kMacroSyntaxError},
        {"fib(1476)", nullptr, kOutOfRangeError},
        {"npr(200,2)", nullptr, kOutOfRangeError},
    };
    for (const RewriteCase& item : cases) {
        // A pending error makes each step return at once, so without this reset one failing row
        // would make the rows after it fail too.
        CalcModule::Get().Reset();
        platform::Text text = FromUtf8(item.input);
        bool expanded = ExprEngine::ExpandMacros(text);
        EXPECT_EQ(expanded, item.output != nullptr) << item.input;
        // The text is compared after success alone; what a failed expansion leaves in it is not
        // fixed here.
        if (item.output != nullptr) {
            EXPECT_EQ(ToUtf8(text), item.output) << item.input;
        }
        EXPECT_EQ(CalcModule::Get().errorCode, item.error) << item.input;
    }
}

// Expansion can outgrow the buffer although the input fits. The 60 calls take 421 characters with
// the final 1, but each "fib(9)+" of 7 characters turns into "(34.0000000000000000)+" of 22, which
// makes 1321.
TEST_F(ParserTest, ExpansionBeyondTheWorkingBufferIsRefused) {
    std::string text;
    for (int index = 0; index < 60; ++index) {
        text += "fib(9)+";
    }
    text += "1";
    // Guards the premise: if the input were itself too long, the refusal below would prove nothing
    // about growth during expansion.
    ASSERT_LE(text.size(), ExprEngine::kBufferLength);
    platform::Text wide = FromUtf8(text);
    EXPECT_FALSE(ExprEngine::ExpandMacros(wide));
    EXPECT_EQ(CalcModule::Get().errorCode, kOutOfRangeError);

    CalcModule::Get().Reset();
    // This text holds no macro, so the refusal must come from the length of the input, one
    // character over the limit.
    platform::Text tooLong(ExprEngine::kBufferLength + 1, u'1');
    EXPECT_FALSE(ExprEngine::ExpandMacros(tooLong));
    EXPECT_EQ(CalcModule::Get().errorCode, kOutOfRangeError);
}

// Valid text comes back in lower case with single spaces between tokens and none at the end, and
// square brackets are dropped. GCD(4,6) arrives here unexpanded because of its capitals and is
// refused. "1)+(2" passes, since its parentheses balance in number; their order is left to
// ToPostfix, which refuses ") (".
TEST_F(ParserTest, TokenizeRespacesValidTextAndRefusesTheRest) {
    const RewriteCase cases[] = {
        {"sin(30)", "sin ( 30 )"},
        {"SIN(30)", "sin ( 30 )"},
        {"2.5*.5", "2.5 * 5"},
        {"1E5+PI", "1e5 + pi"},
        {"va+VLRE*list", "va + vlre * list"},
        {"[2] ^ 3!", "2 ^ 3 !"},
        {"5 mod 3%", "5 mod 3 %"},
        {"3+", nullptr},
        {"(1+2", nullptr},
        {"5--3", nullptr},
        {"2,5", nullptr},
        {"GCD(4,6)", nullptr},
        {"abc", nullptr},
        {"lg 3", nullptr},
        {"2=3", nullptr},
        {"", nullptr},
        {" ) ", nullptr},
        {"1)+(2", "1 ) + ( 2"},
    };
    // No reset is needed between these rows, because a refusal here sets no error code, as the
    // last check confirms.
    for (const RewriteCase& item : cases) {
        platform::Text text = FromUtf8(item.input);
        bool tokenized = ExprEngine::Tokenize(text);
        EXPECT_EQ(tokenized, item.output != nullptr) << item.input;
        if (item.output != nullptr) {
            EXPECT_EQ(ToUtf8(text), item.output) << item.input;
        }
        EXPECT_EQ(CalcModule::Get().errorCode, 0) << "Tokenize leaves the code to its caller";
    }
}

// Output tokens each end in a space, and parentheses stay in the text. Equal levels group to the
// left, so "1 - 2 - 3" gives "1 2 - 3 -", but a chain of ^ groups to the right. Functions bind
// tighter than ^, which makes "sin 30 ^ 2" the square of sin 30. A leading minus is written after
// its operand, as in "3 -".
TEST_F(ParserTest, ToPostfixFollowsThePrecedenceTable) {
    const RewriteCase cases[] = {
        {"2 ^ 3 ^ 2", "2 3 2 ^ ^ "},
        {"2 ^ 3 root 8", "2 3 ^ 8 root "},
        {"1 - 2 - 3", "1 2 - 3 - "},
        {"1 + 2 * 3", "1 2 3 * + "},
        {"sin 30 ^ 2", "30 sin 2 ^ "},
        {"sin ( 30 ) ^ 2", "( 30 ) sin 2 ^ "},
        {"sin 30 * 2", "30 sin 2 * "},
        {"1 + 2 and 3", "1 2 + 3 and "},
        {"5 and 3 + 1", "5 3 1 + and "},
        {"8 mod 3 * 2", "8 3 2 * mod "},
        {"2 ( 3 )", "2 ( 3 ) "},
        {"- 3 + 5", "3 - 5 + "},
        {"2 * ( - 3 )", "2 ( 3 - ) * "},
        {"3 ! + 50 %", "3 ! 50 % + "},
        {"2 * - 3", nullptr},
        {"3 + !", nullptr},
        {"1 )", nullptr},
        {") (", nullptr},
    };
    for (const RewriteCase& item : cases) {
        platform::Text text = FromUtf8(item.input);
        bool reordered = ExprEngine::ToPostfix(text);
        EXPECT_EQ(reordered, item.output != nullptr) << item.input;
        if (item.output != nullptr) {
            EXPECT_EQ(ToUtf8(text), item.output) << item.input;
        }
    }
}

// A higher level binds tighter. Level 7 is what operands such as numbers, pi and variables get,
// and mod at 3 lies below the division sign at 4, which is why "8 mod 3 * 2" multiplies first.
TEST_F(ParserTest, PrecedenceLevels) {
    const std::pair<const char16_t*, int> cases[] = {
        {u"(", 0},    {u")", 0},  {u"xor", 1}, {u"nand", 1}, {u"-", 2},  {u"rtr", 3},
        {u"mod", 3},  {u"/", 4},  {u"^", 5},   {u"!", 5},    {u"%", 5},  {u"root", 5},
        {u"tanh", 6}, {u"lg", 6}, {u"tri", 6}, {u"pi", 7},   {u"12", 7}, {u"va", 7},
    };
    for (const auto& [token, level] : cases) {
        EXPECT_EQ(ExprEngine::Precedence(token), level) << ToUtf8(token);
    }
}

// The evaluator finds each routine by its exact name and nothing by a name
// that only looks like one.
TEST_F(ParserTest, EveryOperatorIsFoundByItsExactNameOnly) {
    for (const OperatorEntry& entry : OperatorTable::Entries()) {
        EXPECT_EQ(OperatorTable::Find(entry.name), entry.routine) << ToUtf8(entry.name);
        // Each name is tried with one letter too many, and then with its first letter missing as
        // well: sin gives "sinx" and "inx". A lookup by prefix or by part of a name would fail
        // here.
        platform::Text longer(entry.name);
        longer.push_back(u'x');
        EXPECT_EQ(OperatorTable::Find(longer), nullptr) << ToUtf8(longer);
        EXPECT_EQ(OperatorTable::Find(longer.substr(1)), nullptr) << ToUtf8(longer.substr(1));
    }
    for (const char16_t* name : {u"", u"SIN", u"sin ", u"sinhcosh", u"asinhacoshx", u"\u00e9", u"s\u0000n"}) {
        EXPECT_EQ(OperatorTable::Find(name), nullptr) << ToUtf8(name);
    }
}

// The first error must survive to be reported. The input is one that ExpandMacros would otherwise
// rewrite, so the unchanged text shows that nothing ran, and the evaluator answers with a default
// value.
TEST_F(ParserTest, EveryStepDoesNothingWhileAnErrorIsPending) {
    CalcModule::Get().errorCode = kDivisionError;
    platform::Text text = u"fib(3)";
    EXPECT_FALSE(ExprEngine::ExpandMacros(text));
    EXPECT_FALSE(ExprEngine::Tokenize(text));
    EXPECT_FALSE(ExprEngine::ToPostfix(text));
    EXPECT_EQ(ToUtf8(text), "fib(3)");
    EXPECT_EQ(ExprEngine::EvaluatePostfix(u"1 2 + "), CalcValue{});
    EXPECT_EQ(CalcModule::Get().errorCode, kDivisionError);
}

} // namespace
} // namespace quillet::calc
