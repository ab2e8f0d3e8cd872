#pragma once

#include "EditorShellTestSupport.h"

/** Helpers shared by the skin tests: a throw-away HOME and working directory, and small skin folders. */
namespace skintest
{
/** A scratch HOME that is also the working directory, with the places the skin code looks in. */
struct ScopedTemporaryHome : editortest::ScopedScratchHome
{
    juce::File home() const { return root; }
    juce::File applicationData() const { return root.getChildFile (".config"); }
    juce::File userSkins() const { return applicationData().getChildFile ("Vexmora/skins"); }
    juce::File workingDirectory() const { return root; }
    juce::File workingDirectorySkins() const { return root.getChildFile ("files/skins"); }
};

inline juce::Image solidImage (int width, int height, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear (image.getBounds(), colour);
    return image;
}

inline void writePng (const juce::File& file, const juce::Image& image)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat().writeImageToStream (image, stream);
}

/** A skin folder holding only its background, so it counts as a skin. */
inline juce::File makeSkin (const juce::File& folder)
{
    writePng (folder.getChildFile ("background.png"), solidImage (4, 4, juce::Colours::white));
    return folder;
}
} // namespace skintest
