#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <cstdint>

/** Shared set-up of the fuzz targets: a scratch HOME holding a small selected skin, and a
    message manager for the editor. Everything here runs once, from LLVMFuzzerInitialize. */
namespace fuzzing
{
/** Points HOME at a fresh temporary folder (made before JUCE reads HOME), installs a small skin in
    its user skins folder, selects it, and starts JUCE's GUI side. */
void prepareSandbox();

/** The scratch folder made by prepareSandbox. */
juce::File sandbox();

/** The folder of the skin prepareSandbox selects. */
juce::File selectedSkinFolder();

/** Writes a skin folder with a plain background and a brain whose opaque pixels form an oval. */
void writeSmallSkin (const juce::File& folder, int brainWidth = 120, int brainHeight = 100);

/** Replaces a file's content with the given bytes, creating missing parent folders. */
void writeBytes (const juce::File& file, const uint8_t* data, size_t size);

/** The bytes as a patient file in the user presets folder, chosen with loadPreset in a new editor
    on the selected skin, followed on its timer, the damaged brain drawn and the state saved. */
void loadPatientIntoEditor (const uint8_t* data, size_t size);
} // namespace fuzzing
