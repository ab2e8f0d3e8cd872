#include "HostedVexmora.h"

#include <cmath>

namespace hosted
{
juce::File bundle()
{
    // Another bundle, such as the installed package's, can be given from outside.
    const auto given = juce::SystemStats::getEnvironmentVariable ("VEXMORA_VST3_BUNDLE", {});

    if (given.isNotEmpty())
        return juce::File (given);

    // The built module lies in <bundle>/Contents/<architecture>/.
    return juce::File (VEXMORA_VST3_MODULE).getParentDirectory().getParentDirectory().getParentDirectory();
}

juce::OwnedArray<juce::PluginDescription> describeBundle()
{
    juce::OwnedArray<juce::PluginDescription> descriptions;
    juce::VST3PluginFormat format;
    format.findAllTypesForFile (descriptions, bundle().getFullPathName());
    return descriptions;
}

std::unique_ptr<juce::AudioPluginInstance> loadInstance (double sampleRate, int blockSize)
{
    auto descriptions = describeBundle();

    if (descriptions.isEmpty())
        return {};

    juce::VST3PluginFormat format;
    juce::String error;
    return format.createInstanceFromDescription (*descriptions.getFirst(), sampleRate, blockSize, error);
}

std::unique_ptr<juce::XmlElement> pluginStateOf (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock hostBlob;
    instance.getStateInformation (hostBlob);

    const auto hostState = juce::AudioProcessor::getXmlFromBinary (hostBlob.getData(), (int) hostBlob.getSize());

    if (hostState == nullptr)
        return {};

    const auto* component = hostState->getChildByName ("IComponent");
    juce::MemoryBlock componentState;

    if (component == nullptr || ! componentState.fromBase64Encoding (component->getAllSubText()))
        return {};

    // The component state is the processor's own blob, followed by the VST3 client's private data.
    const auto start = componentState.toString().indexOf ("VC2!");

    if (start < 0)
        return {};

    return juce::AudioProcessor::getXmlFromBinary (static_cast<const char*> (componentState.getData()) + start,
                                                   (int) componentState.getSize() - start);
}

juce::String vst3ParameterIdFor (const juce::String& processorParameterId)
{
    // JUCE's VST3 client hashes the ID and keeps it positive for hosts that reject negative IDs.
    return juce::String ((juce::uint32) processorParameterId.hashCode() & 0x7fffffffu);
}

int countUncleanSamples (const juce::AudioBuffer<float>& buffer, int numChannels, int numSamples)
{
    int unclean = 0;

    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numSamples; ++i)
        {
            const auto kind = std::fpclassify (buffer.getSample (channel, i));
            unclean += (kind == FP_NAN || kind == FP_INFINITE || kind == FP_SUBNORMAL) ? 1 : 0;
        }

    return unclean;
}

static float noiseAt (juce::int64 index, int channel)
{
    // A stateless hash, so that any block of the signal can be made again from its position.
    auto h = (juce::uint64) index * 0x9E3779B97F4A7C15ull + (juce::uint64) channel * 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
    h *= 0x94D049BB133111EBull;
    h ^= h >> 29;
    return (float) (h >> 40) / (float) (1 << 24) * 2.0f - 1.0f;
}

void fillWithTestSignal (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples, double sampleRate, juce::int64 start)
{
    // Tones plus noise: nothing a delay or a repeat does to it can look like a plain gain.
    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numSamples; ++i)
        {
            const auto t = (double) (start + i) / sampleRate;
            const auto tone = 0.3 * std::sin (juce::MathConstants<double>::twoPi * (220.0 + 110.0 * channel) * t);
            buffer.setSample (channel, i, (float) tone + 0.1f * noiseAt (start + i, channel));
        }
}
} // namespace hosted
