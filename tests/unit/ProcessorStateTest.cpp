/*
 * Checks what the processor writes into its state blob, what it accepts back and how it treats
 * damaged input. Most tests build a blob, either from a processor or from XML text, pass it to
 * setStateInformation and then read the parameters and the value tree. Tests that expect a value
 * to be kept or defaulted first set a different one, so that an ignored blob and a restored one
 * cannot look alike. The remaining tests pin down what a host sees: the parameter range, the
 * channel layouts and the plug-in's identity.
 */
#include "tests/unit/EditorShellTestSupport.h"
#include "tests/unit/RegressionInputs.h"

#include "engine/Parameters.h"
#include "engine/PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
juce::MemoryBlock saveState (VexmoraAudioProcessor& processor)
{
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    return blob;
}

// Wraps the text in the framework's own binary framing, so a test can choose the XML freely and
// still get a valid header. The text must be well-formed: parseXML returns null otherwise, and the
// result is dereferenced at once.
juce::MemoryBlock blobWithXml (const juce::String& xmlText)
{
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xmlText), blob);
    return blob;
}

// The id must name an existing parameter, because the pointer is not checked. The result is the
// plain value that the value tree state keeps in an atomic.
float parameterValue (VexmoraAudioProcessor& processor, const char* id)
{
    return processor.valueTreeState.getRawParameterValue (id)->load();
}

// Takes a normalised value. The parameters run from 0 to 1 without skew, so it equals the plain
// value apart from snapping to the 0.001 grid.
void setParameter (VexmoraAudioProcessor& processor, const char* id, float value)
{
    processor.valueTreeState.getParameter (id)->setValueNotifyingHost (value);
}
} // namespace

TEST (ProcessorState, FreshBlobHoldsSixZeroParametersAndNothingElse)
{
    VexmoraAudioProcessor processor;
    const auto blob = saveState (processor);

    // Nine bytes are the framing alone, so this must hold before the header is read.
    ASSERT_GT (blob.getSize(), 9u);
    EXPECT_EQ (0, memcmp (blob.getData(), "VC2!", 4));
    const auto storedLength = juce::ByteOrder::littleEndianInt (static_cast<const char*> (blob.getData()) + 4);
    // The framing is four magic bytes, a four-byte little-endian length and a closing zero byte
    // around the text. A blob of 209 bytes therefore stores 200.
    EXPECT_EQ (storedLength, (juce::uint32) blob.getSize() - 9);

    auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PARAMETERS");
    EXPECT_FALSE (xml->hasAttribute ("activeSkin"));
    EXPECT_FALSE (xml->hasAttribute ("activePreset"));
    EXPECT_EQ (xml->getChildByName ("DamageMarks"), nullptr);

    juce::StringArray ids;
    for (auto* child : xml->getChildIterator())
    {
        EXPECT_EQ (child->getTagName(), "PARAM");
        // The fallback of -1 makes a PARAM without a value fail instead of passing as zero.
        EXPECT_EQ (child->getDoubleAttribute ("value", -1.0), 0.0);
        ids.add (child->getStringAttribute ("id"));
    }
    // Together with the search for each id below, the count rules out duplicates and unknown ids.
    EXPECT_EQ (ids.size(), 6);
    for (auto* id : vexmora::parameters::ids)
        EXPECT_TRUE (ids.contains (id)) << id;
}

TEST (ProcessorState, RoundTripKeepsValuesPropertiesAndChildren)
{
    VexmoraAudioProcessor source;
    setParameter (source, "emotion", 0.25f);
    setParameter (source, "personality", 0.75f);
    // A reference to the live tree: the properties and children added here are part of what
    // saveState writes.
    auto& state = source.valueTreeState.state;
    state.setProperty ("activeSkin", "night", nullptr);
    state.setProperty ("activePreset", "Clinic/Smith", nullptr);
    // The children stand for data that is not a parameter; they travel in the same tree and must
    // come back nested as they were.
    juce::ValueTree marks ("DamageMarks");
    marks.appendChild (juce::ValueTree ("Mark", { { "zone", 3 }, { "x", 12.5 }, { "seed", -7 } }), nullptr);
    state.appendChild (marks, nullptr);

    const auto blob = saveState (source);
    // A second processor, so the values can come from nowhere but the blob.
    VexmoraAudioProcessor restored;
    restored.setStateInformation (blob.getData(), (int) blob.getSize());

    EXPECT_FLOAT_EQ (parameterValue (restored, "emotion"), 0.25f);
    EXPECT_FLOAT_EQ (parameterValue (restored, "personality"), 0.75f);
    // Never set in the source, so it must come back at its default.
    EXPECT_FLOAT_EQ (parameterValue (restored, "space"), 0.0f);
    const auto& restoredState = restored.valueTreeState.state;
    EXPECT_EQ (restoredState["activeSkin"].toString(), "night");
    EXPECT_EQ (restoredState["activePreset"].toString(), "Clinic/Smith");
    const auto restoredMarks = restoredState.getChildWithName ("DamageMarks");
    // Fatal checks, because the lines below index into the child.
    ASSERT_TRUE (restoredMarks.isValid());
    ASSERT_EQ (restoredMarks.getNumChildren(), 1);
    // Attributes come back from XML as text, hence the conversion to int before comparing.
    EXPECT_EQ ((int) restoredMarks.getChild (0)["zone"], 3);
    EXPECT_EQ ((int) restoredMarks.getChild (0)["seed"], -7);

    // Saving the restored state again gives the same bytes.
    EXPECT_EQ (saveState (restored), blob);
}

// The saved root is "PARAMETERS", but the comparison of the root name must ignore letter case.
// Both the parameter and the property are checked, so the whole tree has to be taken over.
TEST (ProcessorState, LowerCaseRootIsAccepted)
{
    VexmoraAudioProcessor processor;
    const auto blob = blobWithXml (R"(<parameters activeSkin="x"><PARAM id="time" value="0.5"/></parameters>)");
    processor.setStateInformation (blob.getData(), (int) blob.getSize());

    EXPECT_FLOAT_EQ (parameterValue (processor, "time"), 0.5f);
    EXPECT_EQ (processor.valueTreeState.state["activeSkin"].toString(), "x");
}

TEST (ProcessorState, UnreadableBlobsChangeNothing)
{
    // Readable as it stands and different from the old values in both skin and time, so a damaged
    // copy that is accepted after all is noticed.
    const auto valid = blobWithXml (R"(<PARAMETERS activeSkin="new"><PARAM id="time" value="0.5"/></PARAMETERS>)");

    // Copies the valid blob and overwrites bytes 4 to 7 with the given length, lowest byte first:
    // 0x1234 is written as 34 12 00 00. The text itself stays intact.
    auto withLength = [&] (juce::uint32 length)
    {
        auto blob = valid;
        auto* bytes = static_cast<juce::uint8*> (blob.getData());
        for (int i = 0; i < 4; ++i)
            bytes[4 + i] = (juce::uint8) (length >> (8 * i));
        return blob;
    };

    auto wrongMagic = valid;
    static_cast<char*> (wrongMagic.getData())[0] = 'X';

    // Exactly the magic and the length, with no text after them.
    juce::MemoryBlock eightBytes (valid.getData(), 8);

    // The header is consistent, so the text alone is at fault: the stored length 0x10 is 16, the
    // text has 16 characters, and with 8 header bytes and the literal's closing zero the block has
    // 25 bytes, nine more than the length.
    const char notXmlBytes[] = "VC2!\x10\x00\x00\x00this is not xml!";
    const juce::MemoryBlock notXml (notXmlBytes, sizeof (notXmlBytes));

    const std::vector<std::pair<const char*, juce::MemoryBlock>> cases {
        { "other root", blobWithXml (R"(<STATE activeSkin="new"><PARAM id="time" value="0.5"/></STATE>)") },
        { "wrong magic", wrongMagic },
        { "stored length 0", withLength (0) },
        { "eight bytes", eightBytes },
        { "text that is not XML", notXml },
        { "empty", juce::MemoryBlock() },
    };

    // A fresh processor for each case, so that one case cannot hide the effect of another.
    for (const auto& [name, blob] : cases)
    {
        VexmoraAudioProcessor processor;
        // The old values are neither the defaults nor those in the blobs, so both a reset and an
        // accepted blob would show.
        processor.valueTreeState.state.setProperty ("activeSkin", "old", nullptr);
        setParameter (processor, "time", 0.25f);

        processor.setStateInformation (blob.getData(), (int) blob.getSize());

        EXPECT_FLOAT_EQ (parameterValue (processor, "time"), 0.25f) << name;
        EXPECT_EQ (processor.valueTreeState.state["activeSkin"].toString(), "old") << name;
    }
}

// A stored length that is too large must be cut to the bytes present, not rejected. Setting the
// two low bytes gives at least 65535, far more than this short text holds.
TEST (ProcessorState, StoredLengthBeyondTheDataIsReadToTheEnd)
{
    auto blob = blobWithXml (R"(<PARAMETERS activeSkin="long"><PARAM id="memory" value="0.5"/></PARAMETERS>)");
    auto* bytes = static_cast<juce::uint8*> (blob.getData());
    bytes[4] = 0xff;
    bytes[5] = 0xff;

    VexmoraAudioProcessor processor;
    processor.setStateInformation (blob.getData(), (int) blob.getSize());

    EXPECT_FLOAT_EQ (parameterValue (processor, "memory"), 0.5f);
    EXPECT_EQ (processor.valueTreeState.state["activeSkin"].toString(), "long");
}

// Every parameter starts at 0.7 so that a value taken as the default (0) differs from one left as it was.
TEST (ProcessorState, UnusableParameterValuesRestoreAsTheDefault)
{
    const struct
    {
        const char* name;
        const char* params;
        // The expected value after restoring: 0 for an unusable text, since values outside the
        // range are not clamped. "5" gives 0, not 1, and so does "1.001".
        float time;
    } cases[] = {
        { "nan", R"(<PARAM id="time" value="nan"/>)", 0.0f },
        { "NaN in capitals", R"(<PARAM id="time" value="NaN"/>)", 0.0f },
        { "inf", R"(<PARAM id="time" value="inf"/>)", 0.0f },
        { "-inf", R"(<PARAM id="time" value="-inf"/>)", 0.0f },
        { "beyond double", R"(<PARAM id="time" value="1e309"/>)", 0.0f },
        { "beyond float", R"(<PARAM id="time" value="1e39"/>)", 0.0f },
        { "above the range", R"(<PARAM id="time" value="5"/>)", 0.0f },
        { "just above the range", R"(<PARAM id="time" value="1.001"/>)", 0.0f },
        { "below the range", R"(<PARAM id="time" value="-3"/>)", 0.0f },
        { "empty", R"(<PARAM id="time" value=""/>)", 0.0f },
        { "text", R"(<PARAM id="time" value="loud"/>)", 0.0f },
        { "missing value", R"(<PARAM id="time"/>)", 0.0f },
        { "the last of two wins, unusable", R"(<PARAM id="time" value="0.4"/><PARAM id="time" value="nan"/>)", 0.0f },
        { "the last of two wins, usable", R"(<PARAM id="time" value="inf"/><PARAM id="time" value="0.4"/>)", 0.4f },
        // The value tree state connects any child whose id names a parameter, whatever its type.
        { "another type with a parameter id", R"(<Knob id="time" value="nan"/>)", 0.0f },
    };

    // Checks the outcome twice, in the live parameters and in the blob saved afterwards, because
    // an unusable value could stay in the tree although the parameter itself is fine.
    for (const auto& c : cases)
    {
        VexmoraAudioProcessor processor;
        for (auto* id : vexmora::parameters::ids)
            setParameter (processor, id, 0.7f);

        const auto blob = blobWithXml (juce::String ("<PARAMETERS activeSkin=\"x\">") + c.params + "</PARAMETERS>");
        processor.setStateInformation (blob.getData(), (int) blob.getSize());

        // Proves that the blob was accepted, so the zeros come from handling the value and not
        // from ignoring the blob.
        EXPECT_EQ (processor.valueTreeState.state["activeSkin"].toString(), "x") << c.name;
        EXPECT_FLOAT_EQ (parameterValue (processor, "time"), c.time) << c.name;
        // Includes the parameters that the blob does not mention.
        for (auto* id : vexmora::parameters::ids)
            EXPECT_TRUE (std::isfinite (parameterValue (processor, id))) << c.name << " " << id;

        // The saved state holds usable numbers only; the last child of an id is the connected one.
        const auto savedBlob = saveState (processor);
        auto saved = juce::AudioProcessor::getXmlFromBinary (savedBlob.getData(), (int) savedBlob.getSize());
        ASSERT_NE (saved, nullptr);
        // Overwritten by each child with the id "time", so the last one counts. If there is none
        // it stays -1, which matches no expected value.
        auto savedTime = -1.0;
        for (auto* child : saved->getChildIterator())
        {
            const auto value = child->getDoubleAttribute ("value");
            // NaN fails both comparisons, so this range check also rejects it.
            EXPECT_TRUE (value >= 0.0 && value <= 1.0) << c.name << " " << child->toString();
            if (child->getStringAttribute ("id") == "time")
                savedTime = value;
        }
        EXPECT_FLOAT_EQ ((float) savedTime, c.time) << c.name;
    }
}

// A usable value restores as the framework has always restored it, snapped to the parameter's
// grid bit for bit, whatever its spelling.
TEST (ProcessorState, UsableParameterValuesRestoreBitForBitAsBefore)
{
    // The spellings reach the edges of number reading: leading space, trailing letters, a negative
    // zero, and 1.0000000001, which is above 1 as a double but becomes exactly 1 as a float and so
    // counts as inside the range. 0.1234567 snaps to 0.123 and 1e-30 to 0.
    for (auto* text : { "0", "-0", "1", "0.123", "0.1234567", "0.5", "1e-30", "0.9995", " 0.25", "0.75abc", "1.0000000001" })
    {
        VexmoraAudioProcessor restored;
        // None of the texts gives 0.7, so a value that was not restored is noticed.
        setParameter (restored, "comprehension", 0.7f);
        const auto blob = blobWithXml (juce::String (R"(<PARAMETERS><PARAM id="comprehension" value=")") + text + R"("/></PARAMETERS>)");
        restored.setStateInformation (blob.getData(), (int) blob.getSize());

        VexmoraAudioProcessor direct;
        // The reference takes the path of an ordinary parameter change: text to double, double to
        // float, then the parameter's own snapping.
        setParameter (direct, "comprehension", (float) juce::String (text).getDoubleValue());

        const auto got = parameterValue (restored, "comprehension");
        const auto expected = parameterValue (direct, "comprehension");
        // Compared as bytes because == treats 0 and -0 as equal.
        EXPECT_EQ (0, std::memcmp (&got, &expected, sizeof (float))) << text << ": " << got << " vs " << expected;
    }
}

// The parameters' range snaps as the framework's plain range does, bit for bit, except that NaN
// becomes the default instead of staying NaN, so a host's NaN never reaches a parameter or a slider.
TEST (ProcessorParameters, RangeSnapsLikeTheFrameworksAndNaNBecomesTheDefault)
{
    // The reference range: 0 to 1 in steps of 0.001, without skew.
    const juce::NormalisableRange<float> plain (0.0f, 1.0f, 0.001f, 1.0f);
    const auto range = vexmora::parameters::valueRange();
    EXPECT_EQ (range.interval, plain.interval);
    EXPECT_EQ (range.skew, plain.skew);

    auto sameBits = [] (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; };
    int compared = 0;
    // Steps through bit patterns instead of values, so small magnitudes are covered as densely as
    // those near 1. The step of 1021 keeps the run short while the low bits keep varying.
    for (juce::uint32 bits = 0; bits <= 0x40000000u; bits += 1021) // 0 up to 2, and the same negated
        for (const auto sign : { 0u, 0x80000000u })
        {
            float value;
            const auto pattern = bits | sign;
            std::memcpy (&value, &pattern, sizeof (float));
            ASSERT_TRUE (sameBits (range.snapToLegalValue (value), plain.snapToLegalValue (value))) << value;
            // The conversions are compared on inputs from 0 to 1. Negative zero passes this test
            // too, since it equals 0.
            if (value >= 0.0f && value <= 1.0f)
            {
                ASSERT_TRUE (sameBits (range.convertFrom0to1 (value), plain.convertFrom0to1 (value))) << value;
                ASSERT_TRUE (sameBits (range.convertTo0to1 (value), plain.convertTo0to1 (value))) << value;
            }
            ++compared;
        }
    // Guards against a loop that silently covers too little. 0x40000000 divided by 1021 gives
    // 1051658 patterns including 0, and two signs make 2103316 comparisons.
    EXPECT_GT (compared, 2000000);

    // What hosts see of a parameter is unchanged: steps, texts and the values it takes.
    VexmoraAudioProcessor processor;
    juce::AudioParameterFloat framework ({ "framework", 1 }, "Framework", plain, 0.0f);
    auto* parameter = dynamic_cast<juce::AudioParameterFloat*> (processor.getParameters()[3]);
    ASSERT_NE (parameter, nullptr);
    // Used through the base class because AudioParameterFloat makes some of its overrides, such as
    // getValue, private.
    juce::AudioProcessorParameter& ours = *parameter;
    juce::AudioProcessorParameter& theirs = framework;
    EXPECT_EQ (ours.getNumSteps(), theirs.getNumSteps());
    // Positions are 0.00005 apart, twenty to each step of 0.001, so values on the grid, between
    // its points and at the rounding midpoints are all tried.
    for (int i = 0; i <= 20000; ++i)
    {
        const auto normalised = (float) i / 20000.0f;
        parameter->setValueNotifyingHost (normalised);
        framework.setValueNotifyingHost (normalised);
        // Checks the plain value here and the normalised one below, since a host works with the
        // latter.
        ASSERT_TRUE (sameBits (parameter->get(), framework.get())) << normalised;
        ASSERT_TRUE (sameBits (ours.getValue(), theirs.getValue())) << normalised;
        ASSERT_EQ (ours.getText (normalised, 0), theirs.getText (normalised, 0)) << normalised;
    }

    const auto nan = std::numeric_limits<float>::quiet_NaN();
    for (auto* each : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (each);
        ASSERT_NE (ranged, nullptr);
        EXPECT_EQ (ranged->convertFrom0to1 (nan), 0.0f); // what a slider attachment shows

        // Moves the parameter away from 0 first, so the 0 found afterwards must come from the NaN.
        each->setValueNotifyingHost (0.5f);
        each->setValueNotifyingHost (nan);
        EXPECT_EQ (each->getValue(), 0.0f);
        // The value tree state keeps its own copy of the value, which must not hold the NaN
        // either.
        EXPECT_EQ (processor.valueTreeState.getRawParameterValue (ranged->paramID)->load(), 0.0f);
    }
}

// Input and output must match and be mono or stereo. Matching alone is not enough, as the
// disabled, quadraphonic and 5.1 pairs show.
TEST (ProcessorState, OnlyMatchingMonoOrStereoLayoutsAreSupported)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set input, output;
        bool supported;
    };
    const Case cases[] {
        { Set::mono(), Set::mono(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), false },
        { Set::stereo(), Set::mono(), false },
        { Set::disabled(), Set::stereo(), false },
        { Set::disabled(), Set::disabled(), false },
        { Set::create5point1(), Set::create5point1(), false },
        { Set::quadraphonic(), Set::quadraphonic(), false },
    };

    VexmoraAudioProcessor processor;
    for (const auto& c : cases)
    {
        // One bus in each direction, so the channel sets alone decide the answer.
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.input);
        layout.outputBuses.add (c.output);
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.supported)
            << c.input.getDescription() << " -> " << c.output.getDescription();
    }
}

TEST (ProcessorIdentity, NameProgramsAndMidi)
{
    VexmoraAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Vexmora");
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Default");
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);

    const auto& parameters = processor.getParameters();
    // Fatal, because the loop below indexes six entries.
    ASSERT_EQ (parameters.size(), 6);
    // The position counts as well as the content: parameter i must carry entry i of both the id
    // and the name table, so reordering either one, or the parameters, breaks this test.
    for (int i = 0; i < 6; ++i)
    {
        auto* parameter = dynamic_cast<juce::AudioParameterFloat*> (parameters[i]);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getParameterID(), vexmora::parameters::ids[(size_t) i]);
        // The argument is the maximum length, chosen large enough that the name is not cut.
        EXPECT_EQ (parameter->getName (100), vexmora::parameters::names[(size_t) i]);
        EXPECT_EQ (parameter->range.start, 0.0f);
        EXPECT_EQ (parameter->range.end, 1.0f);
        EXPECT_EQ (parameter->range.interval, 0.001f);
        // The cast reaches getDefaultValue through the base class, where it is public.
        EXPECT_EQ (static_cast<juce::AudioProcessorParameter*> (parameter)->getDefaultValue(), 0.0f);
    }
}

// Broken UTF-8 once made the framework's XML and string code read past the end of its buffer.
TEST (ProcessorState, ABlobWithBrokenUtf8IsIgnoredAndThePreviousStateStays)
{
    VexmoraAudioProcessor processor;
    // A value other than the default, so a reset to defaults would change the saved bytes.
    processor.valueTreeState.getParameter ("emotion")->setValueNotifyingHost (0.3f);
    juce::MemoryBlock before;
    processor.getStateInformation (before);

    const auto blob = regression::bytesFromHex (regression::stateBlobEndingInBrokenUtf8);
    processor.setStateInformation (blob.getData(), (int) blob.getSize());

    juce::MemoryBlock after;
    processor.getStateInformation (after);
    // Comparing whole blobs covers parameters, properties and children in one step.
    EXPECT_EQ (after, before);
}

// The framework's number readers once overflowed on these.
TEST (ProcessorState, NumbersBeyondAnyIntRestoreAsBoundedNumbers)
{
    // Declared before the loop, so it exists before the first editor is made and outlives the last
    // one.
    editortest::ScopedScratchHome home;

    for (const auto& number : regression::overflowingNumbers())
    {
        VexmoraAudioProcessor processor;
        // The same number text goes into a parameter and into the damage marks, which are read by
        // different code. The second parameter is an ordinary neighbour that must still be
        // restored.
        const auto blob = regression::stateBlobHolding ("<PARAMETERS><PARAM id=\"emotion\" value=\"" + number.text + "\"/>"
                                            "<PARAM id=\"memory\" value=\"0.25\"/>" + regression::marksHolding (number.text, {})
                                            + "</PARAMETERS>");
        processor.setStateInformation (blob.getData(), (int) blob.getSize());

        // Too large for the range, so it becomes the default, whereas the marks below keep a
        // bounded number.
        EXPECT_EQ (processor.valueTreeState.getParameter ("emotion")->getValue(), 0.0f) << number.text;
        EXPECT_FLOAT_EQ (processor.valueTreeState.getParameter ("memory")->getValue(), 0.25f) << number.text;

        // Created after the state is restored, so the editor starts from the marks in the blob. It
        // is declared after the processor it refers to and is therefore destroyed before it.
        VexmoraAudioProcessorEditor editor (processor);
        // Fatal, because both marks are indexed below.
        ASSERT_EQ (EditorStateProbe::marks (editor).size(), 2u) << number.text;
        // The expected numbers come from the table next to the text: asInt for whole-number fields
        // and asDouble, narrowed to float, for coordinates.
        EXPECT_EQ (EditorStateProbe::marks (editor)[0].zone, number.asInt) << number.text;
        EXPECT_EQ (EditorStateProbe::marks (editor)[0].x, (float) number.asDouble) << number.text;
        EXPECT_EQ (EditorStateProbe::marks (editor)[0].seed, number.asInt) << number.text;
        EXPECT_EQ (EditorStateProbe::marks (editor)[1].y, (float) number.asDouble) << number.text;

        // No pixel is compared. Drawing into a small image makes the drawing code run with the
        // extreme zone, seed and coordinates.
        juce::Image drawn (juce::Image::ARGB, 64, 64, true);
        juce::Graphics g (drawn);
        EditorStateProbe::drawDamagedBrain (editor, g, 1.0f, 0, 0);
    }
}
