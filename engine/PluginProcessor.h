#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include "engine/Parameters.h"

namespace vexmora::engine
{
struct ChainSettings;
struct ChainParameters;
struct Quantiser;
}

/** The one audio processor of Vexmora: six parameters, the state tree and the signal chain. */
class VexmoraAudioProcessor : public juce::AudioProcessor
{
public:
    VexmoraAudioProcessor();
    ~VexmoraAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** The six parameters, in host order. */
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    /** Sets every parameter to 0 and tells the host, always from the message thread: at once when
        called there, else when the editor is on the screen (deliverPendingZeroReset), unless a
        state is restored first. JUCE's VST3 client keeps a value told from another thread (a host
        may create the editor on a thread the client does not count as its message thread yet)
        until the next processed block, and only then hands it to the host, over whatever the host
        restored meanwhile. */
    void resetParametersToZero();

    /** Runs the reset asked for off the message thread, if it still waits. Called by the editor on
        the message thread once it is on the screen: until a host attaches the view to its own run
        loop, JUCE's Linux VST3 client runs the message thread on a thread of its own, and a host
        told of changes from there may fail (Ardour crashes writing the automation of a touched
        parameter from a thread it does not know). */
    void deliverPendingZeroReset();

    juce::AudioProcessorValueTreeState valueTreeState;

private:
    friend struct EngineStateProbe;

    struct RepeatReadPoint
    {
        int first = 0;
        int second = 0;
        float fraction = 0.0f;
        float fadeGain = 1.0f;
        float mix = 0.0f;
    };

    std::atomic<float>* rawParameterValue (vexmora::parameters::Index parameter);
    vexmora::engine::ChainParameters readParameters() const;
    void followTransport (const juce::Optional<juce::AudioPlayHead::PositionInfo>& position);
    void resetProcessingState();
    void resetForTransportStart();
    void clearDelayLines();
    void processSamples (juce::AudioBuffer<float>& buffer, int numChannels, const vexmora::engine::ChainSettings& settings);
    RepeatReadPoint repeatBeforeChannels (const vexmora::engine::ChainSettings& settings);
    float repeatOutput (int channel, const float* line, float preRepeat, const RepeatReadPoint& readPoint);
    void repeatAfterChannels (const vexmora::engine::ChainSettings& settings);
    void captureSlice (int slice, int window, int fadeCap);
    void crush (float* const* io, int numChannels, int numSamples, int holdLength, const vexmora::engine::Quantiser& quantise);
    void runReverb (juce::AudioBuffer<float>& buffer, const vexmora::engine::ChainSettings& settings);

    juce::dsp::Reverb reverb;

    juce::AudioBuffer<float> echoBuffer;
    juce::AudioBuffer<float> repeatBuffer;
    juce::AudioBuffer<float> vibratoBuffer;

    int echoWritePos = 0;
    int repeatWritePos = 0;
    int vibratoWritePos = 0;

    float repeatReadPos = 0.0f;
    int repeatStart = 0;
    int repeatWindowLength = 0;
    int repeatSliceLength = 0;
    int repeatRecorded = 0;
    float repeatMix = 0.0f;
    float repeatLast[2] {};
    float repeatFadeFrom[2] {};
    int fadeLength = 0;
    int fadeRemaining = 0;
    bool repeatActive = false;
    bool wasPlaying = false;
    // The last position the play head gave: JUCE's LV2 wrapper has one only in the blocks where
    // the host sent it, which hosts do when it changes, so the tempo must outlast its block.
    juce::Optional<juce::AudioPlayHead::PositionInfo> lastPosition;

    float lfoPhase = 0.0f;
    float heldSample[2] {};
    int holdRemaining = 0;

    double currentSampleRate = 44100.0;

    // Cached once so that each block reads the atomics without a lookup by name.
    std::atomic<float>* personalityValue = rawParameterValue (vexmora::parameters::personality);
    std::atomic<float>* emotionValue = rawParameterValue (vexmora::parameters::emotion);
    std::atomic<float>* comprehensionValue = rawParameterValue (vexmora::parameters::comprehension);
    std::atomic<float>* spaceValue = rawParameterValue (vexmora::parameters::space);
    std::atomic<float>* memoryValue = rawParameterValue (vexmora::parameters::memory);
    std::atomic<float>* timeValue = rawParameterValue (vexmora::parameters::time);

    /** A reset asked for off the message thread, waiting for it. */
    std::atomic<bool> zeroResetPending { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VexmoraAudioProcessor)
};
