/*
 * Turns text into doubles, 32-bit integers and colour values with a bounded result however long
 * the digits run. The double reader filters its input into a small stack buffer (sign, limited
 * digits, point, checked exponent) and leaves the conversion to std::from_chars. The integer and
 * hexadecimal readers add up digits directly, the first stopping at a ceiling, the second letting
 * high bits fall off. The var overloads look at the value's kind first and hand text to the String
 * overloads.
 */
#include "input/NumberReading.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace vexmora
{
namespace
{
using Text = juce::String::CharPointerType;

// The framework's buffer: 18 significant digits (one for rounding), sign, point, "e-" and three
// exponent digits.
constexpr int keptDigits = 18;
// At most 1 + 18 + 1 + 5 = 25 characters are written, so readDouble's unchecked writes stay within
// the 26.
constexpr size_t bufferSize = keptDigits + 7 + 1;

bool isAsciiDigit (juce::juce_wchar character)
{
    return character >= '0' && character <= '9';
}

bool isAsciiLetter (juce::juce_wchar character, char lowerCase)
{
    return character == (juce::juce_wchar) lowerCase || character == (juce::juce_wchar) (lowerCase - 'a' + 'A');
}

/** The exponent's decimal digits, stopped once they pass any int: the framework's sum would
    overflow there, and every value beyond it means the same infinity or zero. */
int64_t readExponentDigits (Text& text)
{
    // Ten times this ceiling plus 9 still fits in 64 bits, so the sum cannot overflow before
    // std::min cuts it. Further digits are still consumed.
    constexpr int64_t beyondAnyInt = (int64_t) std::numeric_limits<int>::max() + 1;
    int64_t exponent = 0;

    while (text.isDigit())
    {
        const auto digit = (int64_t) text.getAndAdvance() - '0';
        exponent = std::min (beyondAnyInt, exponent * 10 + digit);
    }

    return exponent;
}

// Needs an exponent from 0 to 999; readDouble's range checks let through 309 at most.
void writeThreeDigits (int exponent, char*& destination)
{
    *destination++ = (char) ('0' + exponent / 100);
    *destination++ = (char) ('0' + exponent / 10 % 10);
    *destination++ = (char) ('0' + exponent % 10);
}
} // namespace

int truncateClamped (double value, int lowest, int highest) noexcept
{
    // The negated comparison also catches NaN, for which >= is false, so the cast below only sees
    // values within the int range.
    if (! (value >= (double) lowest))
        return lowest;

    if (value >= (double) highest)
        return highest;

    return (int) value;
}

double readDouble (const juce::String& string) noexcept
{
    constexpr auto infinity = std::numeric_limits<double>::infinity();

    char buffer[bufferSize] = {};
    auto* write = buffer;

    auto text = string.getCharPointer().findEndOfWhitespace();
    auto isNegative = false;

    if (*text == '-')
    {
        isNegative = true;
        *write++ = '-';
        ++text;
    }
    else if (*text == '+')
    {
        // The plus is dropped because std::from_chars accepts only a minus.
        ++text;
    }

    // The && chain stops at the terminator of a shorter text. Whatever follows the three letters
    // is ignored.
    if (isAsciiLetter (*text, 'n'))
        return isAsciiLetter (text[1], 'a') && isAsciiLetter (text[2], 'n') ? std::numeric_limits<double>::quiet_NaN() : 0.0;

    if (isAsciiLetter (*text, 'i'))
        return isAsciiLetter (text[1], 'n') && isAsciiLetter (text[2], 'f') ? (isNegative ? -infinity : infinity) : 0.0;

    int significantDigits = 0;
    // Counts dropped digits before the point: a 20-digit whole number keeps 18 and gets an
    // exponent of 2.
    int64_t extraExponent = 0;
    auto pointFound = false, leadingZeros = false;

    for (;;)
    {
        if (text.isDigit())
        {
            const auto digit = (int) text.getAndAdvance() - '0';

            if (significantDigits >= keptDigits)
            {
                // Digits beyond those kept still scale a number before its point.
                extraExponent += pointFound ? 0 : 1;
                continue;
            }

            // Only zeros before the point are free; those after it use up kept digits, so "0.001"
            // takes three of the 18.
            if (! pointFound && significantDigits == 0 && digit == 0)
            {
                leadingZeros = true;
                continue;
            }

            *write++ = (char) ('0' + digit);
            ++significantDigits;
        }
        else if (! pointFound && *text == '.')
        {
            ++text;
            *write++ = '.';
            pointFound = true;
        }
        else
        {
            break;
        }
    }

    if (! leadingZeros && significantDigits == 0)
        return 0.0;

    auto exponent = extraExponent;

    if (*text == 'e' || *text == 'E')
    {
        ++text;
        auto exponentIsNegative = false;

        if (*text == '-' || *text == '+')
        {
            exponentIsNegative = *text == '-';
            ++text;
        }

        const auto digits = readExponentDigits (text);
        exponent += exponentIsNegative ? -digits : digits;
    }

    // Judges the exponent alone, without the digits: anything below -308 is zero, so "1000e-310"
    // is too.
    if (exponent < std::numeric_limits<double>::min_exponent10 - 1)
        return isNegative ? -0.0 : 0.0;

    // 309 is still let through, since "0.1e309" is a finite 1e308.
    if (exponent > std::numeric_limits<double>::max_exponent10 + 1)
        return isNegative ? -infinity : infinity;

    if (exponent != 0)
    {
        *write++ = 'e';
        if (exponent < 0)
            *write++ = '-';
        writeThreeDigits ((int) std::abs (exponent), write);
    }

    // No digits at all (as in "0" or "-0e5") is no number, which the framework reads as 0.
    auto value = 0.0;
    const auto [end, error] = std::from_chars (buffer, write, value);
    juce::ignoreUnused (end);

    // std::from_chars leaves value untouched here, so the exponent's sign tells the two cases
    // apart: 18 digits cannot overflow without a positive exponent, nor underflow with one.
    if (error == std::errc::result_out_of_range)
        return exponent > 0 ? (isNegative ? -infinity : infinity) : (isNegative ? -0.0 : 0.0);

    return error == std::errc() ? value : 0.0;
}

int32_t readInt (const juce::String& string) noexcept
{
    // One more than the largest int32, so "-2147483648" is exact; the final std::min brings a
    // positive 2147483648 down to 2147483647.
    constexpr int64_t largestMagnitude = (int64_t) std::numeric_limits<int32_t>::max() + 1;

    // The framework reads it with atoi: white space as the C locale has it, then a sign.
    auto text = string.getCharPointer();
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
        ++text;

    const auto isNegative = *text == '-';
    if (isNegative || *text == '+')
        ++text;

    int64_t magnitude = 0;
    while (isAsciiDigit (*text))
        magnitude = std::min (largestMagnitude, magnitude * 10 + ((int64_t) text.getAndAdvance() - '0'));

    const auto value = isNegative ? -magnitude : magnitude;
    return (int32_t) std::min (value, (int64_t) std::numeric_limits<int32_t>::max());
}

uint32_t readHexArgb (const juce::String& string) noexcept
{
    uint32_t value = 0;

    // Other characters are skipped and older digits are shifted out: "#112233445566" gives
    // 0x33445566, and "ff8000" gives 0x00ff8000 with zero alpha.
    for (auto text = string.getCharPointer(); ! text.isEmpty();)
    {
        const auto digit = juce::CharacterFunctions::getHexDigitValue (text.getAndAdvance());
        if (digit >= 0)
            value = (value << 4) | (uint32_t) digit;
    }

    return value;
}

double readDouble (const juce::var& value)
{
    return value.isString() ? readDouble (value.toString()) : (double) value;
}

// The default serves only non-finite doubles; text without a number gives 0.
int32_t readInt (const juce::var& value, int32_t defaultValue)
{
    if (value.isString())
        return readInt (value.toString());

    if (value.isDouble())
    {
        const auto number = (double) value;
        // Must come before the clamp, which NaN would pass through into an undefined cast.
        if (! std::isfinite (number))
            return defaultValue;

        return (int32_t) juce::jlimit ((double) std::numeric_limits<int32_t>::min(),
                                       (double) std::numeric_limits<int32_t>::max(), number);
    }

    return (int32_t) (int) value;
}
} // namespace vexmora
