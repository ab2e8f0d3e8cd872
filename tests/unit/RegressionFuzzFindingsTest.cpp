/*
 * Feeds malformed and extreme bytes to the readers for state blobs, patient documents, skin images
 * and skin settings, and checks that each input is refused or comes out as bounded values.
 * Well-formed neighbours go through the same readers, so a reader that simply refused everything
 * would fail too. Inputs come either from hex texts in the regression namespace or from helpers
 * here that assemble a blob or patch a PNG. Tests of a refused state blob first give the processor
 * a value to lose, then pass in the blob and compare what is left.
 */
#include <gtest/gtest.h>

#include "RegressionInputs.h"
#include "SkinTestSupport.h"
#include "EditorShellTestSupport.h"

#include "input/InputLimits.h"
#include "engine/Parameters.h"
#include "engine/PluginProcessor.h"
#include "input/TextDecoding.h"
#include "patients/PatientDocument.h"
#include "skins/ImageDecoding.h"
#include "skins/SkinAssets.h"
#include "skins/SkinIni.h"

#include <limits>
#include <optional>
#include <vector>

// Inputs the fuzz targets crashed or hung on, and the readers that now stand between outside bytes
// and the framework: broken UTF-8 made the XML and string code read past the end of its buffer,
// a corrupt PNG made the framework's PNG error handler return into libpng, a processing
// instruction before text looped its XML parser forever, an entity declared in terms of itself
// and deeply nested elements overflowed its stack, a GIF header asked for gigabytes, and a GIF's
// code size or a loop in its LZW codes made the framework's GIF reader write past its tables.
namespace
{
// Builds an expected text from code points, so that the expectation does not itself depend on
// decoding UTF-8 bytes.
juce::String fromUtf32 (std::initializer_list<juce::juce_wchar> characters)
{
    juce::String text;
    for (auto character : characters)
        text += juce::String::charToString (character);
    return text;
}

/** A host state blob holding the text as it stands: copyXmlToBinary would write parsed XML back. */
juce::MemoryBlock stateBlobHolding (const juce::String& xmlText)
{
    juce::MemoryBlock blob;
    blob.append ("VC2!", 4);
    // The count leaves out the terminating zero, so one is added and the append below copies that
    // zero too. For "<a/>" the stored length is 5 and the blob is 4 + 4 + 5 = 13 bytes.
    const auto length = (juce::uint32) xmlText.getNumBytesAsUTF8() + 1;
    blob.append (&length, 4);
    blob.append (xmlText.toRawUTF8(), length);
    return blob;
}

TEST (RegressionFuzzFindings, StateBlobWithBrokenUtf8IsIgnoredAndThePreviousStateStays)
{
    // The two snapshots are compared byte for byte, so a blob that was applied in part, or that
    // reset some other parameter, would show as well as a change to emotion.
    VexmoraAudioProcessor processor;
    processor.valueTreeState.getParameter ("emotion")->setValueNotifyingHost (0.3f);
    juce::MemoryBlock before;
    processor.getStateInformation (before);

    const auto blob = regression::bytesFromHex (regression::stateBlobEndingInBrokenUtf8);
    processor.setStateInformation (blob.getData(), (int) blob.getSize());

    juce::MemoryBlock after;
    processor.getStateInformation (after);
    EXPECT_EQ (after, before);
}

TEST (RegressionFuzzFindings, PatientFileWithBrokenUtf8IsRejected)
{
    // createTempFile only picks an unused name; replaceWithData creates the file. The check after
    // it is an EXPECT, so the deletion at the end still runs when the check fails.
    const juce::File file = juce::File::createTempFile (".vxp");
    const auto bytes = regression::bytesFromHex (regression::patientFileEndingInBrokenUtf8);
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

    EXPECT_FALSE (vexmora::readPatientDocumentFile (file).valid);
    file.deleteFile();
}

TEST (RegressionFuzzFindings, PatientFileWithAProcessingInstructionBeforeTextIsRejectedWithoutHanging)
{
    // The bytes are decoded to text before the document reader sees them, so this covers the
    // decoder and the XML check together. A parser that loops would show as a test that does not
    // return, not as a failed expectation.
    const auto bytes = regression::bytesFromHex (regression::patientFileWithProcessingInstructionBeforeText);
    EXPECT_FALSE (vexmora::readPatientDocumentText (vexmora::utf8TextFromBytes (bytes.getData(), bytes.getSize())).valid);
}

// What decides is what follows the instruction: text is refused, even after a line break, while
// white space and elements pass. An XML declaration before the root does not count, nor does an
// instruction inside a comment. Entity declarations are refused even when harmlessly constant or
// written in lower case, but a DOCTYPE without them parses, and so do the predefined and numeric
// references.
TEST (TextDecoding, ProcessingInstructionsFollowedByTextAreRefusedAndOthersStillParse)
{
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

    // Both blobs carry the same PARAM that sets time to 0. The first must leave 0.6 in place; the
    // second must then bring 0, which proves that the PARAM is readable and that the first blob
    // was turned away because of its instruction. Swapping the two calls would lose that proof.
    VexmoraAudioProcessor processor;
    processor.valueTreeState.getParameter ("time")->setValueNotifyingHost (0.6f);
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML ("<PARAMETERS><PARAM id=\"time\" value=\"0\"/></PARAMETERS>"), blob);
    const auto hangingBlob = stateBlobHolding ("<PARAMETERS><?p?>x<PARAM id=\"time\" value=\"0\"/></PARAMETERS>");

    processor.setStateInformation (hangingBlob.getData(), (int) hangingBlob.getSize());
    EXPECT_FLOAT_EQ (processor.valueTreeState.getParameter ("time")->getValue(), 0.6f);
    processor.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_FLOAT_EQ (processor.valueTreeState.getParameter ("time")->getValue(), 0.0f);
}

TEST (RegressionFuzzFindings, SelfReferringEntityIsRefusedInPatientFilesAndStateBlobs)
{
    // The value of a contains &a; again, so expanding it has no end. The same text goes to the
    // patient reader and, wrapped in a blob, to the processor, because both accept XML from
    // outside.
    const juce::String selfReferring ("<!DOCTYPE p [<!ENTITY a \"x&a;\">]>"
                                      "<PARAMETERS><PARAM id=\"time\" value=\"&a;\"/></PARAMETERS>");
    EXPECT_FALSE (vexmora::readPatientDocumentText (selfReferring).valid);

    VexmoraAudioProcessor processor;
    processor.valueTreeState.getParameter ("time")->setValueNotifyingHost (0.6f);
    juce::MemoryBlock before;
    processor.getStateInformation (before);

    const auto blob = stateBlobHolding (selfReferring);
    processor.setStateInformation (blob.getData(), (int) blob.getSize());

    juce::MemoryBlock after;
    processor.getStateInformation (after);
    EXPECT_EQ (after, before);
}

TEST (RegressionFuzzFindings, DeepNestingIsRefusedWhileManyEmptyElementsStillParse)
{
    // Every start and end tag of an element with content ends in a '>' without a '/' before it.
    const auto nested = [] (int depth)
    {
        // The slash inside the quoted attribute is followed by a quote, not by '>', so these are
        // real start tags and each one adds a level. A check that took any slash in a tag for an
        // empty element would miscount them.
        return "<PARAMETERS>" + juce::String::repeatedString ("<a b=\"/\">", depth)
             + juce::String::repeatedString ("</a>", depth) + "</PARAMETERS>";
    };

    // PARAMETERS is a level itself: 499 nested elements make 500 levels and still parse, and one
    // more is refused. These two lines pin the limit from both sides, so changing it means
    // changing both.
    EXPECT_NE (vexmora::parseXmlText (nested (499)), nullptr);
    EXPECT_EQ (vexmora::parseXmlText (nested (500)), nullptr);
    EXPECT_FALSE (vexmora::readPatientDocumentText (nested (100000)).valid);

    // The 20000 marks are siblings, so the document is only three levels deep despite its size. A
    // limit that counted elements instead of open levels would refuse it.
    const auto manyMarks = "<?xml version=\"1.0\"?>\n<PARAMETERS><DamageMarks>"
                         + juce::String::repeatedString ("<Mark zone=\"1\" x=\"4\" y=\"5\" radius=\"6\" strength=\"1\"/>", 20000)
                         + "</DamageMarks></PARAMETERS>";
    const auto document = vexmora::readPatientDocumentText (manyMarks);
    EXPECT_TRUE (document.valid);
    EXPECT_EQ (document.marks.size(), vexmora::limits::mostMarks) << "all of them parse; the first mostMarks are taken";
}

TEST (RegressionFuzzFindings, CorruptBrainPngLoadsAsNullWhileTheIntactIconLoads)
{
    const auto input = regression::bytesFromHex (regression::skinImagesWithCorruptBrainPng);
    const auto* data = static_cast<const juce::uint8*> (input.getData());
    // The input starts with the size of the brain PNG as two bytes, low byte first: 0x34, 0x01
    // would mean 52 + 256 = 308. The brain's bytes follow, and the rest is the icon. The assertion
    // below keeps the icon's size, a subtraction of unsigned numbers, from wrapping and leaves it
    // at least one byte.
    const auto brainSize = (size_t) (data[0] | (data[1] << 8));
    ASSERT_LT (brainSize + 2, input.getSize());

    const auto folder = skintest::makeSkin (juce::File::createTempFile ("skin"));
    folder.getChildFile ("brain.png").replaceWithData (data + 2, brainSize);
    folder.getChildFile ("icons").createDirectory();
    folder.getChildFile ("icons/help.png").replaceWithData (data + 2 + brainSize, input.getSize() - 2 - brainSize);

    // The corrupt image is loaded first, so the icon also shows that a failed decode leaves the
    // decoder usable for the next file.
    EXPECT_FALSE (vexmora::loadSkinImage (folder, "brain.png").isValid());
    const auto help = vexmora::loadSkinImage (folder, "icons/help.png");
    EXPECT_EQ (help.getBounds(), juce::Rectangle<int> (0, 0, 8, 8));
    folder.deleteRecursively();
}

TEST (RegressionFuzzFindings, GifClaimingAHugeImageIsRefusedBeforeAnyAllocation)
{
    // Steps over the two-byte size in front of the first image. The decoder gets everything behind
    // it, not just the bytes that size covers.
    const auto input = regression::bytesFromHex (regression::skinImagesWithOversizedGif);
    const auto* brain = static_cast<const juce::uint8*> (input.getData()) + 2;
    EXPECT_FALSE (vexmora::decodeImage (brain, input.getSize() - 2).isValid());
}

TEST (RegressionFuzzFindings, GifWithLoopingCodesDecodesWithinItsImage)
{
    // Unlike the other GIF inputs here, this one has to yield an image: the loop in its codes must
    // end without giving up the picture. Only validity and size are checked, not the pixels.
    const auto input = regression::bytesFromHex (regression::skinImagesWithLoopingGifCodes);
    const auto* brain = static_cast<const juce::uint8*> (input.getData()) + 2;
    const auto image = vexmora::decodeImage (brain, input.getSize() - 2);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getBounds(), juce::Rectangle<int> (1542, 1798));
}

// In both packed bytes, 0x80 sets the palette flag and leaves the size bits at 0, which means 2
// colours or 6 bytes. The code size is the 144 after the local palette, while GIF codes are at
// most 12 bits wide. A block of two data bytes, its terminator and the trailer follow, so the code
// size is what the refusal rests on.
TEST (RegressionFuzzFindings, GifWithAnOutOfRangeCodeSizeIsRefused)
{
    // A 1 x 1 GIF with a two-colour global palette, then an image descriptor with a local palette
    // of two colours, so that the code size byte sits behind both.
    const juce::uint8 gif[] { 'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255,
                              '!', 0xf9, 4, 0, 0, 0, 0, 0,
                              ',', 0, 0, 0, 0, 1, 0, 1, 0, 0x80, 0, 0, 0, 255, 255, 255,
                              144, 2, 0x44, 0x01, 0, ';' };
    EXPECT_FALSE (vexmora::decodeImage (gif, sizeof (gif)).isValid());
}

// Well-formed sequences of two, three and four bytes survive. The broken ones are a byte that
// UTF-8 does not use, a sequence cut short, an overlong zero, a surrogate (0xd800) and a value
// past the last code point (0x110000); each of their bytes becomes one replacement character, so
// three bad bytes give three. A zero byte ends the text.
TEST (TextDecoding, KeepsWellFormedUtf8AndReplacesEachByteOfABrokenSequence)
{
    const juce::juce_wchar replacement = 0xfffd;
    const struct
    {
        // Holds its own length, so the case with a zero byte inside keeps all 5 bytes; a plain
        // char pointer would lose what follows the zero.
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
    // The literal is split because a hex escape takes in all hex digits that follow, and the c of
    // "cht" is one.
    state.setAttribute ("activeSkin", juce::String::fromUTF8 ("n\xc3\xa4" "cht"));
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (state, blob);

    const auto read = vexmora::parseStateBlobXml (blob.getData(), (int) blob.getSize());
    ASSERT_NE (read, nullptr);
    EXPECT_TRUE (read->isEquivalentTo (&state, false));

    // Stored length beyond the data: read up to the end of the data.
    auto* bytes = static_cast<juce::uint8*> (blob.getData());
    // The length sits in bytes 4 to 7, low byte first. Its upper two bytes are 0 for a blob this
    // small, so it now claims 65535 bytes, far more than there are.
    bytes[4] = 0xff;
    bytes[5] = 0xff;
    EXPECT_NE (vexmora::parseStateBlobXml (blob.getData(), (int) blob.getSize()), nullptr);

    // Stored length zero, too short, wrong magic.
    juce::zeromem (bytes + 4, 4);
    // The blob was changed in place, so its magic is still right here and the zero length is what
    // gets it refused. Eight bytes hold just the header. The last text also claims more than it
    // has, 16 bytes against 13, but an overlong length was accepted above, so the magic alone
    // decides.
    EXPECT_EQ (vexmora::parseStateBlobXml (blob.getData(), (int) blob.getSize()), nullptr);
    EXPECT_EQ (vexmora::parseStateBlobXml (blob.getData(), 8), nullptr);
    EXPECT_EQ (vexmora::parseStateBlobXml ("VC3!\x10\0\0\0<PARAMETERS/>", 21), nullptr);
}

//==============================================================================
juce::MemoryBlock encode (juce::ImageFileFormat&& format, const juce::Image& image)
{
    // Returns a copy of the stream's bytes, which therefore outlives the stream.
    juce::MemoryOutputStream stream;
    format.writeImageToStream (image, stream);
    return stream.getMemoryBlock();
}

// Gives pixels that differ along both axes, so swapped channels, rows or columns show up. Red and
// green stay within a byte (36 * 7 = 252, 22 * 11 = 242), while blue and alpha wrap: at 36, 22
// they are 792 - 768 = 24 and 290 - 256 = 34. An RGB image drops the alpha.
juce::Image testPicture (juce::Image::PixelFormat pixelFormat)
{
    juce::Image image (pixelFormat, 37, 23, true);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint8) (x * 7), (juce::uint8) (y * 11), (juce::uint8) (x * y),
                                                  (juce::uint8) ((x + y) * 5)));
    return image;
}

// A failed ASSERT leaves only this function, so the caller goes on to its next file. Format and
// bounds come first because the pixel loop uses the expected size for both images.
void expectSamePixels (const juce::Image& actual, const juce::Image& expected)
{
    ASSERT_TRUE (actual.isValid());
    ASSERT_EQ (actual.getFormat(), expected.getFormat());
    ASSERT_EQ (actual.getBounds(), expected.getBounds());

    for (int y = 0; y < expected.getHeight(); ++y)
        for (int x = 0; x < expected.getWidth(); ++x)
            ASSERT_EQ (actual.getPixelAt (x, y).getARGB(), expected.getPixelAt (x, y).getARGB()) << x << ", " << y;
}

TEST (ImageDecoding, GivesTheFrameworkReadersPixelsForWellFormedFiles)
{
    for (const auto& encoded : { encode (juce::PNGImageFormat(), testPicture (juce::Image::ARGB)),
                                 encode (juce::PNGImageFormat(), testPicture (juce::Image::RGB)),
                                 encode (juce::JPEGImageFormat(), testPicture (juce::Image::RGB)) })
    {
        // The reference is the framework's own decoding of the same bytes, not the picture they
        // were made from, because JPEG does not give back the exact pixels.
        const auto reference = juce::ImageFileFormat::loadFrom (encoded.getData(), encoded.getSize());
        expectSamePixels (vexmora::decodeImage (encoded.getData(), encoded.getSize()), reference);
    }
}

// The CRC that PNG chunks carry, computed bit by bit from the low end. Subtracting the low bit
// from 0 gives a mask of all ones or all zeros, so the polynomial is applied only when that bit is
// set. Empty input gives 0.
juce::uint32 crc32 (const juce::uint8* data, size_t size)
{
    juce::uint32 crc = 0xffffffff;
    for (size_t i = 0; i < size; ++i)
    {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Only the header changes; the compressed data still describes 37 x 23 pixels. Sizes are stored
// high byte first, so a width of 100000 becomes 00 01 86 a0.
juce::MemoryBlock pngClaimingSize (juce::uint32 width, juce::uint32 height)
{
    auto png = encode (juce::PNGImageFormat(), testPicture (juce::Image::ARGB));
    auto* bytes = static_cast<juce::uint8*> (png.getData());

    // IHDR: length at 8, type at 12, width at 16, height at 20, its CRC at 29.
    for (int i = 0; i < 4; ++i)
    {
        bytes[16 + i] = (juce::uint8) (width >> (24 - 8 * i));
        bytes[20 + i] = (juce::uint8) (height >> (24 - 8 * i));
    }
    // The CRC covers the chunk's type and its 13 data bytes, 17 in all from offset 12. Left stale,
    // it would be reason enough to refuse the file, and the claimed size would go untested.
    const auto crc = crc32 (bytes + 12, 17);
    for (int i = 0; i < 4; ++i)
        bytes[29 + i] = (juce::uint8) (crc >> (24 - 8 * i));
    return png;
}

TEST (ImageDecoding, RefusesBrokenTruncatedAndOversizedData)
{
    const auto png = encode (juce::PNGImageFormat(), testPicture (juce::Image::ARGB));
    const char notAJpeg[] = "\xff\xd8\xff\xe0 this is not a picture at all";
    auto flipped = png;
    // The closing IEND chunk takes 12 bytes, so the thirteenth from the end is the last byte of
    // the CRC before it.
    static_cast<juce::uint8*> (flipped.getData())[flipped.getSize() - 13] ^= 0x10; // the image data's CRC

    // The two claimed sizes differ in kind: 100000 x 10 has one very long side but just a million
    // pixels, while 20000 x 20000 comes to 400 million.
    const struct
    {
        const char* what;
        juce::MemoryBlock data;
    } cases[] {
        { "empty", {} },
        { "half a PNG", juce::MemoryBlock (png.getData(), png.getSize() / 2) },
        { "PNG with a flipped bit", flipped },
        { "PNG claiming 100000 x 10", pngClaimingSize (100000, 10) },
        { "PNG claiming 20000 x 20000", pngClaimingSize (20000, 20000) },
        { "JPEG start, then text", juce::MemoryBlock (notAJpeg, sizeof (notAJpeg) - 1) },
    };

    for (const auto& testCase : cases)
        EXPECT_FALSE (vexmora::decodeImage (testCase.data.getData(), testCase.data.getSize()).isValid()) << testCase.what;

    // The same patching with the true size must decode, which shows that the helper's rewritten
    // header is not what gets the oversized files refused. Patching keeps the length, so the size
    // of the untouched PNG fits.
    EXPECT_TRUE (vexmora::decodeImage (pngClaimingSize (37, 23).getData(), png.getSize()).isValid());
}
} // namespace

namespace
{
/** Number texts the framework's readers overflow on (an exponent or an int beyond any int), with
    what they read as now, as a double and as an int. */
struct OverflowingNumber
{
    juce::String text;
    double asDouble;
    int32_t asInt;
};

// As an int, a text counts up to its first character that is no digit, so an exponent is ignored
// and "1e9999999999" gives 1; too many digits stop at the nearest int limit. As a double, a huge
// exponent gives infinity or zero. "-2147483648" fits an int, but its digits without the sign do
// not. EXPECT_EQ takes -0.0 and 0.0 as equal, so the sign of a zero goes unchecked.
std::vector<OverflowingNumber> overflowingNumbers()
{
    constexpr auto infinity = std::numeric_limits<double>::infinity();
    return {
        { "1e9999999999", infinity, 1 },
        { "-1e-9999999999", -0.0, -1 },
        { "1" + juce::String::repeatedString ("0", 400), infinity, std::numeric_limits<int32_t>::max() },
        { "1e2147483648", infinity, 1 },
        { "-2147483648", -2147483648.0, std::numeric_limits<int32_t>::min() },
        { "99999999999e-99999999999", 0.0, std::numeric_limits<int32_t>::max() },
        { " -7e+99999999999999junk", -infinity, -7 },
    };
}

// The first mark has the number in all attributes but y, the second in y alone, so between them
// each attribute is covered. sizeAttributes follows the tag name directly and must begin with a
// space unless it is empty.
juce::String marksHolding (const juce::String& number, const juce::String& sizeAttributes)
{
    return "<DamageMarks" + sizeAttributes + "><Mark zone=\"" + number + "\" x=\"" + number + "\" y=\"20\" radius=\"" + number
         + "\" strength=\"" + number + "\" seed=\"" + number + "\"/><Mark zone=\"0\" x=\"10\" y=\"" + number
         + "\" radius=\"3\" strength=\"1\" seed=\"2\"/></DamageMarks>";
}
} // namespace

TEST (RegressionFuzzFindings, NumbersBeyondAnyIntInAStateBlobRestoreAsBoundedNumbers)
{
    editortest::ScopedScratchHome home;

    for (const auto& number : overflowingNumbers())
    {
        // A new processor for each number, so no value left by the previous one can pass for a
        // restored one.
        VexmoraAudioProcessor processor;
        const auto blob = stateBlobHolding ("<PARAMETERS><PARAM id=\"emotion\" value=\"" + number.text + "\"/>"
                                            "<PARAM id=\"memory\" value=\"0.25\"/>" + marksHolding (number.text, {})
                                            + "</PARAMETERS>");
        processor.setStateInformation (blob.getData(), (int) blob.getSize());

        // Zero is expected for positive infinity too, not the top of the range. The neighbouring
        // memory value must still arrive: one unusable number does not cost the rest of the state.
        EXPECT_EQ (processor.valueTreeState.getParameter ("emotion")->getValue(), 0.0f) << number.text;
        EXPECT_FLOAT_EQ (processor.valueTreeState.getParameter ("memory")->getValue(), 0.25f) << number.text;

        // The marks reach the editor with infinite positions and zones outside the brain's, so
        // bounded here means readable, not usable as an index. The drawing below has no
        // expectation of its own; it has to get through such marks without failing.
        VexmoraAudioProcessorEditor editor (processor);
        ASSERT_EQ (EditorStateProbe::marks (editor).size(), 2u) << number.text;
        EXPECT_EQ (EditorStateProbe::marks (editor)[0].zone, number.asInt) << number.text;
        EXPECT_EQ (EditorStateProbe::marks (editor)[0].x, (float) number.asDouble) << number.text;
        EXPECT_EQ (EditorStateProbe::marks (editor)[0].seed, number.asInt) << number.text;
        EXPECT_EQ (EditorStateProbe::marks (editor)[1].y, (float) number.asDouble) << number.text;

        juce::Image drawn (juce::Image::ARGB, 64, 64, true);
        juce::Graphics g (drawn);
        EditorStateProbe::drawDamagedBrain (editor, g, 1.0f, 0, 0);
    }
}

TEST (RegressionFuzzFindings, NumbersBeyondAnyIntInAPatientFileReadAsBoundedNumbers)
{
    for (const auto& number : overflowingNumbers())
    {
        const auto document = vexmora::readPatientDocumentText (
            "<PARAMETERS><PARAM id=\"emotion\" value=\"" + number.text + "\"/>"
            + marksHolding (number.text, " brainWidth=\"" + number.text + "\" brainHeight=\"" + number.text + "\"")
            + "</PARAMETERS>");

        ASSERT_TRUE (document.valid) << number.text;
        ASSERT_EQ (document.marks.size(), 2u) << number.text;
        EXPECT_EQ (document.storedWidth, std::optional<int> (number.asInt)) << number.text;
        EXPECT_EQ (document.storedHeight, std::optional<int> (number.asInt)) << number.text;
        EXPECT_EQ (document.marks[0].zone, number.asInt) << number.text;
        EXPECT_EQ (document.marks[0].x, (float) number.asDouble) << number.text;
        EXPECT_EQ (document.marks[0].radius, (float) number.asDouble) << number.text;
        EXPECT_EQ (document.marks[0].strength, (float) number.asDouble) << number.text;
        EXPECT_EQ (document.marks[1].y, (float) number.asDouble) << number.text;

        // The state the patient hands the value tree state holds a checked number only.
        const auto state = vexmora::parameters::withUsableValues (document.state);
        // A value taken straight from an XML attribute is a string, which isDouble would reject
        // even if it converted to 0.
        const auto value = state.getChildWithProperty ("id", "emotion")["value"];
        EXPECT_TRUE (value.isDouble()) << number.text;
        EXPECT_EQ ((double) value, 0.0) << number.text;
    }
}

// Characters that are no hex digits are passed over and the earlier digits drop out: "-2147483648"
// has ten digits, of which 47483648 remain. The e of "1e9999999999" is a hex digit here, not an
// exponent.
TEST (RegressionFuzzFindings, SkinColoursOfOverlongNumbersKeepTheirLastEightHexDigits)
{
    const struct
    {
        juce::String text;
        juce::uint32 argb;
    } cases[] = { { "1e9999999999", 0x99999999 }, { "-2147483648", 0x47483648 }, { "0x" + juce::String::repeatedString ("f", 400) + "12", 0xffffff12 } };

    for (const auto& c : cases)
        EXPECT_EQ (vexmora::readSkinSettingsFromText ("blood = " + c.text + "\n").bloodColour.getARGB(), c.argb) << c.text;
}
