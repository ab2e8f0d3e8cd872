/*
 * Times how long the editor takes to show a damaged brain, from one pointer move to a full
 * repaint. EditorBench makes an editor holding 200 marks, and WindowBench puts it in a painted
 * window, where its repaint requests gather in a list until paintWhatWasAsked paints and clears
 * them. The pointer and stroke benchmarks send mouse events down that path, while the resize and
 * whole-editor ones paint directly. The last two need no window: one draws through the cache after
 * marking it stale, the other calls the renderer on fields built beforehand.
 */
#include "BenchSupport.h"
#include "canvas/DamageModel.h"
#include "canvas/DamageRender.h"
#include "canvas/DesignSpace.h"
#include "canvas/PluginEditor.h"
#include "engine/PluginProcessor.h"
#include "support/EditorMouse.h"
#include "support/WindowPainting.h"

#include <benchmark/benchmark.h>

#include <array>

namespace
{
/** 200 marks spread over the brain: mostly scalpel cuts and a few dozen hammer and plain holes. */
std::vector<DamageMark> twoHundredMarks (const juce::Image& brain)
{
    std::vector<DamageMark> marks;
    juce::Random random (20261218);

    // Fully transparent spots are drawn again, so the brain needs at least one pixel with some
    // alpha, or the loop never ends.
    while (marks.size() < 200)
    {
        const auto x = random.nextFloat() * (float) brain.getWidth();
        const auto y = random.nextFloat() * (float) brain.getHeight();
        if (brain.getPixelAt ((int) x, (int) y).getAlpha() == 0)
            continue;

        // The kind follows the number of marks kept, not of tries, so the mix is exact: 25 marks
        // of radius 42, 25 of radius 27 and 150 of radius 6.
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
            EditorStateProbe::loadSkin (*editor, shippedSkin);

        // Covers both a missing skin and one that gave no brain picture. The marks come afterwards
        // because their spots are picked from this picture's pixels.
        if (EditorStateProbe::brainImage (*editor).isNull())
            bench::showBrain (*editor, bench::ovalBrain (480, 400));

        EditorStateProbe::marks (*editor) = twoHundredMarks (EditorStateProbe::brainImage (*editor));
        invalidateCache();
    }

    void invalidateCache()
    {
        EditorStateProbe::zoneFieldStale (*editor).fill (true);
        EditorStateProbe::cacheDirty (*editor) = true;
    }

    // Declared first so that HOME points at the scratch folder before the processor and editor are
    // made, and is put back after both are gone. The editor is last because it must go before its
    // processor.
    bench::ScratchHome scratchHome;
    VexmoraAudioProcessor processor;
    std::unique_ptr<VexmoraAudioProcessorEditor> editor;
};

/** The editor in a window painted as JUCE's Linux peer paints it, with the areas each change asks
    for: what the user pays per pointer move, stroke or resize. */
class WindowBench : public EditorBench
{
public:
    explicit WindowBench (float displayScale) : painting (*editor, displayScale)
    {
        EditorStateProbe::requestRepaint (*editor) = [this] (juce::Rectangle<int> area) { asked.add (painting.inWindow (area)); };
        painting.paintWhole();
    }

    void paintWhatWasAsked()
    {
        painting.paint (asked);
        // RectangleList clips overlaps as areas are added, so no pixel counts twice: two 10 x 10
        // areas in one row, at x = 0 and x = 5, add 150, not 200.
        for (const auto& area : asked)
            paintedPixels += area.getWidth() * area.getHeight();
        asked.clear();
    }

    juce::Point<float> editorPointOfDesign (float x, float y) const
    {
        return DesignSpace::forEditorSize (editor->getWidth(), editor->getHeight()).toEditor (x, y);
    }

    juce::RectangleList<int> asked;
    WindowPainting painting;
    juce::int64 paintedPixels = 0;
};

/** Small moves over the brain with the hammer held: the hammer and the hover box follow the pointer. */
void pointerMoveAsTheWindowPaints (benchmark::State& state)
{
    WindowBench bench ((float) state.range (0));
    auto& editor = *bench.editor;
    EditorStateProbe::toolKind (editor) = ToolKind::hammer;
    const std::array<juce::Point<float>, 2> places { bench.editorPointOfDesign (790, 480), bench.editorPointOfDesign (800, 486) };
    // Starts at the second place so that the first timed move, to places[0], really changes the
    // position. The reset of paintedPixels keeps this move out of the average.
    editor.mouseMove (mouseEventAt (editor, places[1]));
    bench.paintWhatWasAsked();
    bench.paintedPixels = 0;

    size_t move = 0;
    for (auto _ : state)
    {
        editor.mouseMove (mouseEventAt (editor, places[move++ % 2]));
        bench.paintWhatWasAsked();
    }

    state.SetLabel (("display scale " + juce::String (state.range (0)) + ", "
                     + juce::String (bench.paintedPixels / juce::jmax ((juce::int64) 1, (juce::int64) state.iterations()))
                     + " pixels per move").toStdString());
}
BENCHMARK (pointerMoveAsTheWindowPaints)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);

/** Scalpel drags across the brain, each one painted: the cut, its cache rebuild and the repaint. */
void strokeAsTheWindowPaints (benchmark::State& state)
{
    WindowBench bench (1.0f);
    auto& editor = *bench.editor;
    const auto startingMarks = EditorStateProbe::marks (editor);
    EditorStateProbe::toolKind (editor) = ToolKind::scalpel;

    constexpr int dragsPerStroke = 40;
    int drag = 0;
    for (auto _ : state)
    {
        // Every 40 drags a new stroke starts from the same marks, so the cost doesn't grow with
        // the length of the run. The old stroke is released before the marks are put back, and the
        // new press is painted while the clock is stopped.
        if (drag % dragsPerStroke == 0)
        {
            state.PauseTiming();
            editor.mouseUp (mouseEventAt (editor, EditorStateProbe::lastPointer (editor)));
            EditorStateProbe::marks (editor) = startingMarks;
            bench.invalidateCache();
            editor.mouseDown (mouseEventAt (editor, bench.editorPointOfDesign (680, 420)));
            bench.paintWhatWasAsked();
            state.ResumeTiming();
        }

        // Step 1 lies at design point (685, 423) and step 39 at (875, 537); the 40th drag has
        // remainder 0 and returns to the press point.
        const auto step = (float) (++drag % dragsPerStroke);
        EditorStateProbe::lastRepaintMs (editor) = 0;
        editor.mouseDrag (mouseEventAt (editor, bench.editorPointOfDesign (680.0f + 5.0f * step, 420.0f + 3.0f * step)));
        bench.paintWhatWasAsked();
    }
}
BENCHMARK (strokeAsTheWindowPaints)->Unit (benchmark::kMillisecond);

/** The editor resized between two sizes near the largest, then painted whole: the face's rebuild. */
void resizeAsTheWindowPaints (benchmark::State& state)
{
    WindowBench bench (1.0f);
    auto& editor = *bench.editor;
    int resize = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        // The first pass takes 1584 x 891, unlike the 1600 x 900 the editor starts with, so each
        // pass brings a real change of size. Only the painting after it is timed.
        const auto larger = ++resize % 2 == 0;
        editor.setSize (larger ? 1600 : 1584, larger ? 900 : 891);
        bench.painting.fitScreen();
        state.ResumeTiming();

        bench.painting.paintWhole();
    }
}
BENCHMARK (resizeAsTheWindowPaints)->Unit (benchmark::kMillisecond);

/** A press on a control repaints the whole editor. */
void wholeEditorAsTheWindowPaints (benchmark::State& state)
{
    WindowBench bench (1.0f);
    for (auto _ : state)
        bench.painting.paint (bench.painting.inWindow (bench.editor->getLocalBounds()));
}
BENCHMARK (wholeEditorAsTheWindowPaints)->Unit (benchmark::kMillisecond);

void cacheRebuildWithTwoHundredMarks (benchmark::State& state)
{
    EditorBench bench;
    auto& editor = *bench.editor;
    juce::Image scratch (juce::Image::ARGB, 400, 333, true);

    for (auto _ : state)
    {
        // Needed on every pass, or later passes could draw from the cache the first one left.
        bench.invalidateCache();
        juce::Graphics g (scratch);
        EditorStateProbe::drawDamagedBrain (editor, g, 1.0f, 0, 0);
        benchmark::DoNotOptimize (EditorStateProbe::damagedBrainCache (editor).getPixelData());
    }

    const auto& brain = EditorStateProbe::brainImage (editor);
    const auto label = juce::String (brain.getWidth()) + " x " + juce::String (brain.getHeight()) + " brain, fields included";
    state.SetLabel (label.toStdString());
}
BENCHMARK (cacheRebuildWithTwoHundredMarks)->Unit (benchmark::kMillisecond);

void renderOnlyWithTwoHundredMarks (benchmark::State& state)
{
    EditorBench bench;
    auto& editor = *bench.editor;
    // Built before the clock starts, so the loop times the renderer alone. The six values in the
    // input are fixed here and not read from the editor.
    for (int zone = 0; zone < vexmora::zoneCount; ++zone)
        EditorStateProbe::rebuildZoneField (editor, zone);

    using Probe = EditorStateProbe;
    const vexmora::DamageRenderInput input { Probe::brainImage (editor), Probe::zonePixels (editor), Probe::zoneFields (editor),
                                             { 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f }, Probe::marks (editor), Probe::bloodColour (editor) };

    for (auto _ : state)
        benchmark::DoNotOptimize (vexmora::renderDamagedBrain (input).getPixelData());
}
BENCHMARK (renderOnlyWithTwoHundredMarks)->Unit (benchmark::kMillisecond);
} // namespace
