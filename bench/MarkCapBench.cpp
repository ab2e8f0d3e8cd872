#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "canvas/DamageModel.h"
#include "input/InputLimits.h"
#include "canvas/PluginEditor.h"

#include <array>

/** The largest inputs the editor accepts: mostMarks marks as the tools make them. Argument: the longest
    held press in 100 ms ticks (20: presses up to 2 s; 200: up to 20 s, so most marks lie in piles of
    radius-27 holes at one spot, the costliest shape the tools can make). */
namespace
{
constexpr int storedWidth = 400, storedHeight = 333;
constexpr int brainWidth = 480, brainHeight = 400;

void paintBrain (VexmoraAudioProcessorEditor& editor)
{
    juce::Image scratch (juce::Image::ARGB, 400, 333, true);
    juce::Graphics g (scratch);
    EditorStateProbe::drawDamagedBrain (editor, g, 1.0f, 0, 0);
    benchmark::DoNotOptimize (EditorStateProbe::damagedBrainCache (editor).getPixelData());
}

/** An editor on its own processor with the 480 x 400 stand-in brain. */
struct OpenEditor
{
    explicit OpenEditor (VexmoraAudioProcessor& owner) : editor (owner) { bench::showBrain (editor, bench::ovalBrain (brainWidth, brainHeight)); }

    void takeMarks (std::vector<DamageMark> marks)
    {
        EditorStateProbe::marks (editor) = std::move (marks);
        EditorStateProbe::zoneFieldStale (editor).fill (true);
        for (int zone = 0; zone < vexmora::zoneCount; ++zone)
            EditorStateProbe::updateZoneDamage (editor, zone);
        EditorStateProbe::syncMarksToState (editor);
        paintBrain (editor);
    }

    VexmoraAudioProcessorEditor editor;
};

/** Host state blobs holding mostMarks tool-made marks of two different sessions. */
std::array<juce::MemoryBlock, 2> hostBlobsAtTheCap (int longestHold)
{
    std::array<juce::MemoryBlock, 2> blobs;
    for (size_t i = 0; i < blobs.size(); ++i)
    {
        VexmoraAudioProcessor author;
        OpenEditor open (author);
        open.takeMarks (bench::toolMadeMarks (EditorStateProbe::brainImage (open.editor), vexmora::limits::mostMarks, longestHold,
                                              (juce::int64) i + 1));
        author.getStateInformation (blobs[i]);
    }
    return blobs;
}
} // namespace

/** Choosing a patient of mostMarks marks saved on another skin whose brain fills its 400 x 333 picture:
    reading, rescaling onto the 480 x 400 oval (a fifth of the marks then lie off the brain and move
    to their zones' nearest pixels), fitting, measuring, and the repaint that follows. */
static void loadPatientAtTheMarkCapRescaledAndFitted (benchmark::State& state)
{
    bench::ScratchHome scratchHome;
    VexmoraAudioProcessor authorProcessor, readerProcessor;
    {
        VexmoraAudioProcessorEditor author (authorProcessor);
        juce::Image fullBrain (juce::Image::ARGB, storedWidth, storedHeight, false);
        fullBrain.clear (fullBrain.getBounds(), juce::Colours::pink);
        bench::showBrain (author, fullBrain);
        EditorStateProbe::marks (author) = bench::toolMadeMarks (EditorStateProbe::brainImage (author), vexmora::limits::mostMarks,
                                                                 (int) state.range (0));
        for (int zone = 0; zone < vexmora::zoneCount; ++zone)
            EditorStateProbe::updateZoneDamage (author, zone);
        EditorStateProbe::syncMarksToState (author);
        EditorStateProbe::savePreset (author, "Crowded");
    }

    OpenEditor reader (readerProcessor);

    for (auto _ : state)
    {
        EditorStateProbe::loadPreset (reader.editor, "Crowded");
        paintBrain (reader.editor);
    }

    if (EditorStateProbe::marks (reader.editor).size() != vexmora::limits::mostMarks)
        state.SkipWithError ("the patient did not load");
}
BENCHMARK (loadPatientAtTheMarkCapRescaledAndFitted)->Arg (20)->Arg (200)->Unit (benchmark::kMillisecond);

/** The host restores a state of mostMarks marks while the editor is open (alternately two sessions, so
    that each restore brings other marks): the restore, the editor's next tick that takes the marks,
    and the repaint that rebuilds the fields, measures nothing and draws the damaged brain. */
static void restoreHostStateAtTheMarkCapWithEditorOpen (benchmark::State& state)
{
    bench::ScratchHome scratchHome;
    const auto blobs = hostBlobsAtTheCap ((int) state.range (0));
    VexmoraAudioProcessor processor;
    OpenEditor open (processor);
    size_t next = 0;

    for (auto _ : state)
    {
        const auto& blob = blobs[next++ % blobs.size()];
        processor.setStateInformation (blob.getData(), (int) blob.getSize());
        EditorStateProbe::timerCallback (open.editor);
        paintBrain (open.editor);
    }

    if (EditorStateProbe::marks (open.editor).size() != vexmora::limits::mostMarks)
        state.SkipWithError ("the state did not reach the editor");
}
BENCHMARK (restoreHostStateAtTheMarkCapWithEditorOpen)->Arg (20)->Arg (200)->Unit (benchmark::kMillisecond);

/** Opening the editor on a state of mostMarks marks, up to its first picture of the damaged brain. */
static void openEditorOnAStateAtTheMarkCap (benchmark::State& state)
{
    bench::ScratchHome scratchHome;
    const auto blobs = hostBlobsAtTheCap ((int) state.range (0));
    VexmoraAudioProcessor processor;
    processor.setStateInformation (blobs[0].getData(), (int) blobs[0].getSize());

    for (auto _ : state)
    {
        OpenEditor open (processor);
        paintBrain (open.editor);
        if (EditorStateProbe::marks (open.editor).size() != vexmora::limits::mostMarks)
            state.SkipWithError ("the editor did not take the marks");
    }
}
BENCHMARK (openEditorOnAStateAtTheMarkCap)->Arg (20)->Arg (200)->Unit (benchmark::kMillisecond);

/** One timer tick of an idle editor holding mostMarks marks: nothing changed, nothing to do. */
static void idleTimerTickAtTheMarkCap (benchmark::State& state)
{
    bench::ScratchHome scratchHome;
    VexmoraAudioProcessor processor;
    OpenEditor open (processor);
    open.takeMarks (bench::toolMadeMarks (EditorStateProbe::brainImage (open.editor), vexmora::limits::mostMarks, 20));
    EditorStateProbe::timerCallback (open.editor);

    for (auto _ : state)
        EditorStateProbe::timerCallback (open.editor);
}
BENCHMARK (idleTimerTickAtTheMarkCap)->Unit (benchmark::kMicrosecond);
