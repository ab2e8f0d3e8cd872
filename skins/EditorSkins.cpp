/*
 * Loads a skin folder into the editor and keeps the editor in step with the skin named in the
 * processor's state. That name helps choose the startup folder and is compared later to notice
 * changes. loadSkin writes the loaded folder's name back to the state, replaces pictures, colours
 * and texts, and derives the tool outlines and zone pixels from the new pictures.
 */
#include "canvas/PluginEditor.h"

#include "canvas/DamageModel.h"
#include "engine/StateNames.h"
#include "skins/SkinAssets.h"
#include "skins/SkinIni.h"
#include "skins/SkinLocations.h"

// loadSkin pairs this table with skinImagePaths by index, so both must keep the same order: index
// 7 is hammerImage here and "tools/hammer.png" there.
const std::array<juce::Image VexmoraAudioProcessorEditor::*, 16> VexmoraAudioProcessorEditor::skinPictures {
    &VexmoraAudioProcessorEditor::backgroundImage, &VexmoraAudioProcessorEditor::patientImage,
    &VexmoraAudioProcessorEditor::brainImage, &VexmoraAudioProcessorEditor::patientFileBackgroundImage,
    &VexmoraAudioProcessorEditor::settingsIcon, &VexmoraAudioProcessorEditor::helpIcon,
    &VexmoraAudioProcessorEditor::noHelpIcon, &VexmoraAudioProcessorEditor::hammerImage,
    &VexmoraAudioProcessorEditor::hammerActiveImage, &VexmoraAudioProcessorEditor::scalpelImage,
    &VexmoraAudioProcessorEditor::scalpelActiveImage, &VexmoraAudioProcessorEditor::savePresetImage,
    &VexmoraAudioProcessorEditor::openPatientFileImage, &VexmoraAudioProcessorEditor::tickboxImage,
    &VexmoraAudioProcessorEditor::tickboxOnImage, &VexmoraAudioProcessorEditor::crossImage
};

juce::File VexmoraAudioProcessorEditor::chooseStartupSkin()
{
    return vexmora::chooseStartupSkinFolder (vexmora::SkinPlaces::ofRunningProgram(),
                                             vexmora::activeSkinOf (processorRef.valueTreeState.state));
}

void VexmoraAudioProcessorEditor::followActiveSkin()
{
    const auto current = vexmora::activeSkinOf (processorRef.valueTreeState.state);

    // Case is ignored because loadSkin writes the folder's own spelling into the state, which may
    // differ from the name seen here.
    if (current.equalsIgnoreCase (lastSeenActiveSkin))
        return;

    const auto folder = vexmora::findSkinFolderByName (current);

    if (folder != juce::File())
        loadSkin (folder);

    // Remembered even when no folder matches, so a missing skin is not searched for on every tick.
    lastSeenActiveSkin = current;
}

void VexmoraAudioProcessorEditor::loadSkin (const juce::File& folder)
{
    // Refused before anything is assigned, so the current skin stays whole.
    if (! vexmora::isSkinFolder (folder))
        return;

    skinFolder = folder;
    skinName = folder.getFileName();

    auto& state = processorRef.valueTreeState.state;
    if (state.isValid())
        state.setProperty (vexmora::stateNames::activeSkin, skinName, nullptr);

    // A missing picture becomes a null image, so none is left over from the previous skin.
    for (size_t i = 0; i < skinPictures.size(); ++i)
        this->*skinPictures[i] = vexmora::loadSkinImage (folder, vexmora::skinImagePaths[i]);

    vexmora::makeBlackSilhouette (helpIcon);
    toolOutlines = { vexmora::outlineOf (hammerActiveImage), vexmora::outlineOf (scalpelActiveImage) };

    const auto settings = vexmora::readSkinSettingsFromText (vexmora::loadSkinIniText (folder));
    backgroundColour = settings.backgroundColour;
    // An opaque editor spares the window from painting what lies beneath it.
    setOpaque (backgroundColour.isOpaque());
    bloodColour = settings.bloodColour;
    patientFileTextColour = settings.patientFileTextColour;
    patientFileTitle = settings.patientFileTitle;
    zoneNames = settings.zoneNames;

    // Built from the new brainImage, so it must follow the picture loop.
    zonePixels = vexmora::buildZonePixels (brainImage);

    invalidateDamageRender();
}
