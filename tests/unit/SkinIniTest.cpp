/*
 * Checks how skin.ini text turns into colours, names and titles, first from strings and then from
 * files on disk. Tables of short texts pin down the line syntax, and each row carries a
 * description that is printed on failure. A distinctive fallback is passed to the readers, so a
 * returned fallback means that no line was accepted. Further tests cover the complete settings,
 * odd files and encodings, and the length limits.
 */
#include <gtest/gtest.h>

#include "input/InputLimits.h"
#include "skins/SkinIni.h"
#include "SkinTestSupport.h"

namespace
{
// The text is read for one key, and expected is the resulting ARGB value, which equals
// fallbackColour where no line counts.
struct ColourCase
{
    const char* description;
    const char* iniText;
    const char* key;
    juce::uint32 expected;
};

// No row expects this value from a parsed line, so getting it back can't be mistaken for a
// successful read.
constexpr juce::uint32 fallbackColour = 0xFF123456;

// A colour is built from the hex digits found in the value, with other characters dropped and the
// last eight kept. "FF0000 ; comment" thus gains the c and e of "comment" and becomes FF0000CE.
// Opaque black counts when written as the name or as 0XFF000000; in other spellings the line is
// passed over and a later one may decide.
const ColourCase colourCases[] {
    { "capital key, spaces, hash", "BACKGROUND  =  #FF203040", "background", 0xFF203040 },
    { "no spaces, lower-case digits", "blood=ff00ff00", "blood", 0xFF00FF00 },
    { "six digits leave alpha 0", "background = FF0000", "background", 0x00FF0000 },
    { "empty value is transparent black", "background =", "background", 0x00000000 },
    { "no digits at all", "background = pink", "background", 0x00000000 },
    { "black by name", "background = Black", "background", 0xFF000000 },
    { "black spelled out with 0X", "background = 0XFF000000", "background", 0xFF000000 },
    { "hash opaque black is passed over", "background = #FF000000", "background", fallbackColour },
    { "bare opaque black is passed over", "background = FF000000", "background", fallbackColour },
    { "leading zeros before opaque black", "background = 0x00FF000000", "background", fallbackColour },
    { "passed-over black lets a later line decide", "background = #FF000000\nbackground = FF112233", "background", 0xFF112233 },
    { "first accepted line wins", "background = ff010101\nbackground = ff020202", "background", 0xFF010101 },
    { "comment letters join the number", "background = FF0000 ; comment", "background", 0xFF0000CE },
    { "nine digits push the first out", "background = 123456789", "background", 0x23456789 },
    { "two equals signs ignore the line", "background = ff0000ff = x", "background", fallbackColour },
    { "two equals then a good line", "background = ff0000ff = x\r\nbackground = ff00ff00", "background", 0xFF00FF00 },
    { "section and comment lines are harmless", "[colours]\n; background colour\nbackground = ff445566", "background", 0xFF445566 },
    { "lone CR line ends", "title = x\rblood = ff778899", "blood", 0xFF778899 },
    { "a longer key does not match", "backgrounds = ff445566", "background", fallbackColour },
    { "other keys are ignored", "blood = ff445566", "background", fallbackColour },
    { "empty file", "", "background", fallbackColour },
};

struct TextCase
{
    const char* description;
    const char* iniText;
    const char* key;
    const char* expected;
};

// Text differs from colours in two ways. A second equals sign is part of the value, and the first
// line with the key is final even when its value is empty, so the default is used although a later
// line has a name.
const TextCase textCases[] {
    { "empty value gives the default", "patient_file_title =", "patient_file_title", "fallback" },
    { "value may hold equals signs", "patient_file_title = A=B", "patient_file_title", "A=B" },
    { "the first matching line decides even when empty", "zone_1_name =\nzone_1_name = Fear", "zone_1_name", "fallback" },
    { "capital key and padded value", "ZONE_3_NAME    =   Far Sight   ", "zone_3_name", "Far Sight" },
    { "line without equals is skipped", "patient_file_title\npatient_file_title = Chart", "patient_file_title", "Chart" },
    { "CR LF line ends", "a = b\r\npatient_file_title = Chart\r\n", "patient_file_title", "Chart" },
    { "missing key", "zone_2_name = Focus", "zone_1_name", "fallback" },
};
} // namespace

TEST (SkinIni, ColourLinesFollowTheSyntaxRules)
{
    for (const auto& testCase : colourCases)
        EXPECT_EQ (vexmora::readSkinColourFromText (testCase.iniText, testCase.key, juce::Colour (fallbackColour)).getARGB(),
                   testCase.expected)
            << testCase.description;
}

TEST (SkinIni, TextLinesFollowTheSyntaxRules)
{
    for (const auto& testCase : textCases)
        EXPECT_EQ (vexmora::readSkinStringFromText (testCase.iniText, testCase.key, "fallback"), juce::String (testCase.expected))
            << testCase.description;
}

TEST (SkinIni, SettingsTakeEachKeyAndDefaultTheRest)
{
    const auto settings = vexmora::readSkinSettingsFromText ("blood = 0xff010203\n"
                                                             "patient_file_text_color = ff0a0b0c\n"
                                                             "zone_6_name = Self\n"
                                                             "zone_2_name = Focus\n");
    // A default-constructed object serves as the reference, so the background check follows the
    // built-in colour if that is ever changed.
    const vexmora::SkinSettings defaults;

    EXPECT_EQ (settings.backgroundColour, defaults.backgroundColour);
    EXPECT_EQ (settings.bloodColour.getARGB(), 0xFF010203u);
    EXPECT_EQ (settings.patientFileTextColour.getARGB(), 0xFF0A0B0Cu);
    EXPECT_EQ (settings.patientFileTitle, "Patient file");
    EXPECT_EQ (settings.zoneNames[0], "Emotion Regulation");
    EXPECT_EQ (settings.zoneNames[1], "Focus");
    EXPECT_EQ (settings.zoneNames[4], "Comprehension");
    EXPECT_EQ (settings.zoneNames[5], "Self");
}

TEST (SkinIni, FolderReadersHandleMissingOddAndUnicodeFiles)
{
    // Gives the test a directory of its own, so the files written below stay apart from real
    // skins.
    skintest::ScopedTemporaryHome temporary;
    const auto folder = temporary.root.getChildFile ("skin");
    folder.createDirectory();
    const auto iniFile = folder.getChildFile ("skin.ini");
    const juce::Colour fallback (fallbackColour);

    EXPECT_EQ (vexmora::readSkinString (folder, "patient_file_title", "fallback"), "fallback") << "no skin.ini";
    EXPECT_EQ (vexmora::readSkinColour (folder.getChildFile ("missing"), "blood", fallback), fallback) << "no folder";

    iniFile.createDirectory();
    EXPECT_EQ (vexmora::readSkinColour (folder, "blood", fallback), fallback) << "skin.ini is a folder";
    // The directory has to go before the next step, since a file can't be written under the same
    // name while it exists.
    iniFile.deleteRecursively();

    // UTF-16 with a byte-order mark is read like UTF-8.
    const juce::String accentedTitle (juce::CharPointer_UTF8 ("Kart\xc3\xa9"));
    // The two flags ask for UTF-16 and for a byte-order mark. The accented letter shows that the
    // text is really converted, where plain ASCII could hide a mistake.
    iniFile.replaceWithText ("blood = ff223344\r\npatient_file_title = " + accentedTitle, true, true);
    EXPECT_EQ (vexmora::readSkinColour (folder, "blood", fallback).getARGB(), 0xFF223344u);
    EXPECT_EQ (vexmora::readSkinString (folder, "patient_file_title", "fallback"), accentedTitle);

    // Without a byte-order mark UTF-16 reads as text cut short at its first zero byte: no key found.
    iniFile.replaceWithText ("blood = ff223344", true, false);
    EXPECT_EQ (vexmora::readSkinColour (folder, "blood", fallback), fallback);

    juce::MemoryBlock noise;
    for (int i = 0; i < 4096; ++i)
    {
        // The formula yields values from 1 to 255 and never 0, starting 1, 38, 75. A zero byte
        // would end the text early and leave most of the noise unread.
        const auto byte = (juce::uint8) (1 + (i * 37) % 255);
        noise.append (&byte, 1);
    }
    iniFile.replaceWithData (noise.getData(), noise.getSize());
    EXPECT_EQ (vexmora::readSkinString (folder, "patient_file_title", "fallback"), "fallback");
}

TEST (SkinIni, OverlongLinesAreSkippedAndShownTextIsCut)
{
    const auto longestLine = vexmora::limits::longestSkinIniLine;
    const auto longestText = vexmora::limits::longestSkinText;
    const juce::String key ("zone_1_name = ");
    // The length covers the whole line, key included, so the filler is shortened by the 14
    // characters of the key part. It needs a length of at least 14.
    const auto lineOf = [&key] (int length, juce::juce_wchar filler) { return key + juce::String::repeatedString (juce::String::charToString (filler), length - key.length()); };
    const auto textOf = [] (int length) { return juce::String::repeatedString ("n", length); };

    // The limits are taken from the constants, so the rows move with them. The first row also
    // relies on the line limit leaving room for a value longer than the text limit.
    const struct
    {
        const char* description;
        juce::String iniText;
        juce::String expected;
    } cases[] = {
        { "a line at the length limit is read, its value cut", lineOf (longestLine, 'n'), textOf (longestText) },
        { "a line one character longer is skipped", lineOf (longestLine + 1, 'n'), "fallback" },
        { "a skipped line lets a later one decide", lineOf (longestLine + 1, 'n') + "\nzone_1_name = Fear", "Fear" },
        { "a value at the text limit is kept whole", key + textOf (longestText), textOf (longestText) },
        { "a value one character longer is cut", key + textOf (longestText + 1), textOf (longestText) },
        { "limits count characters, not bytes", lineOf (longestLine, 0x00e9),
          juce::String::repeatedString (juce::String::charToString (0x00e9), longestText) },
        { "a value cut before spaces loses them", key + textOf (longestText - 1) + "   x", textOf (longestText - 1) },
    };

    // The value is cut first and then trimmed: in the last row the cut falls after one of the
    // three spaces, and that space is removed too, leaving one character less than the limit.
    for (const auto& c : cases)
        EXPECT_EQ (vexmora::readSkinStringFromText (c.iniText, "zone_1_name", "fallback"), c.expected) << c.description;

    // If this line were read, its last eight digits would give ff010203. Getting the fallback
    // therefore proves that the line was skipped for its length, and the second check that a later
    // line still counts.
    const auto overlongColourLine = "blood = " + juce::String::repeatedString ("0", longestLine) + "ff010203";
    EXPECT_EQ (vexmora::readSkinColourFromText (overlongColourLine, "blood", juce::Colour (fallbackColour)).getARGB(), fallbackColour);
    EXPECT_EQ (vexmora::readSkinColourFromText (overlongColourLine + "\nblood = ff040506", "blood", juce::Colour (fallbackColour)).getARGB(),
               0xff040506u);
}

TEST (SkinIni, ColoursOfOverlongNumbersKeepTheirLastEightHexDigits)
{
    // These look like numbers that could overflow or be taken as an exponent or a sign, but they
    // are handled as digits. The e in "1e9999999999" is simply a hex digit, and "-2147483648"
    // loses its minus and first two digits to become 47483648.
    const struct
    {
        juce::String text;
        juce::uint32 argb;
    } cases[] = { { "1e9999999999", 0x99999999 }, { "-2147483648", 0x47483648 }, { "0x" + juce::String::repeatedString ("f", 400) + "12", 0xffffff12 } };

    // Goes through the complete settings reader instead of the single-key one, so the same digit
    // rule is confirmed on that path.
    for (const auto& c : cases)
        EXPECT_EQ (vexmora::readSkinSettingsFromText ("blood = " + c.text + "\n").bloodColour.getARGB(), c.argb) << c.text;
}
