/*
 * Converts between design units and editor pixels with one scale for both axes, so the canvas
 * keeps its shape and spare space is split evenly around it.
 */
#include "canvas/DesignSpace.h"

DesignSpace DesignSpace::forEditorSize (int editorWidth, int editorHeight)
{
    DesignSpace space;
    // The tighter axis decides: a 768 x 864 editor gets scale 0.5, offsetX 0 and offsetY (864 -
    // 432) / 2 = 216.
    space.scale = juce::jmin ((float) editorWidth / width, (float) editorHeight / height);
    space.offsetX = (editorWidth - juce::roundToInt (width * space.scale)) / 2;
    space.offsetY = (editorHeight - juce::roundToInt (height * space.scale)) / 2;
    return space;
}

juce::Point<float> DesignSpace::toDesign (juce::Point<float> editorPoint) const
{
    return { (editorPoint.x - (float) offsetX) / scale, (editorPoint.y - (float) offsetY) / scale };
}

juce::Point<float> DesignSpace::toEditor (float designX, float designY) const
{
    return { designX * scale + (float) offsetX, designY * scale + (float) offsetY };
}

juce::Rectangle<float> DesignSpace::toEditor (float x, float y, float w, float h) const
{
    return { x * scale + (float) offsetX, y * scale + (float) offsetY, w * scale, h * scale };
}

juce::Rectangle<int> DesignSpace::rounded (float x, float y, float w, float h) const
{
    return { offsetX + juce::roundToInt (x * scale), offsetY + juce::roundToInt (y * scale),
             juce::roundToInt (w * scale), juce::roundToInt (h * scale) };
}

// At scale 0.5 a width of 7 becomes 3.5 and so 3 here, but 4 in rounded, so the two are not
// interchangeable.
juce::Rectangle<int> DesignSpace::truncated (float x, float y, float w, float h) const
{
    return { (int) (x * scale + (float) offsetX), (int) (y * scale + (float) offsetY),
             (int) (w * scale), (int) (h * scale) };
}
