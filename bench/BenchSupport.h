#pragma once

#include "canvas/DamageModel.h"
#include "canvas/PluginEditor.h"

#include <cstdlib>

namespace bench
{
/** An opaque oval standing in for a skin's brain picture. */
inline juce::Image ovalBrain (int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::pink);
    g.fillEllipse (image.getBounds().toFloat());
    return image;
}

/** Gives the editor a brain picture, its zones' pixels and a cache to rebuild. */
inline void showBrain (VexmoraAudioProcessorEditor& editor, const juce::Image& brain)
{
    editor.brainImage = brain;
    editor.zonePixels = vexmora::buildZonePixels (editor.brainImage);
    editor.invalidateDamageRender();
}

/** HOME and the working directory in a scratch folder while it lives, so that editors see no user
    files and no skins but those a benchmark gives them. Declare it before the editors it serves. */
class ScratchHome
{
public:
    ScratchHome()
    {
        folder.createDirectory();
        if (const auto* home = std::getenv ("HOME"))
            previousHome = home;
        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        folder.setAsCurrentWorkingDirectory();
    }

    ~ScratchHome()
    {
        previousDirectory.setAsCurrentWorkingDirectory();
        setenv ("HOME", previousHome.toRawUTF8(), 1);
        folder.deleteRecursively();
    }

private:
    const juce::File folder = juce::File::createTempFile ("vexmora-bench-home");
    const juce::File previousDirectory = juce::File::getCurrentWorkingDirectory();
    juce::String previousHome;
};
} // namespace bench
