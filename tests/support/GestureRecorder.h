#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <mutex>
#include <string>

/** Writes down, per parameter, what a host hears of its changes: "[" when a change gesture begins,
    "]" when it ends, one "v" for each run of value changes, and the notes a test makes between its
    steps (only on parameters that have heard something). A stroke a host can record in Touch mode
    reads "[v]"; a change made without a gesture reads "v". */
class GestureRecorder : private juce::AudioProcessorParameter::Listener
{
public:
    explicit GestureRecorder (const juce::Array<juce::AudioProcessorParameter*>& parametersToWatch)
        : watched (parametersToWatch)
    {
        for (auto* parameter : watched)
            parameter->addListener (this);
    }

    ~GestureRecorder() override
    {
        for (auto* parameter : watched)
            parameter->removeListener (this);
    }

    /** What the parameter of this index heard. */
    std::string of (int parameterIndex) const
    {
        const std::scoped_lock lock (mutex);
        const auto found = heard.find (parameterIndex);
        return found == heard.end() ? std::string() : found->second;
    }

    void note (char mark)
    {
        const std::scoped_lock lock (mutex);
        for (auto& [index, text] : heard)
            text += mark;
    }

    void clear()
    {
        const std::scoped_lock lock (mutex);
        heard.clear();
        offMessageThread = 0;
    }

    /** How many of the events came on another thread than the message thread. */
    int eventsOffMessageThread() const
    {
        const std::scoped_lock lock (mutex);
        return offMessageThread;
    }

private:
    void parameterValueChanged (int parameterIndex, float) override
    {
        const std::scoped_lock lock (mutex);
        countThread();
        auto& text = heard[parameterIndex];
        if (text.empty() || text.back() != 'v')
            text += 'v';
    }

    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override
    {
        const std::scoped_lock lock (mutex);
        countThread();
        heard[parameterIndex] += gestureIsStarting ? '[' : ']';
    }

    void countThread()
    {
        if (! juce::MessageManager::getInstance()->isThisTheMessageThread())
            ++offMessageThread;
    }

    const juce::Array<juce::AudioProcessorParameter*> watched;
    mutable std::mutex mutex;
    std::map<int, std::string> heard;
    int offMessageThread = 0;
};
