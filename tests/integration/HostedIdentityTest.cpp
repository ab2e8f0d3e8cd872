/*
 * Checks what a host learns about the plug-in without processing any audio. The first test reads
 * the description straight from the bundle, while the others load an instance and query its
 * properties, parameters and channel layouts. Other hosted tests address parameters by index, so
 * the order confirmed here is one they rely on.
 */
#include "HostedVexmora.h"

#include <gtest/gtest.h>

TEST (HostedVexmora, BundleDescribesOneEffectByTallowfen)
{
    const auto descriptions = hosted::describeBundle();
    // Has to stop the test on failure, because getFirst on an empty list would give a null pointer
    // to dereference.
    ASSERT_EQ (descriptions.size(), 1);

    const auto& description = *descriptions.getFirst();
    EXPECT_EQ (description.name, "Vexmora");
    EXPECT_EQ (description.manufacturerName, "Tallowfen");
    EXPECT_EQ (description.version, "1.0.1");
    EXPECT_EQ (description.pluginFormatName, "VST3");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_TRUE (description.category.contains ("Fx")) << description.category;
}

TEST (HostedVexmora, InstanceReportsItsIdentityAndNamesEveryProgram)
{
    const auto instance = hosted::loadInstance();
    ASSERT_NE (instance, nullptr);

    EXPECT_EQ (instance->getName(), "Vexmora");
    EXPECT_TRUE (instance->hasEditor());
    EXPECT_FALSE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());
    EXPECT_EQ (instance->getLatencySamples(), 0);
    EXPECT_EQ (instance->getTailLengthSeconds(), 0.0);

    for (int program = 0; program < instance->getNumPrograms(); ++program)
        EXPECT_TRUE (instance->getProgramName (program).isNotEmpty()) << "program " << program;
}

TEST (HostedVexmora, PublishesTheSixParametersInOrderThenTheBypass)
{
    const auto instance = hosted::loadInstance();
    ASSERT_NE (instance, nullptr);

    const auto& parameters = instance->getParameters();
    // Also guards the indexing below, which reaches up to parameters[6].
    ASSERT_EQ (parameters.size(), 7);

    for (size_t i = 0; i < hosted::parameterIds.size(); ++i)
    {
        // The host's list holds the base parameter type, which has no ID; the cast gives access to
        // getParameterID.
        auto* parameter = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameters[(int) i]);
        ASSERT_NE (parameter, nullptr);
        SCOPED_TRACE (hosted::parameterIds[i]);

        // The expected ID is the one vst3ParameterIdFor derives from the plug-in's own ID, not
        // that text itself.
        EXPECT_EQ (parameter->getParameterID(), hosted::vst3ParameterIdFor (hosted::parameterIds[i]));
        EXPECT_EQ (parameter->getName (100), hosted::parameterNames[i]);
        EXPECT_TRUE (parameter->isAutomatable());
        EXPECT_FALSE (parameter->isDiscrete());
        EXPECT_EQ (parameter->getDefaultValue(), 0.0f);
        EXPECT_EQ (parameter->getValue(), 0.0f);
        // The text has three decimals, trailing zeros included, and is asked for a given value
        // without changing the parameter.
        EXPECT_EQ (parameter->getText (0.25f, 100), "0.250");
    }

    // Compares pointers: the bypass must be the very object at index 6, after the six sound
    // parameters, so loops over the first six leave it alone.
    EXPECT_EQ (instance->getBypassParameter(), parameters[6]);
}

TEST (HostedVexmora, AcceptsOnlyMatchingMonoOrStereoLayouts)
{
    const auto instance = hosted::loadInstance();
    ASSERT_NE (instance, nullptr);

    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set input, output;
        bool supported;
    };

    // Input and output must match and have at most two channels: mono to stereo fails on the first
    // rule, quadraphonic to quadraphonic on the second.
    const Case cases[] { { Set::mono(), Set::mono(), true },
                         { Set::stereo(), Set::stereo(), true },
                         { Set::mono(), Set::stereo(), false },
                         { Set::stereo(), Set::mono(), false },
                         { Set::quadraphonic(), Set::quadraphonic(), false },
                         { Set::create5point1(), Set::create5point1(), false } };

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.input);
        layout.outputBuses.add (c.output);

        // This only asks and does not apply the layout, so one instance can serve all the cases
        // without one affecting the next.
        EXPECT_EQ (instance->checkBusesLayoutSupported (layout), c.supported)
            << c.input.getDescription() << " -> " << c.output.getDescription();
    }
}
