/*
 * Checks the editor's outer behaviour without a window: how it fits its design into a given size,
 * which sizes it accepts, how its hidden sliders follow the parameters, and what it takes from the
 * processor's state when it is built. EditorStateProbe gives the tests the editor's private
 * members. The startup tests put the state into the processor first and build the editor
 * afterwards, since the constructor is what reads it. The last test builds the editor on another
 * thread and counts which thread tells the host about parameter changes.
 */
#include "tests/unit/EditorShellTestSupport.h"
#include "tests/unit/EngineTestSupport.h"

#include "engine/StateNames.h"

#include <thread>

namespace
{
class EditorShell : public editortest::EditorFixture
{
};

void setAllParameters (VexmoraAudioProcessor& processor, float value)
{
    // The value is normalised, from 0 to 1, and listeners of the processor hear of each change.
    for (auto* id : vexmora::parameters::ids)
        processor.valueTreeState.getParameter (id)->setValueNotifyingHost (value);
}

/** Counts what the processor tells its host, and from which thread. */
struct HostNotifications : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override
    {
        // JUCE calls this on whichever thread changed the parameter, so asking here tells where
        // the change was made.
        ++(juce::MessageManager::getInstance()->isThisTheMessageThread() ? onMessageThread : elsewhere);
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    // Atomic, because a callback may come from the builder thread while the test runs on its own.
    std::atomic<int> onMessageThread { 0 }, elsewhere { 0 };
};

/** An editor built on a thread of its own, as a host may build the view of a VST3 plug-in. */
std::unique_ptr<VexmoraAudioProcessorEditor> editorBuiltOffTheMessageThread (VexmoraAudioProcessor& processor)
{
    std::unique_ptr<VexmoraAudioProcessorEditor> editor;
    std::thread builder ([&] { editor = std::make_unique<VexmoraAudioProcessorEditor> (processor); });
    // Joining before the return means the constructor has finished, and its writes are visible,
    // when the caller takes ownership. The editor is then destroyed on the caller's thread, not on
    // the one that built it.
    builder.join();
    return editor;
}
} // namespace

TEST_F (EditorShell, DesignSpaceIsScaledAndCentred)
{
    struct Case { int width, height; float scale; juce::Point<int> offset; };
    // The smaller of width / 1536 and height / 864 sets the scale, and the space left over is
    // split in two. At 1920 x 864 the height allows 1.0, leaving 1920 - 1536 = 384, so 192 on the
    // left. At 640 x 500 the width allows 0.4167, the design is 360 high, and 70 of the spare 140
    // lie above it.
    const Case cases[] = {
        { 800, 450, 800.0f / 1536.0f, { 0, 0 } },
        { 1920, 864, 1.0f, { 192, 0 } },
        { 1600, 900, 1600.0f / 1536.0f, { 0, 0 } },
        { 640, 500, 640.0f / 1536.0f, { 0, 70 } },
    };

    for (const auto& c : cases)
    {
        editor->setSize (c.width, c.height);
        EXPECT_FLOAT_EQ (EditorStateProbe::designScale (*editor), c.scale) << c.width;
        EXPECT_EQ (EditorStateProbe::designOffset (*editor), c.offset) << c.width;

        // The way back: at 1920 x 864 the editor point (292, 50) must land on design point (100,
        // 50).
        const auto design = EditorStateProbe::toDesign (*editor, { (float) c.offset.x + 100.0f * c.scale,
                                                                   (float) c.offset.y + 50.0f * c.scale });
        EXPECT_NEAR (design.x, 100.0f, 1.0e-3f) << c.width;
        EXPECT_NEAR (design.y, 50.0f, 1.0e-3f) << c.width;
    }
}

TEST_F (EditorShell, StartsAt800By450AndResizesOnlyAt16By9WithinLimits)
{
    EXPECT_EQ (editor->getWidth(), 800);
    EXPECT_EQ (editor->getHeight(), 450);
    EXPECT_TRUE (editor->isResizable());
    ASSERT_EQ (editor->getConstrainer(), &EditorStateProbe::aspectConstrainer (*editor));

    struct Case { int requestedWidth, requestedHeight; };
    // Requests that are too square, too wide, too small, already right, and slightly off: 700 /
    // 390 is 1.795, which misses 16:9 by more than the tolerance below.
    const Case cases[] = { { 1000, 1000 }, { 3000, 1000 }, { 100, 100 }, { 1280, 720 }, { 700, 390 } };

    for (const auto& c : cases)
    {
        juce::Rectangle<int> bounds (0, 0, c.requestedWidth, c.requestedHeight);
        // The flags are top, left, bottom and right, so this acts as a drag of the bottom right
        // corner.
        EditorStateProbe::aspectConstrainer (*editor).checkBounds (bounds, editor->getBounds(), { 0, 0, 10000, 10000 },
                                                                   false, false, true, true);

        EXPECT_GE (bounds.getWidth(), 640) << c.requestedWidth;
        EXPECT_LE (bounds.getWidth(), 1600) << c.requestedWidth;
        EXPECT_GE (bounds.getHeight(), 360) << c.requestedWidth;
        EXPECT_LE (bounds.getHeight(), 900) << c.requestedWidth;
        // The tolerance leaves room for whole pixels: one pixel of height at 640 x 360 moves the
        // ratio by about 0.005.
        EXPECT_NEAR ((double) bounds.getWidth() / (double) bounds.getHeight(), 16.0 / 9.0, 0.01) << c.requestedWidth;
    }
}

TEST_F (EditorShell, InvisibleSlidersCoverTheBrainAndFollowTheParameters)
{
    // 800 x 450: cells of 208 / 2 by 173 / 3 pixels from (304, 166).
    for (int i = 0; i < 6; ++i)
    {
        const auto& slider = EditorStateProbe::zoneSliders (*editor)[(size_t) i];
        // Zones run row by row, two to a row: slider 5 is in column 1 of row 2, at (408, 280).
        EXPECT_EQ (slider.getBounds(), juce::Rectangle<int> (304 + (i % 2) * 104, 166 + (i / 2) * 57, 104, 57)) << i;
        EXPECT_EQ (slider.getAlpha(), 0.0f);
        EXPECT_TRUE (slider.isVisible());
        EXPECT_EQ (slider.getParentComponent(), editor.get());
        EXPECT_NEAR (slider.getInterval(), 0.001, 1.0e-9);
        EXPECT_EQ (slider.getSliderStyle(), juce::Slider::LinearVertical);

        // Both start as true, so the checks pass only if the slider really reports false. Mouse
        // clicks therefore go through to the editor beneath.
        bool self = true, children = true;
        slider.getInterceptsMouseClicks (self, children);
        EXPECT_FALSE (self);
        EXPECT_FALSE (children);
        EXPECT_NE (EditorStateProbe::sliderAttachments (*editor)[(size_t) i], nullptr);
    }

    parameter (3).setValueNotifyingHost (0.42f);
    // Half of the slider's 0.001 interval is allowed for rounding. The neighbour staying at 0
    // shows that each of the two is tied to its own parameter.
    EXPECT_NEAR (EditorStateProbe::zoneSliders (*editor)[3].getValue(), 0.42, 0.0005);
    EXPECT_EQ (EditorStateProbe::zoneSliders (*editor)[2].getValue(), 0.0);

    // At scale 1600 / 1536 the area is 416 x 346 pixels, which gives cells of 208 x 115.
    editor->setSize (1600, 900);
    EXPECT_EQ (EditorStateProbe::zoneSliders (*editor)[5].getBounds(), juce::Rectangle<int> (609 + 208, 333 + 2 * 115, 208, 115));
}

TEST (EditorShellStartup, FreshStateIsResetButARestoredOneKeepsItsParameters)
{
    // Declared first so that it is destroyed last, after the processors and editors that may use
    // the scratch folder.
    editortest::ScopedScratchHome home;

    VexmoraAudioProcessor fresh;
    setAllParameters (fresh, 0.5f);
    {
        VexmoraAudioProcessorEditor editor (fresh);
        for (auto* id : vexmora::parameters::ids)
            EXPECT_EQ (fresh.valueTreeState.getParameter (id)->getValue(), 0.0f) << id;
    }

    VexmoraAudioProcessor restored;
    setAllParameters (restored, 0.5f);
    // This property is all that sets this processor apart from the fresh one above, and it is
    // enough for the editor to leave the parameters alone. The skin need not exist.
    restored.valueTreeState.state.setProperty (vexmora::stateNames::activeSkin, "no such skin", nullptr);
    {
        VexmoraAudioProcessorEditor editor (restored);
        for (auto* id : vexmora::parameters::ids)
            EXPECT_NEAR (restored.valueTreeState.getParameter (id)->getValue(), 0.5f, 0.0005f) << id;
    }
}

TEST (EditorShellStartup, NameBoxShowsTheActivePatientsLastNameComponent)
{
    editortest::ScopedScratchHome home;

    struct Case { const char* activePreset; const char* shown; };
    // The shown name is what follows the last slash, cut at its dot: "ward/bed.v2" gives "bed",
    // while the dot in the folder "a.b" does no harm. "Default" is recognised in any case and
    // shown in its usual spelling; the stored name keeps the spelling it came with.
    const Case cases[] = {
        { "Deep/coma", "coma" }, { "dEfAuLt", "Default" }, { "ward/bed.v2", "bed" }, { "a.b/plain", "plain" },
    };

    for (const auto& c : cases)
    {
        VexmoraAudioProcessor processor;
        processor.valueTreeState.state.setProperty (vexmora::stateNames::activePreset, c.activePreset, nullptr);
        VexmoraAudioProcessorEditor editor (processor);
        EXPECT_EQ (EditorStateProbe::presetDisplayName (editor), juce::String (c.shown)) << c.activePreset;
        EXPECT_EQ (EditorStateProbe::activePresetName (editor), juce::String (c.activePreset));
    }

    VexmoraAudioProcessor unnamed;
    VexmoraAudioProcessorEditor editor (unnamed);
    EXPECT_EQ (EditorStateProbe::activePresetName (editor), "Default");
    EXPECT_EQ (EditorStateProbe::presetDisplayName (editor), "Default");
}

TEST_F (EditorShell, StartsWithMarksFromTheStateAndItsFingerprint)
{
    VexmoraAudioProcessor other;
    other.valueTreeState.state.appendChild (vexmora::marksToTree ({ { 2, 10.0f, 20.0f, 42.0f, 0.7f, 62 } }), nullptr);

    VexmoraAudioProcessorEditor second (other);
    ASSERT_EQ (EditorStateProbe::marks (second).size(), 1u);
    EXPECT_EQ (EditorStateProbe::marks (second)[0].strength, 0.7f);
    EXPECT_FALSE (EditorStateProbe::marksFingerprint (second).isEmpty());
    // The stored fingerprint must already belong to the marks just loaded, as computing it anew
    // gives the same.
    EXPECT_EQ (EditorStateProbe::marksFingerprint (second), EditorStateProbe::computeMarksFingerprint (second));
    EXPECT_FALSE (EditorStateProbe::optionsOpen (second) || EditorStateProbe::patientPanelOpen (second)
                  || EditorStateProbe::helpVisible (second));
    EXPECT_TRUE (EditorStateProbe::showPercentage (second));
    EXPECT_EQ (EditorStateProbe::toolKind (second), ToolKind::none);
}

// JUCE's VST3 client holds a value told off its message thread until the next processed block and
// hands it to the host only then, over any state the host restored meanwhile. So the fresh editor's
// reset waits for the message thread, and a restored state drops it.
TEST (EditorShellStartup, FreshEditorBuiltOffTheMessageThreadResetsFromTheMessageThreadUnlessAStateIsRestored)
{
    editortest::ScopedScratchHome home;

    for (const bool restoredMeanwhile : { false, true })
    {
        SCOPED_TRACE (restoredMeanwhile ? "restored meanwhile" : "not restored");
        VexmoraAudioProcessor fresh;
        setAllParameters (fresh, 0.5f);
        // A quarter differs both from the 0.5 set above and from the reset's 0, so the final value
        // tells which of the three won.
        juce::MemoryBlock atQuarter;
        {
            VexmoraAudioProcessor other;
            setAllParameters (other, 0.25f);
            other.getStateInformation (atQuarter);
        }

        HostNotifications host;
        fresh.addListener (&host);
        const auto editor = editorBuiltOffTheMessageThread (fresh);
        // Building the editor has told the host nothing from the builder thread, and the
        // parameters still hold 0.5: the reset is only pending.
        EXPECT_EQ (host.elsewhere.load(), 0);
        EXPECT_NEAR (fresh.valueTreeState.getParameter ("emotion")->getValue(), 0.5f, 0.0005f);

        if (restoredMeanwhile)
            fresh.setStateInformation (atQuarter.getData(), (int) atQuarter.getSize());

        // Cleared after the restore, which may notify the host itself, so that only the delivery
        // below is counted.
        host.onMessageThread = 0;
        fresh.deliverPendingZeroReset();

        for (auto* id : vexmora::parameters::ids)
            EXPECT_NEAR (fresh.valueTreeState.getParameter (id)->getValue(), restoredMeanwhile ? 0.25f : 0.0f, 0.0005f) << id;

        EXPECT_EQ (host.elsewhere.load(), 0);
        // One notification for each parameter when the reset goes out, none when the restored
        // state has dropped it.
        EXPECT_EQ (host.onMessageThread.load(), restoredMeanwhile ? 0 : vexmora::parameters::count);
        // The listener is declared after the processor and so destroyed before it; the processor
        // must not keep its address.
        fresh.removeListener (&host);
    }
}
