#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

/** Numbers in text from outside the program (patient files, host state blobs, skin.ini). The
    framework's readers overflow on some texts: String::getDoubleValue multiplies exponent digits in
    an int without a bound ("1e9999999999"), and getIntValue (atoi) is undefined beyond the int
    range. These give the framework's results wherever those are defined, and a bounded result
    everywhere else. */
namespace vexmora
{
/** (int) value clamped to [lowest, highest]; identical to truncating and then clamping for every
    finite value, and also defined for NaN (lowest) and infinities, which a plain cast is not. Every
    number from outside that becomes an index, a size or a loop bound goes through it. */
int truncateClamped (double value, int lowest, int highest) noexcept;

/** The number String::getDoubleValue reads: leading white space, a sign, "nan" or "inf", digits
    with at most one point, kept to 18 significant digits as the framework keeps them, and an
    exponent. An exponent beyond any int gives an infinity (positive) or zero (negative); text
    that holds no number gives 0. */
double readDouble (const juce::String& text) noexcept;

/** The int String::getIntValue reads (as atoi: leading white space, a sign, decimal digits up to
    the first other character), clamped to the int32 range where atoi is undefined. */
int32_t readInt (const juce::String& text) noexcept;

/** The number Colour::fromString reads: every hexadecimal digit of the text in order, the last
    eight of them as 0xAARRGGBB. */
uint32_t readHexArgb (const juce::String& text) noexcept;

/** A value of a value tree as a double: text through readDouble, other kinds as the framework
    converts them (none of which parses text). */
double readDouble (const juce::var& value);

/** A value of a value tree as an int32: text through readInt, a finite double clamped into the
    range (the default for NaN and infinities), other kinds as the framework converts them. */
int32_t readInt (const juce::var& value, int32_t defaultValue);
} // namespace vexmora
