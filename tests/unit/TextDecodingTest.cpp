/*
 * Feeds hand-written XML, raw bytes and binary state blobs to the text decoding functions, and
 * some of them on to a processor or the patient document reader. Each group of refused inputs is
 * paired with similar ones that must still be read, so a check that grows too strict fails as
 * well. Where a processor is involved, a refused blob must leave its parameters as they were. The
 * tests share no state.
 */
#include <gtest/gtest.h>

#include "RegressionInputs.h"

#include "engine/PluginProcessor.h"
#include "input/InputLimits.h"
#include "input/TextDecoding.h"
#include "patients/PatientDocument.h"

namespace
{
juce::String fromUtf32 (std::initializer_list<juce::juce_wchar> characters)
{
    // Building the expected text from code points keeps it independent of the UTF-8 decoding under
    // test.
    juce::String text;
    for (auto character : characters)
        text += juce::String::charToString (character);
    return text;
}
} // namespace

// A processing instruction before text once looped the framework's XML parser forever.
TEST (TextDecoding, ProcessingInstructionsFollowedByTextAreRefusedAndOthersStillParse)
{
    // An instruction is refused when text follows it, even after a line break, but passes before
    // an element or inside a comment. An entity declaration is refused even if nothing refers to
    // it and its keyword is in lower case, while a bare DOCTYPE with built-in references passes.
    const struct
    {
        const char* text;
        bool parses;
    } cases[] {
        { "<PARAMETERS><?p?>x</PARAMETERS>", false },
        { "<PARAMETERS>a<?p?>\r\n b</PARAMETERS>", false },
        { "<PARAMETERS><?p?> <PARAM id=\"emotion\"/><?q?></PARAMETERS>", true },
        { "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<PARAMETERS>text</PARAMETERS>", true },
        { "<!-- <?p?>x --><PARAMETERS/>", true },
        { "<!DOCTYPE p [<!ENTITY a \"x&a;\">]><PARAMETERS x=\"&a;\"/>", false },
        { "<?xml version=\"1.0\"?>\n<!DOCTYPE p [\n  <!entity b \"1\">\n]>\n<PARAMETERS/>", false },
        { "<!DOCTYPE PARAMETERS><PARAMETERS x=\"&amp;&#65;\"/>", true },
    };

    for (const auto& testCase : cases)
        EXPECT_EQ (vexmora::parseXmlText (testCase.text) != nullptr, testCase.parses) << testCase.text;

    VexmoraAudioProcessor processor;
    // The blobs below all carry the value 0, so a parameter still at 0.6 shows that a blob was not
    // applied.
    processor.valueTreeState.getParameter ("time")->setValueNotifyingHost (0.6f);
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML ("<PARAMETERS><PARAM id=\"time\" value=\"0\"/></PARAMETERS>"), blob);
    const auto hangingBlob = regression::stateBlobHolding ("<PARAMETERS><?p?>x<PARAM id=\"time\" value=\"0\"/></PARAMETERS>");

    processor.setStateInformation (hangingBlob.getData(), (int) hangingBlob.getSize());
    EXPECT_FLOAT_EQ (processor.valueTreeState.getParameter ("time")->getValue(), 0.6f);
    // The well-formed blob goes to the same processor afterwards, which shows that a refusal does
    // not block later restores.
    processor.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_FLOAT_EQ (processor.valueTreeState.getParameter ("time")->getValue(), 0.0f);
}

// An entity declared in terms of itself once overflowed the framework's XML parser's stack.
TEST (TextDecoding, ASelfReferringEntityIsRefusedInPatientFilesAndStateBlobs)
{
    const juce::String selfReferring ("<!DOCTYPE p [<!ENTITY a \"x&a;\">]>"
                                      "<PARAMETERS><PARAM id=\"time\" value=\"&a;\"/></PARAMETERS>");
    EXPECT_FALSE (vexmora::readPatientDocumentText (selfReferring).valid);

    VexmoraAudioProcessor processor;
    processor.valueTreeState.getParameter ("time")->setValueNotifyingHost (0.6f);
    juce::MemoryBlock before;
    // Comparing the whole saved state, not just this parameter, catches a blob that was applied in
    // part.
    processor.getStateInformation (before);

    const auto blob = regression::stateBlobHolding (selfReferring);
    processor.setStateInformation (blob.getData(), (int) blob.getSize());

    juce::MemoryBlock after;
    processor.getStateInformation (after);
    EXPECT_EQ (after, before);
}

// Deeply nested elements once overflowed the framework's XML parser's stack.
TEST (TextDecoding, DeepNestingIsRefusedWhileManyEmptyElementsStillParse)
{
    // Every start and end tag of an element with content ends in a '>' without a '/' before it.
    const auto nested = [] (int depth)
    {
        // The slash in the attribute's value must not make the tag look self-closing: the
        // character just before the '>' is a quote.
        return "<PARAMETERS>" + juce::String::repeatedString ("<a b=\"/\">", depth)
             + juce::String::repeatedString ("</a>", depth) + "</PARAMETERS>";
    };

    // The root adds a level of its own, so 499 gives 500 nested elements, the deepest that parses,
    // and 500 gives 501.
    EXPECT_NE (vexmora::parseXmlText (nested (499)), nullptr);
    EXPECT_EQ (vexmora::parseXmlText (nested (500)), nullptr);
    EXPECT_FALSE (vexmora::readPatientDocumentText (nested (100000)).valid);

    // These 20000 marks are siblings only three levels deep, so a limit on depth must not turn
    // into one on the number of elements.
    const auto manyMarks = "<?xml version=\"1.0\"?>\n<PARAMETERS><DamageMarks>"
                         + juce::String::repeatedString ("<Mark zone=\"1\" x=\"4\" y=\"5\" radius=\"6\" strength=\"1\"/>", 20000)
                         + "</DamageMarks></PARAMETERS>";
    const auto document = vexmora::readPatientDocumentText (manyMarks);
    EXPECT_TRUE (document.valid);
    EXPECT_EQ (document.marks.size(), vexmora::limits::mostMarks) << "all of them parse; the first mostMarks are taken";
}

TEST (TextDecoding, KeepsWellFormedUtf8AndReplacesEachByteOfABrokenSequence)
{
    const juce::juce_wchar replacement = 0xfffd;
    // Every byte of a broken sequence gives its own replacement character, so the cut-off
    // three-byte sequence after "a" gives two. The next three cases are an overlong zero, a
    // surrogate and a value above U+10FFFF. Text ends at the first zero byte, hence "ab" from five
    // bytes.
    const struct
    {
        // A std::string keeps its own length, which lets one case hold a zero byte in the middle.
        std::string bytes;
        juce::String expected;
    } cases[] {
        { "plain = text", "plain = text" },
        { "h\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", fromUtf32 ({ 'h', 0xe9, ' ', 0x20ac, ' ', 0x1f600 }) },
        { "\xff", fromUtf32 ({ replacement }) },
        { "a\xe2\x82", fromUtf32 ({ 'a', replacement, replacement }) },
        { "\xc0\x80", fromUtf32 ({ replacement, replacement }) },
        { "\xed\xa0\x80", fromUtf32 ({ replacement, replacement, replacement }) },
        { "\xf4\x90\x80\x80", fromUtf32 ({ replacement, replacement, replacement, replacement }) },
        { std::string ("ab\0cd", 5), "ab" },
    };

    for (const auto& testCase : cases)
        EXPECT_EQ (vexmora::utf8TextFromBytes (testCase.bytes.data(), testCase.bytes.size()), testCase.expected)
            << juce::String::toHexString (testCase.bytes.data(), (int) testCase.bytes.size());
}

TEST (TextDecoding, StateBlobsAreReadAsTheFrameworkReadsWellFormedOnes)
{
    juce::XmlElement state ("PARAMETERS");
    // The literal is split because the "c" would otherwise be read as another digit of the hex
    // escape.
    state.setAttribute ("activeSkin", juce::String::fromUTF8 ("n\xc3\xa4" "cht"));
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (state, blob);

    const auto read = vexmora::parseStateBlobXml (blob.getData(), (int) blob.getSize());
    ASSERT_NE (read, nullptr);
    EXPECT_TRUE (read->isEquivalentTo (&state, false));

    // Stored length beyond the data: read up to the end of the data.
    auto* bytes = static_cast<juce::uint8*> (blob.getData());
    // The stored length starts at byte 4, low byte first, so these two bytes alone claim at least
    // 65535 bytes.
    bytes[4] = 0xff;
    bytes[5] = 0xff;
    EXPECT_NE (vexmora::parseStateBlobXml (blob.getData(), (int) blob.getSize()), nullptr);

    // Stored length zero, too short, wrong magic.
    juce::zeromem (bytes + 4, 4);
    EXPECT_EQ (vexmora::parseStateBlobXml (blob.getData(), (int) blob.getSize()), nullptr);
    EXPECT_EQ (vexmora::parseStateBlobXml (blob.getData(), 8), nullptr);
    // The 21 bytes are a four-byte mark, a four-byte length and 13 characters of XML. The stored
    // length of 16 runs past the end, which was accepted above, so the mark is what gets this blob
    // refused.
    EXPECT_EQ (vexmora::parseStateBlobXml ("VC3!\x10\0\0\0<PARAMETERS/>", 21), nullptr);
}
