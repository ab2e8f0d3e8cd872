#include "engine/Parameters.h"

#include "engine/StateNames.h"
#include "input/NumberReading.h"

#include <algorithm>
#include <cmath>

namespace vexmora::parameters
{
namespace
{
const juce::Identifier idProperty { stateNames::parameterId };
const juce::Identifier valueProperty { stateNames::parameterValue };

bool namesParameter (const juce::ValueTree& child)
{
    const auto id = child[idProperty].toString();
    return std::any_of (ids.begin(), ids.end(), [&id] (const char* parameterId) { return id == parameterId; });
}

/** Whether the float the value tree state makes of a stored number is usable. The range check on
    the double keeps the narrowing to float defined for huge numbers. */
bool isUsableNumber (double number)
{
    return std::abs (number) <= 2.0 && isUsableValue ((float) number);
}
} // namespace

juce::NormalisableRange<float> valueRange()
{
    constexpr float step = 0.001f;

    // NormalisableRange::snapToLegalValue for an interval, written out, with the NaN case added.
    auto snap = [] (float start, float end, float value)
    {
        if (std::isnan (value))
            return defaultValue;

        value = start + step * std::floor ((value - start) / step + 0.5f);
        return (value <= start || end <= start) ? start : (value >= end ? end : value);
    };

    juce::NormalisableRange<float> range (0.0f, 1.0f, nullptr, nullptr, snap);
    range.interval = step; // the host's step count and the text's decimal places come from it
    return range;
}

juce::ValueTree withUsableValues (juce::ValueTree state)
{
    for (auto child : state)
    {
        const auto* stored = child.getPropertyPointer (valueProperty);

        if (stored != nullptr && namesParameter (child))
        {
            const auto number = readDouble (*stored);
            child.setProperty (valueProperty, isUsableNumber (number) ? number : (double) defaultValue, nullptr);
        }
    }

    return state;
}
} // namespace vexmora::parameters
