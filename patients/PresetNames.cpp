#include "patients/PresetNames.h"

namespace vexmora
{
bool isDefaultPresetName (const juce::String& name)
{
    return name.equalsIgnoreCase ("Default");
}

juce::String presetDisplayNameFor (const juce::String& activePresetName)
{
    if (isDefaultPresetName (activePresetName))
        return "Default";

    const auto lastSeparator = juce::jmax (activePresetName.lastIndexOfChar ('/'), activePresetName.lastIndexOfChar ('\\'));
    const auto lastComponent = activePresetName.substring (lastSeparator + 1);
    const auto lastDot = lastComponent.lastIndexOfChar ('.');
    return lastDot >= 0 ? lastComponent.substring (0, lastDot) : lastComponent;
}
} // namespace vexmora
