#pragma once

#include <juce_core/juce_core.h>

namespace vexmora
{
/** True for the built-in patient "Default", in any letter case. */
bool isDefaultPresetName (const juce::String& name);

/** What the name box shows for an active patient name: "Default", or the name's last path
    component without its extension (from the last dot, when that dot is inside that component). */
juce::String presetDisplayNameFor (const juce::String& activePresetName);
} // namespace vexmora
