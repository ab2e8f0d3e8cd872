#include "engine/PluginProcessor.h"

void VexmoraAudioProcessor::prepareToPlay (double sampleRate, int)
{
    currentSampleRate = sampleRate;
}

void VexmoraAudioProcessor::processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&)
{
}
