/*
 * Times saving a patient of 2000 marks and loading it into a brain of the same size or one twice
 * as wide and high. The setup gives the author editor its marks and passes them to its processor's
 * state; the reader editor gets only a brain. Both share one scratch HOME, so the reader can load
 * what the author saved.
 */
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "canvas/DamageModel.h"
#include "canvas/PluginEditor.h"

namespace
{
constexpr int markCount = 2000;

/** Marks spread through every zone, one in ten pushed off the brain as a patient from another skin would be. */
std::vector<DamageMark> spreadMarks (const VexmoraAudioProcessorEditor& editor)
{
    std::vector<DamageMark> marks;
    for (int i = 0; i < markCount; ++i)
    {
        const auto zone = i % vexmora::zoneCount;
        const auto& pixels = EditorStateProbe::zonePixels (editor)[(size_t) zone];
        // With six zones the divisor is 334 and i / 6 ends at 333, so the index stays inside any
        // list that isn't empty: 6680 pixels are taken in steps of 20, up to 6660.
        const auto pixel = pixels[(size_t) (i / vexmora::zoneCount) * pixels.size() / (markCount / vexmora::zoneCount + 1)];
        // Cancels the pixel's own x, so these 200 marks all lie at x = -5 and keep their y.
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
        author = std::make_unique<VexmoraAudioProcessorEditor> (authorProcessor);
        bench::showBrain (*author, bench::ovalBrain (240, 200));
        EditorStateProbe::marks (*author) = spreadMarks (*author);
        for (int zone = 0; zone < vexmora::zoneCount; ++zone)
            EditorStateProbe::updateZoneDamage (*author, zone);
        EditorStateProbe::syncMarksToState (*author);

        reader = std::make_unique<VexmoraAudioProcessorEditor> (readerProcessor);
        bench::showBrain (*reader, bench::ovalBrain (480, 400));
    }

    bench::ScratchHome scratchHome;
    VexmoraAudioProcessor authorProcessor, readerProcessor;
    std::unique_ptr<VexmoraAudioProcessorEditor> author, reader;
};
} // namespace

static void BM_SavePatientWith2000Marks (benchmark::State& state)
{
    PatientBenchSetup setup;

    for (auto _ : state)
    {
        // Set on every pass, so each save starts with the cache out of date, not just the first.
        EditorStateProbe::cacheDirty (*setup.author) = true;
        EditorStateProbe::savePreset (*setup.author, "Bench");
    }
}
BENCHMARK (BM_SavePatientWith2000Marks)->Unit (benchmark::kMillisecond);

/** Saves the author's patient, then loads it again and again into the chosen editor. */
static void loadPatientRepeatedly (benchmark::State& state, bool intoLargerBrain)
{
    PatientBenchSetup setup;
    EditorStateProbe::savePreset (*setup.author, "Bench");
    auto& target = intoLargerBrain ? *setup.reader : *setup.author;

    for (auto _ : state)
        EditorStateProbe::loadPreset (target, "Bench");

    // The marks off the brain must survive the load too: any total but 2000 turns the run into an
    // error.
    if (EditorStateProbe::marks (target).size() != (size_t) markCount)
        state.SkipWithError ("the patient did not load");
}

static void BM_LoadPatientWith2000MarksRescaledAndFitted (benchmark::State& state)
{
    loadPatientRepeatedly (state, true);
}
BENCHMARK (BM_LoadPatientWith2000MarksRescaledAndFitted)->Unit (benchmark::kMillisecond);

static void BM_LoadPatientWith2000MarksSameBrain (benchmark::State& state)
{
    // The author loads its own patient back, so the stored and current brain sizes agree.
    loadPatientRepeatedly (state, false);
}
BENCHMARK (BM_LoadPatientWith2000MarksSameBrain)->Unit (benchmark::kMillisecond);
