#pragma once

#include "engine/Parameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace vexmora
{
/** Brackets the editor's changes of the six parameters in the host's change gestures: hosts record
    Touch and Latch automation only between a parameter's begin and end. Each parameter's gesture is
    begun at most once until all are ended, and whatever is still open ends when this goes away.
    Message thread only, like every parameter change the editor makes. */
class ChangeGestures
{
public:
    explicit ChangeGestures (juce::AudioProcessorValueTreeState& parameters);
    ~ChangeGestures();

    /** Begins the gesture of parameter i (zone i) unless it is open; an index outside 0..5 or a
        parameter the state does not have is ignored. */
    void begin (int index);
    void beginAll();
    void endAll();

private:
    std::array<juce::RangedAudioParameter*, parameters::count> targets {};
    std::array<bool, parameters::count> open {};

    JUCE_DECLARE_NON_COPYABLE (ChangeGestures)
};
} // namespace vexmora
