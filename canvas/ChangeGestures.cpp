/*
 * Looks each parameter up once and keeps an open flag for each, so begins and ends reach the host
 * in pairs however often callers repeat them.
 */
#include "canvas/ChangeGestures.h"

namespace vexmora
{
ChangeGestures::ChangeGestures (juce::AudioProcessorValueTreeState& parameters)
{
    for (size_t i = 0; i < targets.size(); ++i)
        targets[i] = parameters.getParameter (parameters::ids[i]);
}

ChangeGestures::~ChangeGestures()
{
    endAll();
}

void ChangeGestures::begin (int index)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (! juce::isPositiveAndBelow (index, parameters::count))
        return;

    const auto i = (size_t) index;
    // A missing parameter never gets its flag set, so endAll() can use the pointer unchecked.
    if (open[i] || targets[i] == nullptr)
        return;

    open[i] = true;
    targets[i]->beginChangeGesture();
}

void ChangeGestures::beginAll()
{
    for (int index = 0; index < parameters::count; ++index)
        begin (index);
}

void ChangeGestures::endAll()
{
    JUCE_ASSERT_MESSAGE_THREAD

    for (size_t i = 0; i < targets.size(); ++i)
    {
        if (! open[i])
            continue;

        // Cleared before the call, so a listener re-entering endAll() cannot end this gesture
        // twice.
        open[i] = false;
        targets[i]->endChangeGesture();
    }
}
} // namespace vexmora
