/*
 * Builds and reads the processor's state blob, checks a fresh state, and generates and inspects
 * test audio. The blob functions mirror each other: one writes an eight-byte header before the XML
 * text, the other checks that header before parsing. The signal depends only on sample index,
 * channel and rate, so callers keep the position themselves.
 */
#include "HostedCommon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace hosted
{
void expectFreshProcessorState (const juce::XmlElement& state)
{
    EXPECT_EQ (state.getTagName(), "PARAMETERS");
    EXPECT_EQ (state.getNumChildElements(), 6);
    EXPECT_FALSE (state.hasAttribute ("activeSkin"));
    EXPECT_FALSE (state.hasAttribute ("activePreset"));

    for (const auto* id : parameterIds)
    {
        const auto* param = state.getChildByAttribute ("id", id);
        ASSERT_NE (param, nullptr) << id;
        EXPECT_EQ (param->getTagName(), "PARAM");
        // The default of -1 makes a missing value attribute fail instead of passing as 0.
        EXPECT_EQ (param->getDoubleAttribute ("value", -1.0), 0.0) << id;
    }
}

// The blob's first four bytes, "VC2!", read as a little-endian number.
constexpr juce::uint32 blobMagic = 0x21324356;

juce::MemoryBlock processorBlobOf (const juce::XmlElement& xml)
{
    const auto text = xml.toString (juce::XmlElement::TextFormat().singleLine());
    const auto length = (juce::uint32) text.getNumBytesAsUTF8();
    juce::MemoryOutputStream blob;
    blob.writeInt ((int) blobMagic);
    blob.writeInt ((int) length);
    // The length leaves out the terminating zero, which the extra byte writes: 100 bytes of text
    // give a blob of 109.
    blob.write (text.toRawUTF8(), length + 1);
    return blob.getMemoryBlock();
}

juce::MemoryBlock processorBlobOf (const juce::String& xmlText)
{
    const auto xml = juce::parseXML (xmlText);
    return xml != nullptr ? processorBlobOf (*xml) : juce::MemoryBlock();
}

std::unique_ptr<juce::XmlElement> xmlOfProcessorBlob (const void* data, size_t size)
{
    // The size is tested first, so the header reads below stay inside the data.
    if (size <= 8 || juce::ByteOrder::littleEndianInt (data) != blobMagic)
        return {};

    const auto* bytes = static_cast<const char*> (data);
    // A stored length above the int range turns negative here and is rejected below.
    const auto length = (int) juce::ByteOrder::littleEndianInt (bytes + 4);

    if (length <= 0)
        return {};

    // The smaller length wins, so a header claiming 500 bytes in a 108-byte blob reads only the
    // 100 present.
    return juce::parseXML (juce::String::fromUTF8 (bytes + 8, std::min (length, (int) size - 8)));
}

int countUncleanSamples (const juce::AudioBuffer<float>& buffer, int numChannels, int numSamples)
{
    int unclean = 0;

    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numSamples; ++i)
        {
            // Zero has its own class, FP_ZERO, so silence counts as clean.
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
    // The top 24 bits fit a float exactly and give a value from -1 up to, but not including, 1;
    // 2^23 gives 0.
    return (float) (h >> 40) / (float) (1 << 24) * 2.0f - 1.0f;
}

void fillWithTestSignal (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples, double sampleRate, juce::int64 start)
{
    // Tones plus noise: nothing a delay or a repeat does to it can look like a plain gain.
    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numSamples; ++i)
        {
            // Time comes from the absolute index, so the tone's phase carries on across blocks.
            const auto t = (double) (start + i) / sampleRate;
            const auto tone = 0.3 * std::sin (juce::MathConstants<double>::twoPi * (220.0 + 110.0 * channel) * t);
            buffer.setSample (channel, i, (float) tone + 0.1f * noiseAt (start + i, channel));
        }
}
} // namespace hosted
