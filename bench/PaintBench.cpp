#include "BenchSupport.h"
#include "canvas/DamageModel.h"
#include "canvas/DamageRender.h"
#include "canvas/PluginEditor.h"
#include "engine/PluginProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
/** 200 marks spread over the brain: mostly scalpel cuts and a few dozen hammer and plain holes. */
std::vector<DamageMark> twoHundredMarks (const juce::Image& brain)
{
    std::vector<DamageMark> marks;
    juce::Random random (20261218);

    while (marks.size() < 200)
    {
        const auto x = random.nextFloat() * (float) brain.getWidth();
        const auto y = random.nextFloat() * (float) brain.getHeight();
        if (brain.getPixelAt ((int) x, (int) y).getAlpha() == 0)
            continue;

        const auto kind = marks.size() % 8;
        const auto radius = kind == 0 ? 42.0f : (kind == 1 ? 27.0f : 6.0f);
        const auto zone = vexmora::zoneAt (x / (float) brain.getWidth(), y / (float) brain.getHeight());
        marks.push_back ({ zone, x, y, radius, 1.0f, zone * 31 + (int) marks.size() * 137 });
    }

    return marks;
}

/** An editor at the largest size in a scratch HOME, with the shipped default skin or the oval stand-in. */
class EditorBench
{
public:
    EditorBench()
    {
        editor = std::make_unique<VexmoraAudioProcessorEditor> (processor);
        editor->setSize (1600, 900);

        const juce::File shippedSkin (juce::String (VEXMORA_SHIPPED_FILES_DIR) + "/skins/default");
        if (shippedSkin.getChildFile ("background.png").existsAsFile())
            editor->loadSkin (shippedSkin);

        if (editor->brainImage.isNull())
            bench::showBrain (*editor, bench::ovalBrain (480, 400));

        editor->marks = twoHundredMarks (editor->brainImage);
        invalidateCache();
    }

    void invalidateCache()
    {
        editor->zoneFieldStale.fill (true);
        editor->anyZoneFieldStale = true;
        editor->cacheDirty = true;
    }

    bench::ScratchHome scratchHome;
    VexmoraAudioProcessor processor;
    std::unique_ptr<VexmoraAudioProcessorEditor> editor;
};

void fullPaintWithCacheUpToDate (benchmark::State& state)
{
    EditorBench bench;
    auto& editor = *bench.editor;
    editor.toolKind = ToolKind::hammer;
    editor.pointerInside = true;
    editor.lastPointer = { 800.0f, 480.0f };
    editor.hoverZone = 2;

    juce::Image frame (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
    {
        juce::Graphics g (frame);
        editor.paintEntireComponent (g, false);
    }

    for (auto _ : state)
    {
        juce::Graphics g (frame);
        editor.paintEntireComponent (g, false);
        benchmark::DoNotOptimize (frame.getPixelData());
    }

    state.SetLabel (editor.cacheDirty ? "cache dirty" : "cache up to date");
}
BENCHMARK (fullPaintWithCacheUpToDate)->Unit (benchmark::kMillisecond);

void cacheRebuildWithTwoHundredMarks (benchmark::State& state)
{
    EditorBench bench;
    auto& editor = *bench.editor;
    juce::Image scratch (juce::Image::ARGB, 400, 333, true);

    for (auto _ : state)
    {
        bench.invalidateCache();
        juce::Graphics g (scratch);
        editor.drawDamagedBrain (g, 1.0f, 0, 0);
        benchmark::DoNotOptimize (editor.damagedBrainCache.getPixelData());
    }

    const auto label = juce::String (editor.brainImage.getWidth()) + " x " + juce::String (editor.brainImage.getHeight())
                     + " brain, fields included";
    state.SetLabel (label.toStdString());
}
BENCHMARK (cacheRebuildWithTwoHundredMarks)->Unit (benchmark::kMillisecond);

void renderOnlyWithTwoHundredMarks (benchmark::State& state)
{
    EditorBench bench;
    auto& editor = *bench.editor;
    for (int zone = 0; zone < vexmora::zoneCount; ++zone)
        editor.rebuildZoneField (zone);

    const vexmora::DamageRenderInput input { editor.brainImage, editor.zonePixels, editor.zoneFields,
                                             { 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f }, editor.marks, editor.bloodColour };

    for (auto _ : state)
        benchmark::DoNotOptimize (vexmora::renderDamagedBrain (input).getPixelData());
}
BENCHMARK (renderOnlyWithTwoHundredMarks)->Unit (benchmark::kMillisecond);
} // namespace
