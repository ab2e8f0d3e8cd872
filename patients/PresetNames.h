#pragma once

#include <juce_core/juce_core.h>

namespace vexmora
{
/** True for the built-in patient "Default", in any letter case. */
bool isDefaultPresetName (const juce::String& name);

/** A patient name's last "/"-separated part without its extension: the text from the last dot
    onwards is dropped unless that dot starts the part (as File::getFileNameWithoutExtension does). */
juce::String presetFileTitle (const juce::String& name);

/** What the name box shows for an active patient name: "Default" for the built-in patient,
    otherwise the name's file title. */
juce::String presetDisplayNameFor (const juce::String& activePresetName);
} // namespace vexmora
