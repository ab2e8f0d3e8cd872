#include "HostedVexmora.h"

#include <gtest/gtest.h>

TEST (HostedVexmora, FreshInstanceSavesSixParametersAtZeroAndNothingElse)
{
    const auto instance = hosted::loadInstance();
    ASSERT_NE (instance, nullptr);

    const auto state = hosted::pluginStateOf (*instance);
    ASSERT_NE (state, nullptr);
    hosted::expectFreshProcessorState (*state);
}

TEST (HostedVexmora, StateMovesToAnotherInstanceAndSavesAgainToTheSameBytes)
{
    const auto source = hosted::loadInstance();
    const auto target = hosted::loadInstance();
    ASSERT_NE (source, nullptr);
    ASSERT_NE (target, nullptr);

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
    hostState.createNewChildElement ("IComponent")->addTextElement (componentState.toBase64Encoding());

    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (hostState, blob);
    return blob;
}

juce::MemoryBlock processorBlobOf (const juce::String& xmlText)
{
    juce::MemoryBlock blob;

    if (auto xml = juce::parseXML (xmlText))
        juce::AudioProcessor::copyXmlToBinary (*xml, blob);

    return blob;
}
} // namespace

TEST (HostedVexmora, DamagedComponentStateLeavesTheInstanceAsItWas)
{
    const auto instance = hosted::loadInstance();
    ASSERT_NE (instance, nullptr);
    instance->getParameters()[2]->setValueNotifyingHost (0.5f);

    juce::MemoryBlock before;
    instance->getStateInformation (before);

    const char notXml[] { 'V', 'C', '2', '!', 5, 0, 0, 0, '<', '<', '<', '<', '<' };
    const char tooLong[] { 'V', 'C', '2', '!', 127, 127, 0, 0, '<', 'P', 'A' };
    const char zeros[16] {};
    const juce::MemoryBlock damaged[] { processorBlobOf ("<OTHER><PARAM id=\"space\" value=\"1\"/></OTHER>"),
                                        juce::MemoryBlock (notXml, sizeof (notXml)),
                                        juce::MemoryBlock (tooLong, sizeof (tooLong)),
                                        juce::MemoryBlock (zeros, sizeof (zeros)),
                                        juce::MemoryBlock (notXml, 8) };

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

    EXPECT_NEAR (instance->getParameters()[2]->getValue(), 0.5f, 1.0e-6f);
}
