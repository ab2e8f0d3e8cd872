/*
 * Pins down the patient file format in both directions: a snapshot goes through
 * buildPatientDocument to XML text, and readPatientDocumentText turns text back into marks, stored
 * brain size, picture text and parameter state. The writing tests fix the order of elements and
 * attributes and what is left out. The reading tests feed hand-written XML, broken files and
 * extreme numbers to show what is rejected and what falls back to a default. The picture stays
 * Base64 text in the document until decodeBrainImage is called, so a bad picture leaves the marks
 * readable. The helpers at the top supply one shared sample, and several expected counts and
 * indexes depend on its contents.
 */
#include "tests/unit/RegressionInputs.h"

#include "engine/Parameters.h"
#include "input/InputLimits.h"
#include "input/TextDecoding.h"
#include "patients/PatientDocument.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The two PARAM children matter to the callers: they occupy indexes 0 and 1, which is why the
// tests look for the marks at index 2 and the picture at index 3 of a written document.
juce::ValueTree stateWithParameters()
{
    juce::ValueTree state ("PARAMETERS");
    state.setProperty ("activeSkin", "default", nullptr);
    state.setProperty ("activePreset", "Earlier", nullptr);

    for (auto* id : { "emotion", "memory" })
    {
        juce::ValueTree parameter ("PARAM");
        parameter.setProperty ("id", id, nullptr);
        parameter.setProperty ("value", 0.25, nullptr);
        state.appendChild (parameter, nullptr);
    }

    return state;
}

// Opaque and translucent pixels alternate, so a round trip exercises alpha as well as colour.
// Pixel (0, 0) has an even coordinate sum and is opaque; (1, 0) has an odd one and gets alpha
// 0x80.
juce::Image checkerImage (int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt (x, y, (x + y) % 2 == 0 ? juce::Colour (0xff9d101b) : juce::Colour (0x80102030));
    return image;
}

// The second mark uses values such as 0.1f and 1.0e-3f that have no exact binary form, so the
// exact comparison after a round trip shows that the text carries enough digits. Its negative seed
// checks that the sign survives too.
vexmora::PatientSnapshot sampleSnapshot()
{
    return { stateWithParameters(),
             { { 2, 10.5f, 20.25f, 7.125f, 0.5f, 12345 }, { 5, 0.1f, 33.3f, 1.0e-3f, 1.0f, -7 } },
             40,
             30,
             "default",
             checkerImage (40, 30) };
}

// The children are pasted in unescaped, so a malformed fragment makes the whole document
// malformed. The root carries an activeSkin but no PARAM elements.
juce::String wrapInRoot (const juce::String& children, const juce::String& rootTag = "PARAMETERS")
{
    return "<?xml version=\"1.0\"?><" + rootTag + " activeSkin=\"default\">" + children + "</" + rootTag + ">";
}

// Floats are compared exactly on purpose, with no tolerance. EXPECT rather than ASSERT lets one
// failure report every field that differs.
void expectSameMark (const DamageMark& actual, const DamageMark& expected)
{
    EXPECT_EQ (actual.zone, expected.zone);
    EXPECT_EQ (actual.x, expected.x);
    EXPECT_EQ (actual.y, expected.y);
    EXPECT_EQ (actual.radius, expected.radius);
    EXPECT_EQ (actual.strength, expected.strength);
    EXPECT_EQ (actual.seed, expected.seed);
}
} // namespace

TEST (PatientDocumentWriting, StateThenMarksThenPictureInThatOrder)
{
    const auto text = vexmora::buildPatientDocument (sampleSnapshot());

    // These two checks use the raw text, because parsing would discard the declaration, the CRLF
    // line ends and the indentation.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_TRUE (text.contains ("\r\n  <PARAM"));

    const auto root = juce::parseXML (text);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "PARAMETERS");
    EXPECT_EQ (root->getStringAttribute ("activePreset"), "Earlier");
    // Two PARAM elements, the marks and the picture make four. The assertion also guards the fixed
    // child indexes used below, which would give null pointers in a shorter document.
    ASSERT_EQ (root->getNumChildElements(), 4);

    const auto* marks = root->getChildElement (2);
    EXPECT_EQ (marks->getTagName(), "DamageMarks");
    EXPECT_EQ (marks->getAttributeName (0), "brainWidth");
    EXPECT_EQ (marks->getAttributeValue (0), "40");
    EXPECT_EQ (marks->getAttributeName (1), "brainHeight");
    EXPECT_EQ (marks->getAttributeValue (1), "30");
    ASSERT_EQ (marks->getNumChildElements(), 2);

    const auto* first = marks->getChildElement (0);
    // The names are compared by position, so reordering the attributes in the writer fails here
    // even though the reader looks them up by name.
    const juce::StringArray expectedOrder { "zone", "x", "y", "radius", "strength", "seed" };
    ASSERT_EQ (first->getNumAttributes(), expectedOrder.size());
    for (int i = 0; i < expectedOrder.size(); ++i)
        EXPECT_EQ (first->getAttributeName (i), expectedOrder[i]);
    EXPECT_EQ (first->getStringAttribute ("seed"), "12345");

    const auto* image = root->getChildElement (3);
    EXPECT_EQ (image->getTagName(), "BrainImage");
    EXPECT_EQ (image->getStringAttribute ("skin"), "default");
    ASSERT_EQ (image->getNumChildElements(), 1);
    EXPECT_TRUE (image->getFirstChildElement()->isTextElement());
    // The picture has to be one unbroken run of Base64, since decodeBrainImage refuses text with a
    // line break or a space in it.
    EXPECT_FALSE (image->getAllSubText().containsAnyOf (" \r\n\t"));
}

// An empty mark list still writes a DamageMarks element with its sizes, even when they are 0,
// while a null image leaves out the BrainImage element altogether.
TEST (PatientDocumentWriting, NoPictureNoMarksOrNoStateAreHandled)
{
    auto snapshot = sampleSnapshot();
    snapshot.marks.clear();
    snapshot.damagedBrain = {};
    snapshot.brainWidth = 0;
    snapshot.brainHeight = 0;

    const auto root = juce::parseXML (vexmora::buildPatientDocument (snapshot));
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getChildByName ("BrainImage"), nullptr);

    const auto* marks = root->getChildByName ("DamageMarks");
    ASSERT_NE (marks, nullptr);
    EXPECT_EQ (marks->getNumChildElements(), 0);
    EXPECT_EQ (marks->getStringAttribute ("brainWidth"), "0");
    EXPECT_EQ (marks->getStringAttribute ("brainHeight"), "0");

    // An invalid state tree has no root to write, so the result is empty text instead of a
    // document with an invented root.
    snapshot.state = {};
    EXPECT_TRUE (vexmora::buildPatientDocument (snapshot).isEmpty());
}

TEST (PatientDocumentWriting, APictureTooLargeToReadBackIsLeftOut)
{
    // Noise does not compress: about 9 MB of PNG, 12 MB once in Base64.
    juce::Image noise (juce::Image::ARGB, 1500, 1500, false);
    // The fixed seed gives the same noise on every run, so the size of the encoded picture does
    // not vary between runs.
    juce::Random random (7);
    const juce::Image::BitmapData pixels (noise, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            pixels.setPixelColour (x, y, juce::Colour ((juce::uint32) random.nextInt()));

    auto snapshot = sampleSnapshot();
    snapshot.damagedBrain = noise;
    const auto text = vexmora::buildPatientDocument (snapshot);

    EXPECT_LE ((juce::int64) text.getNumBytesAsUTF8(), vexmora::limits::largestPatientFileBytes);
    const auto document = vexmora::readPatientDocumentText (text);
    // Dropping the picture must cost nothing else: the document is valid and keeps its marks. The
    // stored width is the snapshot's 40, not the 1500 of the noise image, because the two are
    // separate fields.
    ASSERT_TRUE (document.valid);
    EXPECT_FALSE (document.hasImage);
    EXPECT_EQ (document.marks.size(), snapshot.marks.size());
    EXPECT_EQ (document.storedWidth, snapshot.brainWidth);

    // A picture that fits stays.
    EXPECT_TRUE (vexmora::readPatientDocumentText (vexmora::buildPatientDocument (sampleSnapshot())).hasImage);
}

TEST (PatientDocumentReading, WrittenDocumentReadsBackExactly)
{
    const auto snapshot = sampleSnapshot();
    const auto document = vexmora::readPatientDocumentText (vexmora::buildPatientDocument (snapshot));

    ASSERT_TRUE (document.valid);
    EXPECT_EQ (document.storedWidth, 40);
    EXPECT_EQ (document.storedHeight, 30);
    ASSERT_EQ (document.marks.size(), snapshot.marks.size());
    for (size_t i = 0; i < snapshot.marks.size(); ++i)
        expectSameMark (document.marks[i], snapshot.marks[i]);

    EXPECT_TRUE (document.hasImage);
    EXPECT_EQ (document.imageSkin, "default");

    // Decoding is a step of its own after reading. Checking validity first keeps a failed decode
    // from being reported as a mismatch of bounds.
    const auto picture = vexmora::decodeBrainImage (document.imageText);
    ASSERT_TRUE (picture.isValid());
    ASSERT_EQ (picture.getBounds(), snapshot.damagedBrain.getBounds());
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
        {
            // Translucent pixels are stored premultiplied, so their colour may round by a step or two.
            const auto stored = picture.getPixelAt (x, y), original = snapshot.damagedBrain.getPixelAt (x, y);
            // ASSERT ends the test at the first wrong pixel; EXPECT could print a failure for each
            // of the 40 x 30 = 1200 pixels.
            ASSERT_EQ (stored.getAlpha(), original.getAlpha());
            ASSERT_NEAR (stored.getRed(), original.getRed(), 2);
            ASSERT_NEAR (stored.getBlue(), original.getBlue(), 2);
        }

    // Of the four elements written, the state keeps the two PARAMs and the picture element
    // stripped of its text. The marks are handed over separately in document.marks, so a
    // DamageMarks child here would mean two copies of them.
    ASSERT_EQ (document.state.getNumChildren(), 3);
    EXPECT_EQ (document.state.getChild (2).getType().toString(), "BrainImage");
    EXPECT_EQ (document.state.getChild (2).getNumChildren(), 0);
    EXPECT_FALSE (document.state.getChildWithName ("DamageMarks").isValid());
    EXPECT_EQ (document.state.getProperty ("activePreset").toString(), "Earlier");
}

TEST (PatientDocumentReading, RootDecidesValidity)
{
    // The root name is matched without regard to case but in full, so PARAMETER fails. A
    // PARAMETERS element nested under another root does not count, and text cut off inside a tag
    // is rejected as a whole instead of yielding the part before the cut.
    const struct
    {
        const char* text;
        bool valid;
    } cases[] = {
        { "<?xml version=\"1.0\"?><PARAMETERS/>", true },
        { "<?xml version=\"1.0\"?><parameters/>", true },
        { "<?xml version=\"1.0\"?><PARAMETER/>", false },
        { "<?xml version=\"1.0\"?><Patient><PARAMETERS/></Patient>", false },
        { "<?xml version=\"1.0\"?><PARAMETERS><DamageMarks brainWidth=\"4\"><Mark zone=\"1\"", false },
        { "not xml at all", false },
        { "", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (vexmora::readPatientDocumentText (c.text).valid, c.valid) << c.text;
}

TEST (PatientDocumentReading, MarkAttributesParseLeadingNumbersAndExactNames)
{
    // Numbers are read from the front after skipping spaces: "2x" gives 2, "  12abc" gives 12,
    // "3e1" gives 30, and "x2" has no leading number and gives 0. Element names ignore case but
    // attribute names do not, so in the last case Zone and X are passed over and the lower-case x
    // supplies 0.1.
    const struct
    {
        const char* markElement;
        DamageMark expected;
    } cases[] = {
        { "<Mark zone=\"3\"/>", { 3, 0.0f, 0.0f, 0.0f, 0.0f, 0 } },
        { "<Mark zone=\"2x\" seed=\"-7\"/>", { 2, 0.0f, 0.0f, 0.0f, 0.0f, -7 } },
        { "<Mark zone=\"x2\" seed=\"  12abc\"/>", { 0, 0.0f, 0.0f, 0.0f, 0.0f, 12 } },
        { "<mark zone=\"4\" x=\"1.5\" y=\"-2\" radius=\"3e1\" strength=\"0.25\"/>", { 4, 1.5f, -2.0f, 30.0f, 0.25f, 0 } },
        { "<MARK Zone=\"5\" X=\"9\" x=\"0.1\"/>", { 0, 0.1f, 0.0f, 0.0f, 0.0f, 0 } },
    };

    for (const auto& c : cases)
    {
        const auto document = vexmora::readPatientDocumentText (wrapInRoot (juce::String ("<DamageMarks>") + c.markElement + "</DamageMarks>"));
        ASSERT_EQ (document.marks.size(), 1u) << c.markElement;
        SCOPED_TRACE (c.markElement);
        expectSameMark (document.marks[0], c.expected);
    }
}

TEST (PatientDocumentReading, OnlyMarkChildrenOfTheLastMarksElementCount)
{
    // Both element kinds appear twice in different case, and the later one wins outright; the
    // lists are not merged. The loose Mark under the root, the Other element and the plain text
    // add nothing, which leaves zones 5 and 3. A height of "48abc" reads as 48.
    const auto document = vexmora::readPatientDocumentText (wrapInRoot (
        "<Mark zone=\"1\"/>"
        "<DamageMarks><Mark zone=\"2\"/><Mark zone=\"2\"/></DamageMarks>"
        "<BrainImage skin=\"first\">AAAA</BrainImage>"
        "<damagemarks brainWidth=\"64\" brainHeight=\"48abc\"><Mark zone=\"5\"/><Other zone=\"4\"/>text<Mark zone=\"3\"/></damagemarks>"
        "<brainimage skin=\"second\">QUJD</brainimage>"));

    ASSERT_TRUE (document.valid);
    ASSERT_EQ (document.marks.size(), 2u);
    EXPECT_EQ (document.marks[0].zone, 5);
    EXPECT_EQ (document.marks[1].zone, 3);
    EXPECT_EQ (document.storedWidth, 64);
    EXPECT_EQ (document.storedHeight, 48);
    EXPECT_EQ (document.imageSkin, "second");
    EXPECT_EQ (document.imageText, "QUJD");

    // Every DamageMarks element is left out of the state; the picture element stays without its text.
    for (const auto& child : document.state)
        EXPECT_FALSE (child.getType().toString().equalsIgnoreCase ("DamageMarks"));
    // Looking up a child by name is case-sensitive in a value tree, so this finds the first
    // picture element and not the later lower-case one whose skin and text the document reports.
    const auto images = document.state.getChildWithName ("BrainImage");
    ASSERT_TRUE (images.isValid());
    EXPECT_EQ (images.getNumChildren(), 0);
    EXPECT_EQ (images.getProperty ("skin").toString(), "first");
}

TEST (PatientDocumentReading, MissingItemsTakeTheirDefaults)
{
    // Absent sizes stay empty optionals and do not become 0. A caller can therefore tell a file
    // without sizes from one that stores 0, as the writer does for a brain of no size.
    const auto withoutSizes = vexmora::readPatientDocumentText (wrapInRoot ("<DamageMarks><Mark zone=\"1\"/></DamageMarks>"));
    EXPECT_FALSE (withoutSizes.storedWidth.has_value());
    EXPECT_FALSE (withoutSizes.storedHeight.has_value());
    EXPECT_EQ (withoutSizes.marks.size(), 1u);
    EXPECT_FALSE (withoutSizes.hasImage);

    const auto bare = vexmora::readPatientDocumentText (wrapInRoot (""));
    EXPECT_TRUE (bare.valid);
    EXPECT_TRUE (bare.marks.empty());
    EXPECT_FALSE (bare.storedWidth.has_value());
    EXPECT_FALSE (bare.hasImage);
}

TEST (PatientDocumentReading, OnlyStrictBase64OfAnImageDecodes)
{
    juce::MemoryOutputStream png;
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (checkerImage (6, 4), png));
    const auto base64 = juce::Base64::toBase64 (png.getData(), png.getDataSize());

    // The refused texts fail at different stages: white space or foreign characters break strict
    // Base64, "not a picture" is sound Base64 of 13 bytes that no image format accepts, and the
    // halved text holds at most part of the PNG.
    const struct
    {
        juce::String text;
        bool decodes;
    } cases[] = {
        { base64, true },
        { base64.substring (0, 20) + "\n" + base64.substring (20), false },
        { base64.substring (0, 20) + " " + base64.substring (20), false },
        { "", false },
        { juce::Base64::toBase64 ("not a picture", 13), false },
        { base64.substring (0, base64.length() / 2), false },
        { "####", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (vexmora::decodeBrainImage (c.text).isValid(), c.decodes) << c.text.substring (0, 40);

    // The line break makes only the picture unusable; the marks are still read.
    const auto document = vexmora::readPatientDocumentText (
        wrapInRoot ("<DamageMarks><Mark zone=\"2\"/></DamageMarks><BrainImage skin=\"default\">" + cases[1].text + "</BrainImage>"));
    EXPECT_EQ (document.marks.size(), 1u);
    EXPECT_FALSE (vexmora::decodeBrainImage (document.imageText).isValid());
}

TEST (PatientDocumentReading, EnormousAndNonFiniteNumbersStayNumbers)
{
    // The reader does not limit values to a sensible range. "1e999" overflows to infinity, and
    // 1e300 fits a double but not a float, so strength becomes infinite as well. A height of -5 is
    // passed on unchanged, so later code has to cope with such values.
    const auto document = vexmora::readPatientDocumentText (wrapInRoot (
        "<DamageMarks brainWidth=\"99999999999999999999\" brainHeight=\"-5\">"
        "<Mark zone=\"1\" x=\"1e999\" y=\"nan\" radius=\"-1e999\" strength=\"1e300\" seed=\"123456789012345\"/>"
        "</DamageMarks>"));

    ASSERT_TRUE (document.valid);
    ASSERT_EQ (document.marks.size(), 1u);
    EXPECT_TRUE (std::isinf (document.marks[0].x));
    EXPECT_EQ (document.marks[0].y, 0.0f) << "NaN reads as 0";
    EXPECT_TRUE (std::isinf (document.marks[0].strength));
    EXPECT_EQ (document.storedHeight, -5);
}

TEST (PatientDocumentReading, MissingOrUnreadableFilesAreNotPatients)
{
    // Asking for a name that does not exist yet keeps the test away from folders left by other
    // runs.
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("vexmora-patient-doc", "");
    ASSERT_TRUE (folder.createDirectory());

    EXPECT_FALSE (vexmora::readPatientDocumentFile (folder.getChildFile ("missing.vxp")).valid);
    // Here the path exists but is a folder, which is a different failure from the missing file
    // above.
    EXPECT_FALSE (vexmora::readPatientDocumentFile (folder).valid);

    const auto file = folder.getChildFile ("ok.vxp");
    ASSERT_TRUE (file.replaceWithText (vexmora::buildPatientDocument (sampleSnapshot())));
    EXPECT_TRUE (vexmora::readPatientDocumentFile (file).valid);

    folder.deleteRecursively();
}

TEST (PatientShippedFiles, EachShippedPatientIsMadeOnTheDefaultBrain)
{
    const juce::File shipped (VEXMORA_SHIPPED_FILES_DIR);
    const auto brain = juce::ImageFileFormat::loadFrom (shipped.getChildFile ("skins/default/brain.png"));
    ASSERT_TRUE (brain.isValid());

    const auto files = shipped.getChildFile ("presets").findChildFiles (juce::File::findFiles, true, "*.vxp");
    // Without a minimum count, a wrong folder would give an empty list and the loop below would
    // pass without checking anything.
    EXPECT_GE (files.size(), 5);

    for (const auto& file : files)
    {
        SCOPED_TRACE (file.getFileName());
        const auto document = vexmora::readPatientDocumentFile (file);
        ASSERT_TRUE (document.valid);
        EXPECT_FALSE (document.marks.empty());
        // The stored size is optional, so this comparison fails for a file without a size as well
        // as for a wrong one. Equal sizes mean the marks need no scaling on the default brain.
        EXPECT_EQ (document.storedWidth, brain.getWidth());
        EXPECT_EQ (document.storedHeight, brain.getHeight());
        EXPECT_EQ (document.imageSkin, "default");
        EXPECT_EQ (vexmora::decodeBrainImage (document.imageText).getBounds(), brain.getBounds());
    }
}

// Broken UTF-8 once made the framework's XML and string code read past the end of its buffer.
TEST (PatientDocumentReading, AFileWithBrokenUtf8IsRejected)
{
    const juce::File file = juce::File::createTempFile (".vxp");
    const auto bytes = regression::bytesFromHex (regression::patientFileEndingInBrokenUtf8);
    // Raw bytes are written because the text-writing call would encode a string and so produce
    // well-formed UTF-8.
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

    EXPECT_FALSE (vexmora::readPatientDocumentFile (file).valid);
    file.deleteFile();
}

// A processing instruction before text once looped the framework's XML parser forever.
TEST (PatientDocumentReading, AProcessingInstructionBeforeTextIsRejectedWithoutHanging)
{
    // The bytes take the same route as file contents but without a file: decoded to text first,
    // then parsed.
    const auto bytes = regression::bytesFromHex (regression::patientFileWithProcessingInstructionBeforeText);
    EXPECT_FALSE (vexmora::readPatientDocumentText (vexmora::utf8TextFromBytes (bytes.getData(), bytes.getSize())).valid);
}

// The framework's number readers once overflowed on these.
TEST (PatientDocumentReading, NumbersBeyondAnyIntReadAsBoundedNumbers)
{
    // Each entry pairs a text with the int and the double it must read as. The same text goes into
    // a parameter, both sizes and the marks, so integer and floating-point readers are tried
    // together.
    for (const auto& number : regression::overflowingNumbers())
    {
        const auto document = vexmora::readPatientDocumentText (
            "<PARAMETERS><PARAM id=\"emotion\" value=\"" + number.text + "\"/>"
            + regression::marksHolding (number.text, " brainWidth=\"" + number.text + "\" brainHeight=\"" + number.text + "\"")
            + "</PARAMETERS>");

        ASSERT_TRUE (document.valid) << number.text;
        ASSERT_EQ (document.marks.size(), 2u) << number.text;
        EXPECT_EQ (document.storedWidth, std::optional<int> (number.asInt)) << number.text;
        EXPECT_EQ (document.storedHeight, std::optional<int> (number.asInt)) << number.text;
        EXPECT_EQ (document.marks[0].zone, number.asInt) << number.text;
        // Marks hold floats, so the expected double is narrowed in the same way before the exact
        // comparison.
        EXPECT_EQ (document.marks[0].x, (float) number.asDouble) << number.text;
        EXPECT_EQ (document.marks[0].radius, (float) number.asDouble) << number.text;
        EXPECT_EQ (document.marks[0].strength, (float) number.asDouble) << number.text;
        EXPECT_EQ (document.marks[1].y, (float) number.asDouble) << number.text;

        // The state the patient hands the value tree state holds a checked number only.
        const auto state = vexmora::parameters::withUsableValues (document.state);
        const auto value = state.getChildWithProperty ("id", "emotion")["value"];
        // XML attributes arrive in a value tree as strings. Checking the type shows that the value
        // was replaced by a real number and was not merely readable as one; 0.0 is the result for
        // these out-of-range texts.
        EXPECT_TRUE (value.isDouble()) << number.text;
        EXPECT_EQ ((double) value, 0.0) << number.text;
    }
}
