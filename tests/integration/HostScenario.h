#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

/** Scripted sessions that every format's host plays through the plug-in in the same way, so that
    their outputs can be compared sample for sample: the same parameter values, input and transport,
    changed at the same block boundaries. */
namespace scenario
{
/** The six parameter values, in the plug-in's order. */
using Values = std::array<float, 6>;

/** Blocks of one size with one set of values and one transport state. */
struct Segment
{
    int numBlocks;
    int blockSize;
    Values values;
    std::optional<double> bpm; // none: the host reports a position without a tempo
    bool playing;
};

/** A fresh instance at one rate and largest block size, then its segments in order. */
struct Scenario
{
    std::string name;
    double sampleRate;
    int maxBlockSize;
    std::vector<Segment> segments;
};

/** Every scenario the hosts play. */
const std::vector<Scenario>& all();

/** A host's side of a scenario. */
struct Host
{
    virtual ~Host() = default;
    virtual void setValues (const Values& values) = 0;
    virtual void setTransport (std::optional<double> bpm, bool playing) = 0;
    virtual void process (juce::AudioBuffer<float>& block) = 0;
};

/** What a host made of a scenario. */
struct Played
{
    std::vector<float> output; // stereo, interleaved
    float largestChange = 0.0f; // largest difference between an output and its input sample
    int uncleanSamples = 0;
};

/** Plays a scenario through a host: values and transport at each segment's start, then its blocks
    of the hosted test signal. */
Played play (const Scenario& scenario, Host& host);

/** Where the hosts leave their outputs for the comparison. */
juce::File outputFolder();

/** Writes a host's output as raw 32-bit floats to <scenario>.<host>.f32 in the output folder. */
bool writeOutput (const Scenario& scenario, const std::string& hostName, const Played& played);
} // namespace scenario
