// Plays the hosted plug-in for a fixed wall-clock time with random block sizes, parameter
// automation, tempo changes, transport starts and state restores, checking every output sample.
//   VexmoraSoak --seconds=600 [--seed=N]
#include "HostedVexmora.h"
#include "support/HeadlessDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
// Defaults for a run without arguments; main replaces them before the tests start.
double soakSeconds = 20.0;
juce::int64 soakSeed = 1;

constexpr double sampleRate = 48000.0;
constexpr int maximumBlockSize = 2048;

/** Tempo and transport as a host reports them; the soak changes both between blocks. */
class SoakPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        // An empty result is a host without any position. The fields keep their values meanwhile,
        // so the timeline goes on from there when it returns.
        if (! hasPosition)
            return {};

        PositionInfo info;
        // Without a tempo, bpm is left unset in the answer, though advance still uses it to move
        // the beat position.
        if (hasTempo)
            info.setBpm (bpm);
        info.setIsPlaying (playing);
        info.setTimeInSamples (samplePosition);
        info.setPpqPosition (ppqPosition);
        return info;
    }

    void advance (int numSamples)
    {
        // Counts on even while stopped, because fillInput takes the start of its signal from here.
        samplePosition += numSamples;
        // Beats move only while playing. At 120 BPM, 480 samples are 0.01 seconds, or 0.02 quarter
        // notes.
        if (playing)
            ppqPosition += (double) numSamples / sampleRate * bpm / 60.0;
    }

    bool hasPosition = true;
    bool hasTempo = true;
    bool playing = false;
    double bpm = 120.0;
    juce::int64 samplePosition = 0;
    double ppqPosition = 0.0;
};

int countNonFinite (const juce::AudioBuffer<float>& buffer, int numSamples)
{
    int count = 0;
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < numSamples; ++i)
            count += std::isfinite (buffer.getSample (channel, i)) ? 0 : 1;
    return count;
}

// One time in eight each it gives a single sample, the maximum, or 1 to 16; otherwise anything
// from 1 to the maximum. nextInt (n) gives 0 to n - 1, so adding 1 rules out an empty block and
// lets the maximum occur.
int randomBlockSize (juce::Random& random)
{
    switch (random.nextInt (8))
    {
        case 0: return 1;
        case 1: return maximumBlockSize;
        case 2: return 1 + random.nextInt (16);
        default: return 1 + random.nextInt (maximumBlockSize);
    }
}

// Both ends are picked on purpose, one time in six each: nextFloat stays below 1 and would hardly
// ever give exactly 0.
float randomParameterValue (juce::Random& random)
{
    switch (random.nextInt (6))
    {
        case 0: return 0.0f;
        case 1: return 1.0f;
        default: return random.nextFloat();
    }
}

void fillInput (juce::AudioBuffer<float>& buffer, int numSamples, juce::int64 start, juce::Random& random)
{
    // About one block in twenty is silent, so the plug-in also meets sudden gaps in its input.
    if (random.nextInt (20) == 0)
    {
        buffer.clear();
        return;
    }

    hosted::fillWithTestSignal (buffer, buffer.getNumChannels(), numSamples, sampleRate, start);

    // Now and then a block at full scale, as clipping inputs do.
    if (random.nextInt (20) == 0)
        buffer.applyGain (0, numSamples, 3.0f);
}

// Called once per block, so the odds are per block: a new tempo from 20 to 300 BPM about every 100
// blocks, a start or stop about every 150, and the loss or return of the tempo or of the whole
// position more rarely.
void changeHostConditions (SoakPlayHead& playHead, juce::Random& random)
{
    if (random.nextInt (100) == 0)
        playHead.bpm = 20.0 + random.nextDouble() * 280.0;

    if (random.nextInt (150) == 0)
        playHead.playing = ! playHead.playing;

    if (random.nextInt (400) == 0)
        playHead.hasTempo = ! playHead.hasTempo;

    if (random.nextInt (800) == 0)
        playHead.hasPosition = ! playHead.hasPosition;
}

// Keeps the order of getParameters, so the lists of two instances can be compared index by index
// at the end.
juce::Array<juce::AudioProcessorParameter*> vexmoraParametersOf (juce::AudioPluginInstance& instance)
{
    juce::Array<juce::AudioProcessorParameter*> found;
    for (auto* parameter : instance.getParameters())
    {
        const auto name = parameter->getName (64);
        if (std::any_of (hosted::parameterNames.begin(), hosted::parameterNames.end(), [&] (const char* ours) { return name == ours; }))
            found.add (parameter);
    }
    return found;
}

TEST (VexmoraSoak, RandomHostActivityKeepsEverySampleFiniteAndTheStateRoundTrips)
{
    auto instance = hosted::loadInstance (sampleRate, maximumBlockSize);
    ASSERT_NE (instance, nullptr);

    SoakPlayHead playHead;
    instance->setPlayHead (&playHead);
    instance->prepareToPlay (sampleRate, maximumBlockSize);

    // The VST3 wrapper adds a bypass parameter of its own; the soak automates the plug-in's six.
    const auto parameters = vexmoraParametersOf (*instance);
    ASSERT_EQ (parameters.size(), (int) hosted::parameterNames.size());

    // All choices come from this one generator, so a seed repeats the same sequence. The number of
    // blocks still depends on the machine's speed, as the loop ends by the clock.
    juce::Random random (soakSeed);
    juce::AudioBuffer<float> buffer (2, maximumBlockSize);
    juce::MidiBuffer midi;
    std::vector<juce::MemoryBlock> savedStates;
    juce::int64 blocks = 0, restores = 0;

    const auto deadline = juce::Time::getMillisecondCounterHiRes() + soakSeconds * 1000.0;

    while (juce::Time::getMillisecondCounterHiRes() < deadline)
    {
        const auto numSamples = randomBlockSize (random);
        changeHostConditions (playHead, random);

        // No, one or two changes per block; both may hit the same parameter.
        for (int changes = random.nextInt (3); --changes >= 0;)
            parameters[random.nextInt (parameters.size())]->setValue (randomParameterValue (random));

        if (random.nextInt (200) == 0)
        {
            savedStates.emplace_back();
            instance->getStateInformation (savedStates.back());
        }

        // Any earlier state may be picked, not just the latest, so a restore can jump far from the
        // current values.
        if (! savedStates.empty() && random.nextInt (300) == 0)
        {
            const auto& state = savedStates[(size_t) random.nextInt ((int) savedStates.size())];
            instance->setStateInformation (state.getData(), (int) state.getSize());
            ++restores;
        }

        // The buffer was allocated at the maximum size, so with the last argument true it shrinks
        // and grows without allocating. Old samples may remain in it until fillInput overwrites or
        // clears them.
        buffer.setSize (2, numSamples, false, false, true);
        fillInput (buffer, numSamples, playHead.samplePosition, random);
        instance->processBlock (buffer, midi);

        const auto nonFinite = countNonFinite (buffer, numSamples);
        // Stops at the first bad block, since invalid samples could linger in the plug-in. The
        // message gives the seed needed to repeat the run.
        ASSERT_EQ (nonFinite, 0) << "block " << blocks << " of " << numSamples << " samples at "
                                 << playHead.bpm << " BPM, seed " << soakSeed;

        // Advanced only after the block, so that the position reported during processing is that
        // of its first sample.
        playHead.advance (numSamples);
        ++blocks;
    }

    instance->releaseResources();
    EXPECT_GT (blocks, 0);
    std::cout << "[ soak     ] " << blocks << " blocks, " << savedStates.size() << " states saved, "
              << restores << " restored\n";

    juce::MemoryBlock finalBlob;
    instance->getStateInformation (finalBlob);
    // A new instance has nothing left over from the soak, so whatever matches below must have come
    // from the saved state.
    auto fresh = hosted::loadInstance (sampleRate, maximumBlockSize);
    ASSERT_NE (fresh, nullptr);
    fresh->setStateInformation (finalBlob.getData(), (int) finalBlob.getSize());

    const auto original = hosted::pluginStateOf (*instance);
    const auto restored = hosted::pluginStateOf (*fresh);
    ASSERT_NE (original, nullptr);
    ASSERT_NE (restored, nullptr);
    EXPECT_TRUE (original->isEquivalentTo (restored.get(), false))
        << original->toString() << "\nrestored as\n" << restored->toString();

    // Rounding to steps of 0.001 moves a value by at most half a step: 0.1234 in the host becomes
    // 0.123, which is 0.0004 away and within the tolerance below.
    const auto freshParameters = vexmoraParametersOf (*fresh);
    ASSERT_EQ (freshParameters.size(), parameters.size());
    // The host's own copy keeps the value it last sent; the plug-in holds it snapped to its 0.001 steps.
    for (int i = 0; i < parameters.size(); ++i)
        EXPECT_NEAR (freshParameters[i]->getValue(), parameters[i]->getValue(), 0.0005f + 1.0e-6f) << parameters[i]->getName (64);
}
} // namespace

int main (int argc, char** argv)
{
    // Must come before JUCE is initialised below, because JUCE reads DISPLAY when it starts.
    keepHeadlessUnlessDisplayGiven();
    // GoogleTest removes the arguments it knows from argv, so the loop sees what is left and
    // ignores whatever else it doesn't recognise.
    testing::InitGoogleTest (&argc, argv);

    for (int i = 1; i < argc; ++i)
    {
        const juce::String argument (argv[i]);
        // Negative numbers and text that isn't a number give 0 seconds. No block is then played,
        // and the test fails on its block count.
        if (argument.startsWith ("--seconds="))
            soakSeconds = juce::jmax (0.0, argument.fromFirstOccurrenceOf ("=", false, false).getDoubleValue());
        else if (argument.startsWith ("--seed="))
            soakSeed = argument.fromFirstOccurrenceOf ("=", false, false).getLargeIntValue();
    }

    // Lives until main returns, so JUCE stays initialised while the tests run.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    return RUN_ALL_TESTS();
}
