#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

/** The images of a skin folder. */
namespace vexmora
{
/** The sixteen images a skin may hold, in the order the editor declares and loads them. */
inline const std::array<const char*, 16> skinImagePaths {
    "background.png", "patient.png", "brain.png", "patient_file_bg.png", "icons/settings.png", "icons/help.png",
    "icons/no_help.png", "tools/hammer.png", "tools/hammer_active.png", "tools/scalpel.png",
    "tools/scalpel_active.png", "buttons/save_preset.png", "buttons/open_patient_file.png", "buttons/tickbox.png",
    "buttons/tickbox_on.png", "buttons/cross.png"
};

/** The image at folder / relativePath, decoded by content; null when missing or undecodable. */
juce::Image loadSkinImage (const juce::File& skinFolder, const juce::String& relativePath);

/** Turns every pixel black while keeping its alpha, leaving a silhouette of the image's shape. */
void makeBlackSilhouette (juce::Image& image);
} // namespace vexmora
