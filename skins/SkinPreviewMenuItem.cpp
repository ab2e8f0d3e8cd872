/*
 * Paints a menu row at fixed coordinates that fit the size getIdealSize reports: highlight first,
 * then preview, name and selection mark on top.
 */
#include "skins/SkinPreviewMenuItem.h"

#include "canvas/Fonts.h"

// Passing true lets the menu trigger the item when the row is clicked, so no mouse handling is
// needed here.
SkinPreviewMenuItem::SkinPreviewMenuItem (const juce::String& name, const juce::Image& previewImage, bool current)
    : CustomComponent (true), skinName (name), preview (previewImage), isCurrentSkin (current)
{
}

SkinPreviewMenuItem::~SkinPreviewMenuItem() = default;

void SkinPreviewMenuItem::paint (juce::Graphics& g)
{
    if (isItemHighlighted())
        g.fillAll (juce::Colour (0xFF5A6E78));

    // The picture keeps its proportions: 1920 x 1080 is drawn as 112 x 63, centred in the box.
    if (preview.isValid())
        g.drawImageWithin (preview, 8, 8, 112, 72, juce::RectanglePlacement::centred);

    g.setColour (juce::Colour (0xFFFFFFFF));
    g.setFont (vexmora::makeFont ("Georgia", 18.0f, false));
    g.drawText (skinName, juce::Rectangle<int> (132, 8, 176, 34), juce::Justification::centredLeft, false);

    if (isCurrentSkin)
        g.drawText ("[selected]", juce::Rectangle<int> (230, 8, 76, 34), juce::Justification::centred, false);
}

void SkinPreviewMenuItem::getIdealSize (int& width, int& height)
{
    width = idealWidth;
    height = idealHeight;
}
