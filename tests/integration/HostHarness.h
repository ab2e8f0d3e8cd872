#pragma once

#include "HostScenario.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

/** What the host behaviours need of a format's host, so that one table of them (HostBehaviours.cpp)
    runs against the VST3 host and the LV2 host alike. */
namespace harness
{
/** One loaded and prepared instance, driven as a host of its format drives it. */
class HostedInstance : public scenario::Host
{
public:
    /** Sets one of the six parameters as the host's automation does; the plug-in gets it with the next block. */
    virtual void setParameter (size_t index, float value) = 0;

    /** Bypasses the plug-in by the format's own means: its bypass parameter, or its enabled port. */
    virtual void setBypassed (bool bypassed) = 0;

    /** What the host keeps of the instance in its project. */
    virtual juce::MemoryBlock save() = 0;

    /** Restores what save() gave, or a damaged project. */
    virtual void restore (const juce::MemoryBlock& project) = 0;

    /** The processor's own state XML in what save() gives now, or null. */
    virtual std::unique_ptr<juce::XmlElement> processorState() = 0;

    /** The six values as the host knows them after the last block. */
    virtual std::array<float, 6> valuesTheHostKnows() = 0;

    /** The latency the plug-in reports, in samples. */
    virtual double latencySamples() = 0;

    void setValues (const scenario::Values& values) override
    {
        for (size_t i = 0; i < values.size(); ++i)
            setParameter (i, values[i]);
    }
};

/** A format's host. */
class Format
{
public:
    virtual ~Format() = default;

    /** A fresh instance prepared for this rate and largest block size, or null when it cannot be loaded. */
    virtual std::unique_ptr<HostedInstance> load (double sampleRate, int maxBlockSize) = 0;

    /** A project whose processor state is these bytes, as a host hands over a damaged one. */
    virtual juce::MemoryBlock projectWithProcessorState (const juce::MemoryBlock& processorBlob) = 0;

    /** The plug-in's shared library, which the host has loaded. */
    virtual juce::File moduleFile() = 0;
};

/** Registers each behaviour of the table as a test of this suite, run against the format. */
void registerHostBehaviours (const char* suite, std::function<std::unique_ptr<Format>()> makeFormat);
} // namespace harness
