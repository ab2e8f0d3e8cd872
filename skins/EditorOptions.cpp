/*
 * Draws the editor's options panel and runs its skin menu. Drawing takes coordinates in a fixed
 * design space and maps them through a DesignSpace made from the editor's current size, so
 * positions, fonts and line widths scale together. The menu numbers its items from one listing of
 * the skin folders and opens asynchronously. The answer comes back later with that same list, and
 * either loads a skin and passes on its name or opens the skins folder.
 */
#include "canvas/PluginEditor.h"

#include "canvas/DesignSpace.h"
#include "canvas/FaceLayout.h"
#include "canvas/Fonts.h"
#include "skins/SkinAssets.h"
#include "skins/SkinLocations.h"
#include "skins/SkinPreviewMenuItem.h"

namespace
{
constexpr int openSkinsFolderItemId = 1000;
const juce::Colour panelTextColour { 0xFF20272B };

void drawOutlinedBox (juce::Graphics& g, juce::Rectangle<float> box, float cornerSize, juce::Colour fill, float outline)
{
    g.setColour (fill);
    g.fillRoundedRectangle (box, cornerSize);
    g.setColour (juce::Colours::black);
    g.drawRoundedRectangle (box, cornerSize, outline);
}

void drawSkinBox (juce::Graphics& g, const DesignSpace& space, const juce::String& skinName)
{
    const auto s = space.scale;
    // The outline scales with the editor but never drops below 1: at a scale of 0.25, 2.0 * 0.25
    // gives 0.5 and jmax raises it to 1.
    drawOutlinedBox (g, space.toEditor (vexmora::face::skinBox), 5.0f * s, juce::Colour (0xFFC7D8E4), juce::jmax (2.0f * s, 1.0f));

    g.setColour (juce::Colours::black);
    g.setFont (vexmora::makeFont ("Georgia", 20.0f * s, false));
    g.drawText ("Skin: " + skinName, space.truncated (65.0f, 263.0f, 340.0f, 32.0f), juce::Justification::left, false);

    juce::Path dropDownMark;
    dropDownMark.startNewSubPath (space.toEditor (390.0f, 271.0f));
    dropDownMark.lineTo (space.toEditor (405.0f, 271.0f));
    dropDownMark.lineTo (space.toEditor (397.5f, 282.0f));
    g.strokePath (dropDownMark, juce::PathStrokeType (2.5f * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace

void VexmoraAudioProcessorEditor::drawOptionsPanel (juce::Graphics& g)
{
    const auto space = DesignSpace::forEditorSize (getWidth(), getHeight());
    const auto s = space.scale;

    drawOutlinedBox (g, space.toEditor (vexmora::face::optionsPanel), 8.0f * s, juce::Colour (0xFFA9A9A9), juce::jmax (3.0f * s, 1.0f));

    g.setColour (panelTextColour);
    g.setFont (vexmora::makeFont ("Georgia", 30.0f * s, true));
    g.drawText ("Options", space.truncated (50.0f, 120.0f, 350.0f, 42.0f), juce::Justification::centred, false);

    g.setFont (vexmora::makeFont ("Georgia", 20.0f * s, false));
    g.drawText ("Show percentage on hover", space.truncated (75.0f, 205.0f, 260.0f, 32.0f), juce::Justification::left, false);
    g.drawText (showPercentage ? "ON" : "OFF", space.truncated (350.0f, 205.0f, 70.0f, 32.0f), juce::Justification::centred, false);

    prepareFace (g);
    face.draw (g, showPercentage ? vexmora::FacePicture::tickboxOn : vexmora::FacePicture::tickbox,
               showPercentage ? tickboxOnImage : tickboxImage, space.rounded (vexmora::face::percentageTickbox));
    face.draw (g, vexmora::FacePicture::optionsCross, crossImage, space.rounded (vexmora::face::optionsCross));

    drawSkinBox (g, space, skinName);
}

// Item ids are the list index plus one, because a popup menu reports 0 when it is dismissed.
// onSkinMenuResult undoes the offset, so both must change together.
juce::PopupMenu VexmoraAudioProcessorEditor::buildSkinMenu (const juce::Array<juce::File>& skinFolders) const
{
    juce::PopupMenu menu;

    for (int i = 0; i < skinFolders.size(); ++i)
    {
        const auto& folder = skinFolders.getReference (i);
        const auto name = folder.getFileName();
        // Read again for each folder whenever the menu is built; a missing or undecodable preview
        // gives a null image, and the item falls back to plain text.
        const auto preview = vexmora::loadSkinImage (folder, "preview.png");
        // Files compare by full path, so a folder of the same name elsewhere is not ticked.
        const auto isCurrent = folder == skinFolder;

        if (preview.isValid())
            menu.addCustomItem (i + 1, std::make_unique<SkinPreviewMenuItem> (name, preview, isCurrent), nullptr, name);
        else
            menu.addItem (i + 1, name, true, isCurrent);
    }

    menu.addSeparator();
    menu.addItem (openSkinsFolderItemId, "Open skins folder", true, false);
    return menu;
}

void VexmoraAudioProcessorEditor::showSkinMenu()
{
    const auto skinFolders = vexmora::listSkinFolders();
    const auto skinBox = DesignSpace::forEditorSize (getWidth(), getHeight()).rounded (vexmora::face::skinBox);

    // The target area has to be in screen coordinates, hence localAreaToGlobal, even though the
    // menu is shown inside the editor as its parent.
    const auto options = juce::PopupMenu::Options()
                             .withTargetScreenArea (localAreaToGlobal (skinBox))
                             .withParentComponent (this)
                             .withMinimumWidth (300)
                             .withMaximumNumColumns (1)
                             .withPreferredPopupDirection (juce::PopupMenu::Options::PopupDirection::downwards);

    // The menu can outlive the editor (the host may close it meanwhile).
    buildSkinMenu (skinFolders).showMenuAsync (options, [safeThis = juce::Component::SafePointer (this), skinFolders] (int result)
                                               {
                                                   // SafePointer turns null once the editor is deleted.
                                                   // The list is captured by value, so the result still
                                                   // fits what the menu showed even if folders changed
                                                   // on disk meanwhile.
                                                   if (safeThis != nullptr)
                                                       safeThis->onSkinMenuResult (result, skinFolders);
                                               });
}

void VexmoraAudioProcessorEditor::onSkinMenuResult (int result, const juce::Array<juce::File>& skinFolders)
{
    const auto applicationData = vexmora::SkinPlaces::ofRunningProgram().applicationDataFolder;

    // With three skins, result 3 gives index 2, the last one. A dismissed menu gives 0 and so
    // index -1, which fails here and matches no other branch, so nothing happens.
    if (juce::isPositiveAndBelow (result - 1, skinFolders.size()))
    {
        const auto& chosen = skinFolders.getReference (result - 1);
        loadSkin (chosen);
        vexmora::writeSelection (applicationData, chosen.getFileName());
    }
    else if (result == openSkinsFolderItemId)
    {
        vexmora::openUserSkinsFolder (applicationData, revealFolder);
    }
}
