/*
 * Builds a throwaway home folder for the fuzz targets and runs patient files through a real
 * processor and editor inside it. prepareSandbox must come first, because the other paths derive
 * from the folder it stores. Each input then overwrites the same file, while processor and editor
 * are built anew.
 */
#include "FuzzSupport.h"

#include "canvas/PluginEditor.h"
#include "engine/PluginProcessor.h"
#include "skins/SkinLocations.h"
#include "tests/support/EditorStateProbe.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fuzzing
{
namespace
{
juce::File sandboxFolder;
const juce::String smallSkinName { "fuzz" };

void writePng (const juce::File& file, const juce::Image& image)
{
    file.getParentDirectory().createDirectory();
    // FileOutputStream appends to an existing file, so without this the old image would stay in
    // front and still be the one decoded.
    file.deleteFile();

    juce::FileOutputStream stream (file);
    juce::PNGImageFormat().writeImageToStream (image, stream);
}
} // namespace

void prepareSandbox()
{
    // HOME must be set before JUCE is asked for any special location.
    char folderTemplate[] = "/tmp/vexmora-fuzz-XXXXXX";
    if (mkdtemp (folderTemplate) == nullptr)
        std::abort();

    // Static because the exit handler captures nothing and runs after this function has returned.
    static const std::string sandboxPath (folderTemplate);
    std::atexit ([] { std::filesystem::remove_all (sandboxPath); });

    setenv ("HOME", folderTemplate, 1);
    unsetenv ("XDG_CONFIG_HOME");

    // Never destroyed: libFuzzer ends with exit(), after JUCE's own statics are already gone.
    static auto* initialiser = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (initialiser);

    // Named by the selection file, so this skin wins over any shipped default found beside the target.
    sandboxFolder = juce::File (folderTemplate);
    const auto applicationData = sandboxFolder.getChildFile (".config");
    writeSmallSkin (selectedSkinFolder());
    vexmora::writeSelection (applicationData, smallSkinName);
}

juce::File sandbox()
{
    return sandboxFolder;
}

juce::File selectedSkinFolder()
{
    return vexmora::getUserSkinsFolder (sandboxFolder.getChildFile (".config")).getChildFile (smallSkinName);
}

void writeSmallSkin (const juce::File& folder, int brainWidth, int brainHeight)
{
    juce::Image background (juce::Image::ARGB, 96, 54, true);
    background.clear (background.getBounds(), juce::Colours::white);
    writePng (folder.getChildFile ("background.png"), background);

    juce::Image brain (juce::Image::ARGB, brainWidth, brainHeight, true);
    {
        juce::Graphics g (brain);
        g.setColour (juce::Colour (0xFFE0A0A0));
        g.fillEllipse (0.0f, 0.0f, (float) brainWidth, (float) brainHeight);
    }
    writePng (folder.getChildFile ("brain.png"), brain);
}

void writeBytes (const juce::File& file, const uint8_t* data, size_t size)
{
    file.getParentDirectory().createDirectory();
    // For a size of 0 JUCE deletes the file, so an empty input leaves none behind.
    file.replaceWithData (data, size);
}

void loadPatientIntoEditor (const uint8_t* data, size_t size)
{
    // The file name without its extension must match the name given to loadPreset below.
    writeBytes (sandbox().getChildFile (".config/Vexmora/presets/fuzzed.vxp"), data, size);

    VexmoraAudioProcessor processor;
    // Declared after the processor, so the editor that refers to it is destroyed first.
    VexmoraAudioProcessorEditor editor (processor);
    EditorStateProbe::loadPreset (editor, "fuzzed");
    EditorStateProbe::timerCallback (editor);
    EditorStateProbe::rebuildDamagedBrainCache (editor);

    // The saved bytes are discarded: only a crash or sanitizer report while saving would count.
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
}
} // namespace fuzzing
