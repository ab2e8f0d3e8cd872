/*
 * Processes each block in place: vibrato, saturation and echo are mixed, a repeat may replay a
 * recent slice of that mix, the result is held and quantised, and a reverb runs last.
 * prepareToPlay() sizes the three delay lines that processBlock() relies on; with lines under two
 * samples a block is left as it came. Sines and tanh are worked out in chunks ahead of the sample
 * loop, while line positions, repeat state, hold count and sweep phase live in the processor and
 * carry over between blocks. A transport start clears the lines and most of that state.
 */
#include "engine/ChainSettings.h"
#include "engine/Parameters.h"
#include "engine/PluginProcessor.h"
#include "engine/PortableSine.h"
#include "engine/Quantiser.h"

#include <cmath>

using namespace vexmora::engine;

namespace
{
// One subtraction stands in for a modulo, so the index must lie in 0 to 2 * length - 1: with
// length 100, 130 gives 30, but 230 would give 130.
int wrapBelow (int index, int length) noexcept
{
    return index >= length ? index - length : index;
}

constexpr int chunkLength = 64;

/** Per-sample values of a stretch of the block that need library calls (the oscillator's sines and
    the drive's tanh), gathered up front so that the sample loop itself calls nothing. */
struct ChunkModulation
{
    int delay[2][chunkLength];
    float saturated[2][chunkLength];
};

int modulatedDelay (float sweep, double sampleRate, double stretch, int longestDelay) noexcept
{
    // A sweep from -1 to 1 becomes 8 to 20 ms: at 48000 Hz with a stretch of 1, 384 to 960
    // samples.
    const auto seconds = (sweep * 0.5f + 0.5f) * 0.012f + 0.008f;
    const auto delaySamples = (double) seconds * sampleRate * stretch;

    // Limiting to the line before truncating gives the index that truncating first would, and is
    // safe for a NaN product. Written as selects, a chunk of these vectorises.
    const auto positive = delaySamples > 0.0 ? delaySamples : 0.0;
    return (int) (positive < (double) longestDelay ? positive : (double) longestDelay);
}

// Reads the input from io, so it must run before the sample loop overwrites the same stretch. The
// phase is the processor's own, taken by reference, so the sweep continues across chunks and
// blocks.
void modulateChunk (ChunkModulation& modulation, float& phase, const ChainSettings& settings, double sampleRate,
                    int longestDelay, float* const* io, int numChannels, int start, int count) noexcept
{
    float sweep[2][chunkLength];

    for (int k = 0; k < count; ++k)
    {
        for (int ch = 0; ch < numChannels; ++ch)
            sweep[ch][k] = chainSine ((float) ch * 0.7f + phase);

        phase += settings.lfoIncrement;
        // A single subtraction is enough as long as the increment is no larger than twoPi.
        if (phase > twoPi)
            phase -= twoPi;
    }

    for (int ch = 0; ch < numChannels; ++ch)
        for (int k = 0; k < count; ++k)
            modulation.delay[ch][k] = modulatedDelay (sweep[ch][k], sampleRate, settings.delayStretch, longestDelay);

    for (int ch = 0; ch < numChannels; ++ch)
        for (int k = 0; k < count; ++k)
        {
            const auto x = io[ch][start + k];
            modulation.saturated[ch][k] = settings.emotion > 0.0f ? std::tanh (settings.drive * x) : x;
        }
}
} // namespace

void VexmoraAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    currentSampleRate = sampleRate;

    // A rate the reverb cannot be sized for leaves the lines empty, so blocks pass through untouched.
    const auto usable = isUsableSampleRate (sampleRate);
    const auto longLength = usable ? delayLineLength (sampleRate, longLineSeconds, samplesPerBlock) : 0;
    const auto vibratoLength = usable ? delayLineLength (sampleRate, vibratoLineSeconds, samplesPerBlock) : 0;

    // Lines that already have the right size keep their memory; their old audio is cleared below
    // in either case.
    for (auto [line, length] : { std::pair { &echoBuffer, longLength },
                                 std::pair { &repeatBuffer, longLength },
                                 std::pair { &vibratoBuffer, vibratoLength } })
        if (line->getNumChannels() != 2 || line->getNumSamples() != length)
            line->setSize (2, length);

    clearDelayLines();
    resetProcessingState();

    // A negative block size would turn into a huge unsigned number, hence the lower limit of 0.
    if (usable)
        reverb.prepare ({ sampleRate, (juce::uint32) juce::jmax (0, samplesPerBlock), 2 });

    reverb.reset();
}

// Silences the lines only; the positions and the repeat state belong to resetForTransportStart(),
// so a full restart needs both.
void VexmoraAudioProcessor::clearDelayLines()
{
    echoBuffer.clear();
    repeatBuffer.clear();
    vibratoBuffer.clear();
}

// Leaves lfoPhase alone, so the sweep runs on through a transport start. With repeatRecorded at 0,
// no slice can be captured until a whole one has been written again.
void VexmoraAudioProcessor::resetForTransportStart()
{
    echoWritePos = 0;
    repeatWritePos = 0;
    vibratoWritePos = 0;

    repeatReadPos = 0.0f;
    repeatStart = 0;
    repeatWindowLength = 0;
    repeatSliceLength = 0;
    repeatRecorded = 0;
    repeatMix = 0.0f;
    repeatLast[0] = repeatLast[1] = 0.0f;
    repeatFadeFrom[0] = repeatFadeFrom[1] = 0.0f;
    fadeLength = 0;
    fadeRemaining = 0;
    repeatActive = false;

    heldSample[0] = heldSample[1] = 0.0f;
    holdRemaining = 0;
}

void VexmoraAudioProcessor::resetProcessingState()
{
    resetForTransportStart();
    // Makes the next position that reports playing count as a transport start.
    wasPlaying = false;
    lastPosition = {};
    lfoPhase = 0.0f;
}

// Loads each atomic once per block, so one consistent copy serves the whole block even if a value
// changes meanwhile.
ChainParameters VexmoraAudioProcessor::readParameters() const
{
    // A host can automate NaN or values outside the range into the atomics; the chain never sees them.
    using vexmora::parameters::usableOrDefault;
    ChainParameters parameters;
    parameters.personality = usableOrDefault (personalityValue->load());
    parameters.emotion = usableOrDefault (emotionValue->load());
    parameters.comprehension = usableOrDefault (comprehensionValue->load());
    parameters.space = usableOrDefault (spaceValue->load());
    parameters.memory = usableOrDefault (memoryValue->load());
    parameters.time = usableOrDefault (timeValue->load());
    return parameters;
}

// Acts on the change from stopped to playing. A block without a position changes nothing: playing,
// none, playing clears nothing, while playing, stopped, playing clears once.
void VexmoraAudioProcessor::followTransport (const juce::Optional<juce::AudioPlayHead::PositionInfo>& position)
{
    if (position.hasValue())
    {
        lastPosition = position;
        const auto playing = position->getIsPlaying();

        if (playing && ! wasPlaying)
        {
            clearDelayLines();
            resetForTransportStart();
            reverb.reset();
        }

        wasPlaying = playing;
    }
}

void VexmoraAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const auto parameters = readParameters();
    const auto numChannels = juce::jmin (buffer.getNumChannels(), 2);
    auto* hostPlayHead = getPlayHead();
    const auto position = hostPlayHead != nullptr ? hostPlayHead->getPosition() : juce::Optional<juce::AudioPlayHead::PositionInfo>();
    // Comes before the tempo is read, because it updates lastPosition, and before the early
    // return, so that wasPlaying stays current even for blocks that are not processed.
    followTransport (position);
    const auto bpm = tempoFrom (lastPosition);

    // An unusable sample rate leaves lines of length 0, for which the modulo in captureSlice()
    // would divide by zero.
    if (numChannels == 0 || echoBuffer.getNumSamples() < 2 || repeatBuffer.getNumSamples() < 2 || vibratoBuffer.getNumSamples() < 2)
        return;

    const auto settings = makeChainSettings (parameters, currentSampleRate, bpm,
                                             echoBuffer.getNumSamples(), repeatBuffer.getNumSamples());
    processSamples (buffer, numChannels, settings);
    runReverb (buffer, settings);
}

// Marks the newest slice samples as the stretch to play, without copying them. With a line of
// 1000, a write position of 100 and a slice of 300, the start is 800 and the slice wraps round the
// end. The slice must not exceed the line, or the sum could turn negative.
void VexmoraAudioProcessor::captureSlice (int slice, int window, int fadeCap)
{
    const auto repeatLength = repeatBuffer.getNumSamples();
    repeatStart = (repeatWritePos + repeatLength - slice) % repeatLength;
    repeatReadPos = 0.0f;
    repeatSliceLength = slice;
    // The new slice fades in from the last value the repeat gave, so that the jump to another
    // place in the line makes no step.
    repeatFadeFrom[0] = repeatLast[0];
    repeatFadeFrom[1] = repeatLast[1];
    fadeLength = fadeRemaining = captureFadeLength (window, fadeCap);
}

// Settles the repeat's state once per sample, before either channel runs, so both channels read
// the same point with the same gains.
forcedinline VexmoraAudioProcessor::RepeatReadPoint VexmoraAudioProcessor::repeatBeforeChannels (const ChainSettings& settings)
{
    // A changed window or a disabled repeat drops the slice at once. Zeroing the count forces a
    // whole new slice to be recorded: with a slice of 300, the next capture comes 300 samples
    // later.
    if ((repeatActive && repeatWindowLength != settings.window) || ! settings.repeatEnabled)
    {
        repeatActive = false;
        repeatRecorded = 0;
        repeatMix = 0.0f;
    }

    if (! repeatActive && repeatRecorded >= settings.slice)
    {
        captureSlice (settings.slice, settings.window, settings.fadeCap);
        repeatWindowLength = settings.window;
        repeatActive = true;
    }

    RepeatReadPoint readPoint;

    // The read point only matters while a slice plays. The position is never negative, so its
    // truncation is its floor.
    if (repeatActive)
    {
        const auto repeatLength = repeatBuffer.getNumSamples();
        const auto wholePosition = (int) repeatReadPos;
        readPoint.first = wholePosition + repeatStart;
        // With a start of 998, a position of 2.25 and a line of 1000, the sum wraps to 0, the
        // second index is 1 and the fraction is 0.25. The test spares the division while nothing
        // wraps.
        if (readPoint.first >= repeatLength)
            readPoint.first %= repeatLength;
        readPoint.second = wrapBelow (readPoint.first + 1, repeatLength);
        readPoint.fraction = repeatReadPos - (float) wholePosition;
    }

    // Right after a first capture with a fade of 4 the gain runs 0, 0.25, 0.5, 0.75, 1. A length
    // of 0 means no fade, and the test avoids dividing by it.
    readPoint.fadeGain = fadeLength > 0 ? 1.0f - (float) fadeRemaining / (float) fadeLength : 1.0f;
    // Carried in the read point, so that the channels' stores to the lines need not reload it.
    readPoint.mix = repeatMix;
    return readPoint;
}

forcedinline float VexmoraAudioProcessor::repeatOutput (int channel, const float* line, float preRepeat, const RepeatReadPoint& readPoint)
{
    // While no slice plays, repeatLast follows the signal itself, so the first capture fades from
    // what was just heard.
    auto rep = preRepeat;

    if (repeatActive)
    {
        rep = line[readPoint.first] + (line[readPoint.second] - line[readPoint.first]) * readPoint.fraction;
    }

    const auto g = readPoint.fadeGain;
    // Keeps the faded value, not the raw one, so a capture in mid-fade continues smoothly. A gain
    // of 0.25 from 0.8 towards 0.4 gives 0.7.
    repeatLast[channel] = (1.0f - g) * repeatFadeFrom[channel] + g * rep;
    return (1.0f - readPoint.mix) * preRepeat + repeatLast[channel] * readPoint.mix;
}

forcedinline void VexmoraAudioProcessor::repeatAfterChannels (const ChainSettings& settings)
{
    if (repeatWindowLength > 0 && repeatSliceLength > 0)
    {
        // The slice is spread over the window: 300 samples in a window of 600 advance by 0.5 each,
        // so one pass takes 600 output samples.
        repeatReadPos += (float) repeatSliceLength / (float) repeatWindowLength;

        // At the end of a pass the newest audio becomes the next slice. If the slice setting has
        // grown beyond what is recorded, reading runs on until enough is there.
        if (repeatReadPos >= (float) repeatSliceLength && repeatRecorded >= settings.slice)
            captureSlice (settings.slice, repeatWindowLength, settings.fadeCap);
    }

    // Also counts down straight after a capture above, so a recaptured slice with a fade of 4
    // starts at a gain of 0.25.
    if (fadeRemaining > 0)
        fadeRemaining -= 1;

    if (repeatActive && repeatMix < 1.0f)
        repeatMix = juce::jmin (1.0f, repeatMix + settings.mixStep);
}

void VexmoraAudioProcessor::processSamples (juce::AudioBuffer<float>& buffer, int numChannels, const ChainSettings& settings)
{
    const auto echoLength = echoBuffer.getNumSamples();
    const auto repeatLength = repeatBuffer.getNumSamples();
    const auto vibratoLength = vibratoBuffer.getNumSamples();
    const auto numSamples = buffer.getNumSamples();

    // Copied out of the settings so that the compiler need not reload them after every store.
    const auto echoDelay = settings.echoDelay;
    const auto dryMix = settings.dryMix;
    const auto emotionMix = settings.emotionMix;
    const auto undelayedMix = settings.undelayedMix;
    const auto personalityMix = settings.personalityMix;
    const auto echoLevel = settings.echoLevel;
    const auto echoInputGain = settings.echoInputGain;
    const Quantiser quantise { settings.levels };

    float* io[2] {};
    float* echoLine[2] {};
    float* repeatLine[2] {};
    float* vibratoLine[2] {};

    for (int ch = 0; ch < numChannels; ++ch)
    {
        io[ch] = buffer.getWritePointer (ch);
        echoLine[ch] = echoBuffer.getWritePointer (ch);
        repeatLine[ch] = repeatBuffer.getWritePointer (ch);
        vibratoLine[ch] = vibratoBuffer.getWritePointer (ch);
    }

    ChunkModulation modulation;

    for (int start = 0; start < numSamples; start += chunkLength)
    {
        const auto count = juce::jmin (chunkLength, numSamples - start);
        // Capping the delay at one less than the line keeps the vibrato's read index within what a
        // single wrap can handle.
        modulateChunk (modulation, lfoPhase, settings, currentSampleRate, vibratoLength - 1, io, numChannels, start, count);

        for (int k = 0; k < count; ++k)
        {
            const auto i = start + k;
            // Stays inside the line for a delay from 0 to its length: with a length of 1000, a
            // write position of 100 and a delay of 300, it reads index 800.
            const auto echoRead = wrapBelow (echoWritePos + echoLength - echoDelay, echoLength);
            const auto readPoint = repeatBeforeChannels (settings);
            const auto echoWrite = echoWritePos;
            const auto repeatWrite = repeatWritePos;
            const auto vibratoWrite = vibratoWritePos;

            auto processChannels = [&] (auto channelCount)
            {
                for (int ch = 0; ch < channelCount; ++ch)
                {
                    const auto x = io[ch][i];
                    const auto vib = vibratoLine[ch][wrapBelow (vibratoWrite + vibratoLength - modulation.delay[ch][k], vibratoLength)];
                    const auto echo = echoLine[ch][echoRead];
                    const auto sat = modulation.saturated[ch][k];

                    const auto heardEcho = echoLevel * echo;
                    const auto preRepeat = (dryMix * x + emotionMix * sat) * undelayedMix + personalityMix * vib + heardEcho * 1.35f;

                    // The repeat reads before this sample's V is written: with the slice or the
                    // window as long as the line, it reads the very index written next.
                    const auto y = repeatOutput (ch, repeatLine[ch], preRepeat, readPoint);

                    // The echo feeds back into its own line and is quantised again on each pass.
                    // With an echo level of 0.5 a pass keeps 0.36 of the level, before rounding.
                    echoLine[ch][echoWrite] = quantise (echoInputGain * x + heardEcho * 0.72f);
                    // Recorded before the repeat is applied, so a slice never contains earlier
                    // repeats.
                    repeatLine[ch][repeatWrite] = preRepeat;
                    vibratoLine[ch][vibratoWrite] = x;
                    io[ch][i] = y;
                }
            };

            // A constant channel count lets the compiler unroll the channels.
            if (numChannels == 2)
                processChannels (std::integral_constant<int, 2>());
            else
                processChannels (std::integral_constant<int, 1>());

            repeatAfterChannels (settings);

            // The positions move only after both channels have used them, since the channels share
            // them.
            echoWritePos = wrapBelow (echoWrite + 1, echoLength);
            repeatWritePos = wrapBelow (repeatWrite + 1, repeatLength);
            repeatRecorded = juce::jmin (repeatLength, repeatRecorded + 1);
            vibratoWritePos = wrapBelow (vibratoWrite + 1, vibratoLength);
        }
    }

    crush (io, numChannels, numSamples, settings.holdLength, quantise);
}

// Takes one quantised sample and holds it for holdLength samples. With a length of 4 and a block
// of 6, two held samples remain for the next block, which heldSample and holdRemaining carry over.
// A length of 1 or less quantises every sample.
void VexmoraAudioProcessor::crush (float* const* io, int numChannels, int numSamples, int holdLength, const Quantiser& quantise)
{
    // The repeat has left y in place of each sample. Both channels share the hold count.
    const auto holdAtStart = holdRemaining;

    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* samples = io[ch];
        auto held = heldSample[ch];
        auto remaining = holdAtStart;

        for (int i = 0; i < numSamples; ++i)
        {
            if (remaining <= 0)
            {
                held = quantise (samples[i]);
                remaining = holdLength;
            }

            remaining -= 1;
            samples[i] = held;
        }

        heldSample[ch] = held;
        // Each channel counts from the same start over the same number of samples, so both store
        // the same value here.
        holdRemaining = remaining;
    }
}

void VexmoraAudioProcessor::runReverb (juce::AudioBuffer<float>& buffer, const ChainSettings& settings)
{
    reverb.setParameters (settings.reverb);

    juce::dsp::AudioBlock<float> block (buffer);
    reverb.process (juce::dsp::ProcessContextReplacing<float> (block));
}
