#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <cstdlib>

/** Helpers shared by the skin tests: a throw-away HOME and working directory, and small skin folders. */
namespace skintest
{
/** Points HOME and the working directory at a fresh temporary folder for the fixture's lifetime. */
class ScopedTemporaryHome
{
public:
    ScopedTemporaryHome()
    {
        root.createDirectory();

        if (const char* home = std::getenv ("HOME"))
            previousHome = home;

        previousWorkingDirectory = juce::File::getCurrentWorkingDirectory();
        home().createDirectory();
        workingDirectory().createDirectory();
        setenv ("HOME", home().getFullPathName().toRawUTF8(), 1);
        workingDirectory().setAsCurrentWorkingDirectory();
    }

    ~ScopedTemporaryHome()
    {
        previousWorkingDirectory.setAsCurrentWorkingDirectory();

        if (previousHome.isNotEmpty())
            setenv ("HOME", previousHome.toRawUTF8(), 1);
        else
            unsetenv ("HOME");

        root.deleteRecursively();
    }

    juce::File home() const { return root.getChildFile ("home"); }
    juce::File applicationData() const { return home().getChildFile (".config"); }
    juce::File userSkins() const { return applicationData().getChildFile ("Vexmora/skins"); }
    juce::File workingDirectory() const { return root.getChildFile ("work"); }
    juce::File workingDirectorySkins() const { return workingDirectory().getChildFile ("files/skins"); }

    const juce::File root = juce::File::createTempFile ("vexmora-skin-test");

private:
    juce::String previousHome;
    juce::File previousWorkingDirectory;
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
