#include <benchmark/benchmark.h>

#include "canvas/DamageModel.h"
#include "canvas/PluginEditor.h"

#include <cstdlib>

namespace
{
constexpr int markCount = 2000;

juce::Image ovalBrain (int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::pink);
    g.fillEllipse (0.0f, 0.0f, (float) width, (float) height);
    return image;
}

void showBrain (VexmoraAudioProcessorEditor& editor, int width, int height)
{
    editor.brainImage = ovalBrain (width, height);
    editor.zonePixels = vexmora::buildZonePixels (editor.brainImage);
    editor.invalidateDamageRender();
}

/** Marks spread through every zone, one in ten pushed off the brain as a patient from another skin would be. */
std::vector<DamageMark> spreadMarks (const VexmoraAudioProcessorEditor& editor)
{
    std::vector<DamageMark> marks;
    for (int i = 0; i < markCount; ++i)
    {
        const auto zone = i % vexmora::zoneCount;
        const auto& pixels = editor.zonePixels[(size_t) zone];
        const auto pixel = pixels[(size_t) (i / vexmora::zoneCount) * pixels.size() / (markCount / vexmora::zoneCount + 1)];
        const auto offBrain = i % 10 == 0 ? -(float) pixel.x - 5.0f : 0.0f;
        marks.push_back ({ zone, (float) pixel.x + offBrain, (float) pixel.y, 3.0f + (float) (i % 5), 1.0f, i });
    }
    return marks;
}

/** Editors in a scratch HOME: one whose 2000 marks were made on a brain half the size of the other's. */
struct PatientBenchSetup
{
    PatientBenchSetup()
    {
        scratch.createDirectory();
        setenv ("HOME", scratch.getFullPathName().toRawUTF8(), 1);
        scratch.setAsCurrentWorkingDirectory();

        author = std::make_unique<VexmoraAudioProcessorEditor> (authorProcessor);
        showBrain (*author, 240, 200);
        author->marks = spreadMarks (*author);
        for (int zone = 0; zone < vexmora::zoneCount; ++zone)
            author->updateZoneDamage (zone);
        author->syncMarksToState();

        reader = std::make_unique<VexmoraAudioProcessorEditor> (readerProcessor);
        showBrain (*reader, 480, 400);
    }

    ~PatientBenchSetup()
    {
        author.reset();
        reader.reset();
        scratch.deleteRecursively();
    }

    const juce::File scratch = juce::File::createTempFile ("vexmora-patient-bench");
    VexmoraAudioProcessor authorProcessor, readerProcessor;
    std::unique_ptr<VexmoraAudioProcessorEditor> author, reader;
};
} // namespace

static void BM_SavePatientWith2000Marks (benchmark::State& state)
{
    PatientBenchSetup setup;

    for (auto _ : state)
    {
        setup.author->cacheDirty = true;
        setup.author->savePreset ("Bench");
    }
}
BENCHMARK (BM_SavePatientWith2000Marks)->Unit (benchmark::kMillisecond);

/** Saves the author's patient, then loads it again and again into the chosen editor. */
static void loadPatientRepeatedly (benchmark::State& state, bool intoLargerBrain)
{
    PatientBenchSetup setup;
    setup.author->savePreset ("Bench");
    auto& target = intoLargerBrain ? *setup.reader : *setup.author;

    for (auto _ : state)
        target.loadPreset ("Bench");

    if (target.marks.size() != (size_t) markCount)
        state.SkipWithError ("the patient did not load");
}

static void BM_LoadPatientWith2000MarksRescaledAndFitted (benchmark::State& state)
{
    loadPatientRepeatedly (state, true);
}
BENCHMARK (BM_LoadPatientWith2000MarksRescaledAndFitted)->Unit (benchmark::kMillisecond);

static void BM_LoadPatientWith2000MarksSameBrain (benchmark::State& state)
{
    loadPatientRepeatedly (state, false);
}
BENCHMARK (BM_LoadPatientWith2000MarksSameBrain)->Unit (benchmark::kMillisecond);
