#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "canvas/DamageModel.h"
#include "canvas/PluginEditor.h"
#include "canvas/ToolRules.h"
#include "engine/Parameters.h"

#include <algorithm>

namespace
{
constexpr int brainWidth = 480;
constexpr int brainHeight = 400;

/** An editor on its own processor, with HOME and the working directory pointed at a scratch folder. */
struct BenchEditor
{
    BenchEditor()
    {
        editor = std::make_unique<VexmoraAudioProcessorEditor> (processor);
        bench::showBrain (*editor, bench::ovalBrain (brainWidth, brainHeight));
    }

    /** `count` marks of the zone at its pixels, spread evenly through the zone's pixel list. */
    void addMarks (int zone, int count, float radius)
    {
        const auto& pixels = EditorStateProbe::zonePixels (*editor)[(size_t) zone];
        for (int i = 0; i < count; ++i)
        {
            const auto pixel = pixels[(size_t) i * pixels.size() / (size_t) count];
            vexmora::tools::appendMark (EditorStateProbe::marks (*editor), zone, pixel.toFloat(), radius);
        }
    }

    bench::ScratchHome scratchHome;
    VexmoraAudioProcessor processor;
    std::unique_ptr<VexmoraAudioProcessorEditor> editor;
};

/** Editor pixel position of a brain-image point at the editor's 800 x 450 size. */
juce::Point<float> editorPointOf (juce::Point<float> brainPoint)
{
    const auto scale = 800.0f / 1536.0f;
    return { (585.0f + brainPoint.x * 400.0f / (float) brainWidth) * scale,
             (330.0f + brainPoint.y * 333.0f / (float) brainHeight) * scale };
}
} // namespace

/** One blow among 300 holes of a zone whose field is current, as it is between blows. Arguments: the
    holes' radius and the blow's distance left of the hole nearest the zone's centre; the blow grows
    the newest hole in reach (20 pixels from a radius-42 hole: to 53.6; 60 from a radius-70 one: to 93.6). */
static void hammerBlowInZoneWithThreeHundredMarks (benchmark::State& state)
{
    BenchEditor bench;
    bench.addMarks (0, 300, (float) state.range (0));
    EditorStateProbe::toolKind (*bench.editor) = ToolKind::hammer;

    juce::Point<float> centre;
    for (const auto& pixel : EditorStateProbe::zonePixels (*bench.editor)[0])
        centre += pixel.toFloat() / (float) EditorStateProbe::zonePixels (*bench.editor)[0].size();

    const auto original = EditorStateProbe::marks (*bench.editor);
    const auto nearest = std::min_element (original.begin(), original.end(), [&] (const DamageMark& a, const DamageMark& b)
    {
        return centre.getDistanceFrom ({ a.x, a.y }) < centre.getDistanceFrom ({ b.x, b.y });
    });
    const auto target = editorPointOf (juce::Point<float> (nearest->x - (float) state.range (1), nearest->y));

    for (auto _ : state)
    {
        state.PauseTiming();
        EditorStateProbe::marks (*bench.editor) = original;
        EditorStateProbe::zoneFieldStale (*bench.editor)[0] = true;
        EditorStateProbe::updateZoneDamage (*bench.editor, 0);
        state.ResumeTiming();

        EditorStateProbe::applyTool (*bench.editor, target, false);
        benchmark::DoNotOptimize (EditorStateProbe::zoneFields (*bench.editor)[0].data());
    }

    state.counters["marks"] = (double) EditorStateProbe::marks (*bench.editor).size();
}
BENCHMARK (hammerBlowInZoneWithThreeHundredMarks)
    ->Args ({ 6, 20 })->Args ({ 27, 20 })->Args ({ 42, 20 })->Args ({ 70, 60 })->Iterations (100)->Unit (benchmark::kMillisecond);

/** The full rebuild a blow avoids when the zone's field is current: every mark of the zone carved anew. */
static void zoneFieldRebuildWithThreeHundredMarks (benchmark::State& state)
{
    BenchEditor bench;
    bench.addMarks (0, 300, (float) state.range (0));

    for (auto _ : state)
    {
        EditorStateProbe::zoneFieldStale (*bench.editor)[0] = true;
        EditorStateProbe::updateZoneDamage (*bench.editor, 0);
        benchmark::DoNotOptimize (EditorStateProbe::zoneFields (*bench.editor)[0].data());
    }
}
BENCHMARK (zoneFieldRebuildWithThreeHundredMarks)->Arg (6)->Arg (27)->Arg (42)->Unit (benchmark::kMillisecond);

static void fitSixZonesOfTwoHundredMarks (benchmark::State& state)
{
    BenchEditor bench;
    for (int zone = 0; zone < vexmora::zoneCount; ++zone)
        bench.addMarks (zone, 200, (float) state.range (0));

    const auto original = EditorStateProbe::marks (*bench.editor);

    for (auto _ : state)
    {
        state.PauseTiming();
        EditorStateProbe::marks (*bench.editor) = original;
        for (int zone = 0; zone < vexmora::zoneCount; ++zone)
            bench.processor.valueTreeState.getParameter (vexmora::parameters::ids[(size_t) zone])
                ->setValueNotifyingHost (0.15f * (float) (zone + 1));
        state.ResumeTiming();

        EditorStateProbe::fitMarksToParameters (*bench.editor);
    }
}
BENCHMARK (fitSixZonesOfTwoHundredMarks)->Arg (6)->Arg (27)->Arg (42)->Unit (benchmark::kMillisecond);
