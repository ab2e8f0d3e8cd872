/*
 * Holds the vexmora number readers to the framework's own results by running tables of awkward
 * texts through both. Where the framework's arithmetic is undefined, the expected values are
 * written out instead: infinities or signed zeros for doubles, the nearest int32_t limit for ints.
 * Values read from a juce::var and the clamped truncation are checked against fixed numbers.
 * Doubles that may be NaN or negative zero go through sameDouble, because == never matches NaN and
 * treats both zeros as equal.
 */
#include <gtest/gtest.h>

#include "input/NumberReading.h"

#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
constexpr auto infinity = std::numeric_limits<double>::infinity();
constexpr int32_t largestInt = std::numeric_limits<int32_t>::max();
constexpr int32_t smallestInt = std::numeric_limits<int32_t>::min();

juce::String repeated (const char* text, int times)
{
    return juce::String::repeatedString (text, times);
}

/** Equal to the last bit, the sign of zero included; any NaN equals any NaN. */
bool sameDouble (double a, double b)
{
    // NaN is settled first, because two NaNs may differ in sign and payload bits and the byte
    // comparison below would then report a difference.
    if (std::isnan (a) || std::isnan (b))
        return std::isnan (a) && std::isnan (b);

    return std::memcmp (&a, &b, sizeof (double)) == 0;
}

/** Texts whose framework reading is defined: the reader must give exactly the same. */
juce::StringArray textsTheFrameworkReads()
{
    // Several entries sit on rounding or range edges: 9007199254740993 is 2^53 + 1, which no
    // double holds; the long 1.000... text lies exactly halfway between 1 and the next double;
    // 2e-324 is less than half the smallest subnormal.
    juce::StringArray texts { "0.5", " 0.25 ", "1e-3", "+0.5", "0.5abc", ".5", "5.", "-0", "-0.0", "0", "1E2", "0x1A",
                              "nan", "NaN", "-nan", "nanx", "na", "inf", "-inf", "Infinity", "-INF", "in", "", "abc", "-",
                              "+", ".", "-.", "e5", "1e", "1e+", "1e-", "1e+2", "-.5e-3", "\t\n 7", "1,5", "1.2.3",
                              "00012.5000", "1.7976931348623157e308", "1.8e308", "1e308", "1e309", "1e310", "-1e309",
                              "4.9e-324", "2e-324", "1e-307", "1e-308", "1e-309", "1e-320", "10e-309", "0.001e309",
                              "3.4028235e38", "-3.4028235e38", "-1e30", "1e9", "-1e9", "0.1", "0.3", "2.5e-5",
                              "123456789012345678", "1234567890123456789", "12345678901234567890123.5e-5",
                              "0.12345678901234567890123", "1.00000000000000011102230246251565404236316680908203125",
                              "9007199254740993", "  +-1", "--1", "1e0005", "1e-0005", "0e5", "-0e5", "٣", "１",
                              "1.5e3x", "7 8" };
    texts.add ("0." + repeated ("0", 30) + "1");
    texts.add ("1" + repeated ("0", 400));
    // Digit count and exponent pull against each other here: 1 followed by 400 zeros is beyond any
    // double, yet with e-400 its value is 1.
    texts.add ("1" + repeated ("0", 400) + "e-400");
    texts.add ("-" + repeated ("9", 300) + ".5e-290");
    texts.add (repeated ("9", 25));
    return texts;
}
} // namespace

TEST (NumberReading, UsableTextsReadAsTheFrameworkReadsThem)
{
   #if JUCE_MINGW
    GTEST_SKIP() << "Skipped: under MinGW the framework reads doubles with a parser of its own that may differ in the "
                    "last digit; the reader gives the values it gives on every other platform.";
   #endif

    for (const auto& text : textsTheFrameworkReads())
    {
        EXPECT_TRUE (sameDouble (vexmora::readDouble (text), text.getDoubleValue()))
            << "\"" << text << "\": " << vexmora::readDouble (text) << " against " << text.getDoubleValue();
        EXPECT_TRUE (sameDouble (vexmora::readDouble (juce::var (text)), (double) juce::var (text))) << text;
    }
}

// Where the framework multiplies exponent digits beyond any int, which is undefined.
TEST (NumberReading, ExponentsBeyondAnyIntGiveAnInfinityOrZero)
{
    // The exponents straddle the places where 32-bit arithmetic breaks: 2147483648 is one past the
    // largest int, and 4294967296 is 2^32, which would wrap to 0 and turn -5e+4294967296 into -5.
    // The sign must survive, so a vanishing negative number is -0.0.
    const struct
    {
        juce::String text;
        double expected;
    } cases[] = {
        { "1e9999999999", infinity },
        { "-1e9999999999", -infinity },
        { "-1e-9999999999", -0.0 },
        { "1e-9999999999", 0.0 },
        { "1e2147483648", infinity },
        { "1e-2147483649", 0.0 },
        { "0.5e99999999999999999999", infinity },
        { "-5e+4294967296", -infinity },
        { "12e" + repeated ("9", 30) + "abc", infinity },
        { "1" + repeated ("0", 400) + "e-" + repeated ("9", 20), 0.0 },
        { repeated ("7", 3000) + "e-2147483647", 0.0 },
    };

    for (const auto& c : cases)
        EXPECT_TRUE (sameDouble (vexmora::readDouble (c.text), c.expected)) << c.text << ": " << vexmora::readDouble (c.text);
}

// More digits than three exponent digits hold: the framework writes characters past '9' there.
TEST (NumberReading, NumbersOfThousandsOfDigitsAreInfinite)
{
    EXPECT_EQ (vexmora::readDouble (repeated ("1", 1500)), infinity);
    EXPECT_EQ (vexmora::readDouble ("-" + repeated ("1", 20000) + ".5"), -infinity);
    // 1500 ones are about 1.11e1499 and the exponent brings them back to 1.11e9, so the digit
    // count alone must not decide for infinity.
    EXPECT_DOUBLE_EQ (vexmora::readDouble (repeated ("1", 1500) + "e-1490"), 1.1111111111111111e9);
}

TEST (NumberReading, IntsReadAsTheFrameworkReadsThemWithinTheRange)
{
    for (const auto* text : { "42", " -17", "+5", "12abc", "", "-", "+", "2147483647", "-2147483647", "-2147483648",
                              "0x10", "  0012", "1e5", "\v\f\r7", "+-2", "-0", "7.9", "--3", "\t-8 ", "٣" })
        EXPECT_EQ (vexmora::readInt (juce::String (text)), juce::String (text).getIntValue()) << text;
}

// Where the framework wraps around, or negates the most negative int, which is undefined.
TEST (NumberReading, IntsBeyondTheRangeAreClamped)
{
    const struct
    {
        juce::String text;
        int32_t expected;
    } cases[] = {
        { "2147483648", largestInt },    { "-2147483649", smallestInt },
        { "99999999999", largestInt },   { "-99999999999999999999", smallestInt }, { "4294967297", largestInt },
        { repeated ("9", 500), largestInt },
    };

    for (const auto& c : cases)
        EXPECT_EQ (vexmora::readInt (c.text), c.expected) << c.text;
}

TEST (NumberReading, ValueTreeValuesReadByKind)
{
    EXPECT_EQ (vexmora::readDouble (juce::var (" 0.25x")), 0.25);
    EXPECT_EQ (vexmora::readDouble (juce::var (0.75)), 0.75);
    EXPECT_EQ (vexmora::readDouble (juce::var (3)), 3.0);
    EXPECT_EQ (vexmora::readDouble (juce::var ("1e9999999999")), infinity);
    EXPECT_EQ (vexmora::readDouble (juce::var()), 0.0);

    // The second argument, 5 here, comes back when the var holds infinity or NaN. Finite doubles
    // are truncated toward zero and then clamped, so -7.9 gives -7 and 1.0e300 gives largestInt.
    EXPECT_EQ (vexmora::readInt (juce::var ("-2147483648"), 5), smallestInt);
    EXPECT_EQ (vexmora::readInt (juce::var (" 12"), 5), 12);
    EXPECT_EQ (vexmora::readInt (juce::var (-9), 5), -9);
    EXPECT_EQ (vexmora::readInt (juce::var (1.0e300), 5), largestInt);
    EXPECT_EQ (vexmora::readInt (juce::var (-7.9), 5), -7);
    EXPECT_EQ (vexmora::readInt (juce::var (infinity), 5), 5);
    EXPECT_EQ (vexmora::readInt (juce::var (std::nan ("")), 5), 5);
}

TEST (NumberReading, HexColoursReadAsTheFrameworkReadsThem)
{
    // The table mixes prefixes, spaces, separators and more hex digits than the eight a 32-bit
    // colour holds.
    for (const auto* text : { "ff00ff00", "0xFF102030", "#123", "zz", "", "1234567890abcdef", "  0x80000000 ", "f-f-f",
                              "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF9" })
        EXPECT_EQ (vexmora::readHexArgb (juce::String (text)), juce::Colour::fromString (juce::String (text)).getARGB()) << text;
}

TEST (NumberReading, TruncationIsClampedForEveryDouble)
{
    EXPECT_EQ (vexmora::truncateClamped (7.9, 0, 10), 7);
    EXPECT_EQ (vexmora::truncateClamped (-7.9, -10, 10), -7);
    EXPECT_EQ (vexmora::truncateClamped (1.0e30, 0, 10), 10);
    EXPECT_EQ (vexmora::truncateClamped (-3.4028235e38, 0, 10), 0);
    // NaN yields the lower bound and infinity the upper one, unlike readInt on a var, which
    // returns its second argument for both.
    EXPECT_EQ (vexmora::truncateClamped (std::nan (""), 2, 10), 2);
    EXPECT_EQ (vexmora::truncateClamped (infinity, 2, 10), 10);
}
