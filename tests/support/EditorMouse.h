#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A mouse event at a position of a component, with the left or the right button down. */
inline juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position, bool rightButton = false)
{
    const auto modifiers = rightButton ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier;
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), position, juce::ModifierKeys (modifiers),
             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component, now,
             position, now, 1, false };
}
