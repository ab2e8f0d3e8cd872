#include "HostedVexmora.h"
#include "IsolatedUserFolders.h"
#include "support/GestureRecorder.h"

#include <gtest/gtest.h>

#include <array>

// The plug-in's editor driven with real pointer input (xdotool's XTest events) inside a window of
// the host's own, while the host's parameters hear what a host recording automation hears: JUCE's
// VST3 hosting turns the plug-in's beginEdit, performEdit and endEdit into the host parameters'
// gesture and value callbacks.
namespace
{
using Heard = std::array<const char*, 6>;

constexpr Heard nothing { "", "", "", "", "", "" };

/** Editor pixels of a design point, for the editor's first size (800 x 450 shows the 1536 x 864
    design space at 800 / 1536, without margins). */
juce::Point<int> editorPixelOfDesign (float x, float y)
{
    constexpr auto scale = 800.0f / 1536.0f;
    return { juce::roundToInt (x * scale), juce::roundToInt (y * scale) };
}

/** Editor pixels of a point of the brain, given as fractions of the brain's width and height. */
juce::Point<int> editorPixelOfBrain (float u, float v)
{
    return editorPixelOfDesign (585.0f + 400.0f * u, 330.0f + 333.0f * v);
}

juce::StringArray joined (juce::StringArray first, const juce::StringArray& second)
{
    first.addArray (second);
    return first;
}

const auto hammerIcon = editorPixelOfDesign (345.0f, 520.0f);
const auto scalpelIcon = editorPixelOfDesign (1180.0f, 510.0f);

// Points on opaque pixels of the shipped brain, one per zone of the top and middle rows.
const auto inEmotion = editorPixelOfBrain (0.3f, 0.15f);
const auto inAttention = editorPixelOfBrain (0.7f, 0.15f);
const auto inSpatial = editorPixelOfBrain (0.25f, 0.5f);
const auto inComprehension = editorPixelOfBrain (0.3f, 0.8f);

class HostedVexmoraGestures : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
            GTEST_SKIP() << "needs an X display";

        if (! juce::File ("/usr/bin/xdotool").existsAsFile())
            GTEST_SKIP() << "needs xdotool to press inside the editor";

        instance = hosted::loadInstance();
        ASSERT_NE (instance, nullptr);
        recorder.emplace (instance->getParameters());

        editor.reset (instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        window.setUsingNativeTitleBar (false);
        window.setContentNonOwned (editor.get(), true);
        window.setTopLeftPosition (50, 50);
        window.setVisible (true);
        window.toFront (true);
        runHost (800);
    }

    void TearDown() override
    {
        closeEditor();
        recorder.reset();
    }

    void runHost (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }

    /** Runs xdotool with the pointer commands, at editor pixels turned into screen pixels, then
        lets the host run so that the editor takes them. */
    void pointer (const juce::StringArray& commands, int thenRunMs = 300)
    {
        juce::ChildProcess xdotool;
        ASSERT_TRUE (xdotool.start (joined ({ "/usr/bin/xdotool" }, commands))) << commands.joinIntoString (" ");
        ASSERT_TRUE (xdotool.waitForProcessToFinish (10000)) << commands.joinIntoString (" ");
        EXPECT_EQ (xdotool.getExitCode(), 0u) << commands.joinIntoString (" ");
        runHost (thenRunMs);
    }

    juce::StringArray moveTo (juce::Point<int> editorPixel) const
    {
        const auto screen = editor->getScreenPosition() + editorPixel;
        return { "mousemove", "--sync", juce::String (screen.x), juce::String (screen.y) };
    }

    void click (juce::Point<int> editorPixel) { pointer (joined (moveTo (editorPixel), { "click", "1" })); }

    /** Presses a button at the start, moves through the points in steps of a few pixels. */
    void pressAndMove (int button, juce::Point<int> from, juce::Point<int> to)
    {
        pointer (joined (moveTo (from), { "mousedown", juce::String (button) }));

        const auto steps = juce::jmax (1, juce::roundToInt (from.getDistanceFrom (to) / 6.0f));
        for (int i = 1; i <= steps; ++i)
            pointer (moveTo (from + (to - from) * i / steps), 30);

        runHost (300);
    }

    void releaseButton (int button) { pointer ({ "mouseup", juce::String (button) }); }

    void closeEditor()
    {
        window.clearContentComponent();
        editor.reset();
        runHost (100);
    }

    void expectHeard (const Heard& expected, const char* stroke) const
    {
        for (int i = 0; i < (int) expected.size(); ++i)
            EXPECT_EQ (recorder->of (i), expected[(size_t) i]) << stroke << ": " << hosted::parameterIds[(size_t) i];

        EXPECT_EQ (recorder->eventsOffMessageThread(), 0) << stroke;
    }

    IsolatedUserFolders folders;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    juce::DocumentWindow window { "Host", juce::Colours::black, 0, true };
    std::optional<GestureRecorder> recorder;
};
} // namespace

// The thread is not checked here: JUCE's Linux VST3 client services its messages on a thread of its
// own until the host attaches the view to its run loop, and the view's editor is made before that,
// so the reset it defers to the message thread reaches the host from the client's thread.
TEST_F (HostedVexmoraGestures, TheFreshEditorsResetIsOneGesturePerParameter)
{
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (recorder->of (i), "[v]") << hosted::parameterIds[(size_t) i];
}

TEST_F (HostedVexmoraGestures, EachToolStrokeIsBeginValuesEndAndNothingStaysOpen)
{
    click (hammerIcon);
    recorder->clear();
    pressAndMove (1, inSpatial, inSpatial + juce::Point<int> (12, 0));
    recorder->note ('|');
    releaseButton (1);
    expectHeard ({ "", "", "[v|]", "", "", "" }, "a hammer press held and moved");

    recorder->clear();
    click (scalpelIcon);
    pressAndMove (1, inEmotion, inAttention);
    recorder->note ('|');
    releaseButton (1);
    expectHeard ({ "[v|]", "[v|]", "", "", "", "" }, "a scalpel drag from one zone into another");

    recorder->clear();
    pressAndMove (3, inSpatial, inSpatial + juce::Point<int> (0, 6));
    recorder->note ('|');
    releaseButton (3);
    expectHeard ({ "", "", "[v|]", "", "", "" }, "a heal held over a zone");

    recorder->clear();
    pressAndMove (1, editorPixelOfDesign (560.0f, 500.0f), editorPixelOfDesign (570.0f, 500.0f));
    releaseButton (1);
    expectHeard (nothing, "a drag beside the brain");
}

TEST_F (HostedVexmoraGestures, AnEditorClosedMidDragEndsTheStroke)
{
    click (scalpelIcon);
    recorder->clear();
    pressAndMove (1, inComprehension, inComprehension + juce::Point<int> (30, 0));
    recorder->note ('|');
    closeEditor();
    expectHeard ({ "", "", "", "", "[v|]", "" }, "a scalpel drag whose window closed before the release");

    releaseButton (1);
    expectHeard ({ "", "", "", "", "[v|]", "" }, "the release after the window closed");
}
