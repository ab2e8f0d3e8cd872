/*
 * Checks what a hosted VST3 instance saves and how it takes state back. The damaged and handmade
 * cases are built in two layers: processorBlobOf turns XML text into the processor's binary form,
 * and hostBlobWithComponentState wraps such bytes the way the host stores them. Each test loads
 * its own instances and judges them by saved bytes, parameter values or the sound that follows.
 */
#include "HostedVexmora.h"

#include <gtest/gtest.h>

TEST (HostedVexmora, FreshInstanceSavesSixParametersAtZeroAndNothingElse)
{
    const auto instance = hosted::loadInstance();
    ASSERT_NE (instance, nullptr);

    const auto state = hosted::pluginStateOf (*instance);
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getTagName(), "PARAMETERS");
    EXPECT_EQ (state->getNumChildElements(), 6);
    EXPECT_FALSE (state->hasAttribute ("activeSkin"));
    EXPECT_FALSE (state->hasAttribute ("activePreset"));

    for (const auto* id : hosted::parameterIds)
    {
        const auto* param = state->getChildByAttribute ("id", id);
        ASSERT_NE (param, nullptr) << id;
        EXPECT_EQ (param->getTagName(), "PARAM");
        // The fallback of -1.0 makes a missing value attribute fail here instead of passing as
        // zero.
        EXPECT_EQ (param->getDoubleAttribute ("value", -1.0), 0.0) << id;
    }
}

TEST (HostedVexmora, StateMovesToAnotherInstanceAndSavesAgainToTheSameBytes)
{
    const auto source = hosted::loadInstance();
    const auto target = hosted::loadInstance();
    ASSERT_NE (source, nullptr);
    ASSERT_NE (target, nullptr);

    // All six values differ, so two swapped parameters would show, and both ends of the range are
    // among them.
    const float values[] { 0.25f, 0.0f, 0.5f, 0.75f, 0.125f, 1.0f };

    for (int i = 0; i < 6; ++i)
        source->getParameters()[i]->setValueNotifyingHost (values[i]);

    juce::MemoryBlock saved;
    source->getStateInformation (saved);
    target->setStateInformation (saved.getData(), (int) saved.getSize());

    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR (target->getParameters()[i]->getValue(), values[i], 1.0e-6f) << hosted::parameterIds[(size_t) i];

    juce::MemoryBlock savedAgain;
    target->getStateInformation (savedAgain);
    EXPECT_EQ (savedAgain, saved);

    // A third round proves the bytes are stable, not merely equal once.
    source->setStateInformation (savedAgain.getData(), (int) savedAgain.getSize());
    juce::MemoryBlock thirdSave;
    source->getStateInformation (thirdSave);
    EXPECT_EQ (thirdSave, saved);
}

namespace
{
/** A host blob whose component part is the given bytes, as a host hands over a damaged project. */
juce::MemoryBlock hostBlobWithComponentState (const juce::MemoryBlock& componentState)
{
    juce::XmlElement hostState ("VST3PluginState");
    // The same layout that hosted::pluginStateOf reads: Base64 text inside an IComponent child.
    hostState.createNewChildElement ("IComponent")->addTextElement (componentState.toBase64Encoding());

    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (hostState, blob);
    return blob;
}

juce::MemoryBlock processorBlobOf (const juce::String& xmlText)
{
    juce::MemoryBlock blob;

    // Text that does not parse yields an empty blob, so callers must pass well-formed XML for it
    // to reach the plug-in.
    if (auto xml = juce::parseXML (xmlText))
        juce::AudioProcessor::copyXmlToBinary (*xml, blob);

    return blob;
}
} // namespace

TEST (HostedVexmora, DamagedComponentStateLeavesTheInstanceAsItWas)
{
    const auto instance = hosted::loadInstance();
    ASSERT_NE (instance, nullptr);
    // Moved off the default of 0, so that a reset to defaults would also differ from the bytes
    // saved below.
    instance->getParameters()[2]->setValueNotifyingHost (0.5f);

    juce::MemoryBlock before;
    instance->getStateInformation (before);

    // After the VC2! marker comes a little-endian text length. Here it is 5 and matches the five
    // characters, so only the XML parser can object; in tooLong it is 127 + 127 * 256 = 32639,
    // with three characters following.
    const char notXml[] { 'V', 'C', '2', '!', 5, 0, 0, 0, '<', '<', '<', '<', '<' };
    const char tooLong[] { 'V', 'C', '2', '!', 127, 127, 0, 0, '<', 'P', 'A' };
    const char zeros[16] {};
    // The first entry is a well-formed blob that differs only in its root tag; the last is cut to
    // 8 bytes, marker and length without any text.
    const juce::MemoryBlock damaged[] { processorBlobOf ("<OTHER><PARAM id=\"space\" value=\"1\"/></OTHER>"),
                                        juce::MemoryBlock (notXml, sizeof (notXml)),
                                        juce::MemoryBlock (tooLong, sizeof (tooLong)),
                                        juce::MemoryBlock (zeros, sizeof (zeros)),
                                        juce::MemoryBlock (notXml, 8) };

    // One instance takes all the blobs in turn, so a change made by an earlier one would still be
    // seen later.
    for (const auto& componentState : damaged)
    {
        const auto blob = hostBlobWithComponentState (componentState);
        instance->setStateInformation (blob.getData(), (int) blob.getSize());

        juce::MemoryBlock after;
        instance->getStateInformation (after);
        EXPECT_EQ (after, before) << componentState.getSize() << " byte component state";
    }
}

TEST (HostedVexmora, LowerCaseRootInComponentStateIsAccepted)
{
    const auto instance = hosted::loadInstance();
    ASSERT_NE (instance, nullptr);

    const auto blob = hostBlobWithComponentState (processorBlobOf ("<parameters><PARAM id=\"space\" value=\"0.5\"/></parameters>"));
    instance->setStateInformation (blob.getData(), (int) blob.getSize());

    // Index 2 is "space" in hosted::parameterIds.
    EXPECT_NEAR (instance->getParameters()[2]->getValue(), 0.5f, 1.0e-6f);
}

// A project from elsewhere may hold values no host would automate. Each one restores as the
// parameter's default, 0, and the sound stays clean.
TEST (HostedVexmora, UnusableParameterValuesInComponentStateRestoreAsZeroAndSoundClean)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;

    // "1e309" is beyond the largest double, about 1.8e308. "5" and "-3" are ordinary numbers
    // outside 0 to 1, and "5" too must become 0, not the nearest limit 1.
    for (const auto* text : { "nan", "inf", "-inf", "1e309", "5", "-3" })
    {
        SCOPED_TRACE (text);
        const auto instance = hosted::loadInstance (rate, blockSize);
        ASSERT_NE (instance, nullptr);
        // Starting from 0.5 shows that the zeros checked below come from the restore and not from
        // a fresh instance.
        for (int i = 0; i < 6; ++i)
            instance->getParameters()[i]->setValueNotifyingHost (0.5f);

        juce::String params;
        for (const auto* id : hosted::parameterIds)
            params << "<PARAM id=\"" << id << "\" value=\"" << text << "\"/>";
        const auto blob = hostBlobWithComponentState (processorBlobOf ("<PARAMETERS>" + params + "</PARAMETERS>"));
        instance->setStateInformation (blob.getData(), (int) blob.getSize());

        for (int i = 0; i < 6; ++i)
            EXPECT_EQ (instance->getParameters()[i]->getValue(), 0.0f) << hosted::parameterIds[(size_t) i];

        instance->prepareToPlay (rate, blockSize);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        int unclean = 0;
        for (int block = 0; block < 100; ++block)
        {
            // The buffer is processed in place and needs new input each time. The start index
            // keeps the signal continuous: block 2 begins at sample 1024.
            hosted::fillWithTestSignal (buffer, 2, blockSize, rate, (juce::int64) block * blockSize);
            instance->processBlock (buffer, midi);
            unclean += hosted::countUncleanSamples (buffer, 2, blockSize);
        }
        EXPECT_EQ (unclean, 0);
        instance->releaseResources();
    }
}
