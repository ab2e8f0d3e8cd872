// Makes the patients shipped in files/presets with the product's own editor, tools and saving:
//   MakeShippedPatients <default skin folder> <presets folder>

#include "canvas/DamageModel.h"
#include "canvas/PluginEditor.h"
#include "canvas/ToolRules.h"
#include "engine/Parameters.h"
#include "engine/PluginProcessor.h"
#include "tests/support/EditorStateProbe.h"

#include <cstdlib>
#include <iostream>

namespace
{
struct Damage
{
    int zone;
    int hammerBlows;
    int scalpelCuts;
};

struct Patient
{
    const char* name;
    std::vector<Damage> damage;
};

/** Each patient leans on one effect and seasons it with another. */
const std::vector<Patient> patients {
    { "Concussion", { { 0, 3, 0 }, { 4, 0, 2 } } },      // hard saturation, a little grit
    { "Amnesia", { { 1, 3, 0 }, { 2, 0, 2 } } },         // stuttering repeats in a small room
    { "Cathedral", { { 2, 5, 0 }, { 3, 0, 1 } } },       // a huge reverb with a faint echo
    { "Echo Chamber", { { 3, 3, 0 }, { 2, 1, 0 } } },    // quantised echoes in a wide space
    { "Lo-Fi Ward", { { 4, 3, 0 }, { 0, 0, 3 } } },      // crushed bits, warmed by drive
    { "Drifting Mind", { { 5, 3, 0 }, { 2, 0, 2 } } },   // seasick modulated delay
};

/** A pixel of the zone picked by its share of the zone's pixel list, so blows spread over the zone. */
juce::Point<float> zonePoint (const VexmoraAudioProcessorEditor& editor, int zone, float share)
{
    const auto& pixels = EditorStateProbe::zonePixels (editor)[(size_t) zone];
    return pixels[juce::jlimit ((size_t) 0, pixels.size() - 1, (size_t) (share * (float) pixels.size()))].toFloat();
}

void applyDamage (VexmoraAudioProcessorEditor& editor, const Damage& damage)
{
    for (int blow = 0; blow < damage.hammerBlows; ++blow)
        vexmora::tools::strikeWithHammer (EditorStateProbe::marks (editor), damage.zone,
                                          zonePoint (editor, damage.zone, ((float) blow + 0.5f) / (float) damage.hammerBlows));

    for (int cut = 0; cut < damage.scalpelCuts; ++cut)
    {
        // A drag across the zone's middle rows, cut as the scalpel cuts while it moves.
        const auto start = zonePoint (editor, damage.zone, 0.3f + 0.15f * (float) cut);
        const auto end = start + juce::Point<float> (60.0f, 8.0f * (float) (cut + 1));
        std::optional<juce::Point<float>> lastCut;

        for (int step = 0; step <= 12; ++step)
        {
            const auto point = start + (end - start) * ((float) step / 12.0f);
            const auto& brain = EditorStateProbe::brainImage (editor);
            if (! EditorStateProbe::isBrainPixel (editor, point)
                || vexmora::zoneAt (point.x / (float) brain.getWidth(), point.y / (float) brain.getHeight()) != damage.zone)
                continue;

            vexmora::tools::cutWithScalpel (EditorStateProbe::marks (editor), damage.zone, lastCut, point, brain);
            lastCut = point;
        }
    }
}

bool makePatient (const Patient& patient, const juce::File& skinFolder, const juce::File& home, const juce::File& output)
{
    VexmoraAudioProcessor processor;
    VexmoraAudioProcessorEditor editor (processor);
    EditorStateProbe::loadSkin (editor, skinFolder);
    if (EditorStateProbe::brainImage (editor).isNull())
        return false;

    for (const auto& damage : patient.damage)
        applyDamage (editor, damage);

    for (int zone = 0; zone < vexmora::zoneCount; ++zone)
        EditorStateProbe::updateZoneDamage (editor, zone);
    EditorStateProbe::syncMarksToState (editor);
    EditorStateProbe::cacheDirty (editor) = true;
    EditorStateProbe::savePreset (editor, patient.name);

    const auto saved = home.getChildFile (".config/Vexmora/presets").getChildFile (juce::String (patient.name) + ".vxp");
    std::cout << patient.name << ":";
    for (int zone = 0; zone < vexmora::zoneCount; ++zone)
        std::cout << " " << vexmora::parameters::ids[(size_t) zone] << "="
                  << processor.valueTreeState.getParameter (vexmora::parameters::ids[(size_t) zone])->getValue();
    std::cout << std::endl;

    return saved.existsAsFile() && saved.copyFileTo (output.getChildFile (saved.getFileName()));
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: MakeShippedPatients <default skin folder> <presets folder>" << std::endl;
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    const auto skinFolder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    const auto output = juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]);
    const auto home = juce::File::createTempFile ("vexmora-shipped-patients");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    output.createDirectory();

    auto allMade = true;
    for (const auto& patient : patients)
        allMade = makePatient (patient, skinFolder, home, output) && allMade;

    home.deleteRecursively();
    return allMade ? 0 : 1;
}
