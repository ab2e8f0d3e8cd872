/*
 * Turns an active patient name into display text: the built-in name in its one fixed spelling, any
 * other as its last path part without extension.
 */
#include "patients/PresetNames.h"

#include "engine/StateNames.h"

namespace vexmora
{
bool isDefaultPresetName (const juce::String& name)
{
    return name.equalsIgnoreCase (stateNames::defaultPreset);
}

juce::String presetFileTitle (const juce::String& name)
{
    const auto lastPart = name.substring (name.lastIndexOfChar ('/') + 1);
    const auto lastDot = lastPart.lastIndexOfChar ('.');
    // For "Ward/A.b.vxp" the dot at index 3 cuts "A.b.vxp" to "A.b".
    return lastDot > 0 ? lastPart.substring (0, lastDot) : lastPart;
}

juce::String presetDisplayNameFor (const juce::String& activePresetName)
{
    return isDefaultPresetName (activePresetName) ? juce::String (stateNames::defaultPreset) : presetFileTitle (activePresetName);
}
} // namespace vexmora
