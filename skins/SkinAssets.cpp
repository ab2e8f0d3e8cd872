/*
 * Loads a skin's picture by its relative path and turns images into black shapes, writing straight
 * into their pixel data.
 */
#include "skins/SkinAssets.h"

#include "skins/ImageDecoding.h"

namespace vexmora
{
juce::Image loadSkinImage (const juce::File& skinFolder, const juce::String& relativePath)
{
    return decodeImageFile (skinFolder.getChildFile (relativePath));
}

void makeBlackSilhouette (juce::Image& image)
{
    // BitmapData needs a valid image, so a null one is left alone.
    if (! image.isValid())
        return;

    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);

    // A pixel 0x80FF0000 becomes 0x80000000; an image without alpha turns solid black.
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            pixels.setPixelColour (x, y, juce::Colours::black.withAlpha (pixels.getPixelColour (x, y).getAlpha()));
}
} // namespace vexmora
