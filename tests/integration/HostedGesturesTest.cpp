#include "HostedVexmora.h"
#include "IsolatedUserFolders.h"
#include "PointerInput.h"
#include "support/GestureRecorder.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>

// The plug-in's editor driven with real pointer input inside a window of the host's own, while the
// host's parameters hear what a host recording automation hears: JUCE's VST3 hosting turns the
// plug-in's beginEdit, performEdit and endEdit into the host parameters' gesture and value calls.
namespace
{
using namespace pointerinput;
using Heard = std::array<const char*, 6>;

constexpr Heard nothing { "", "", "", "", "", "" };

class HostedVexmoraGestures : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
            GTEST_SKIP() << "needs an X display";

        if (! xdotool.existsAsFile())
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

    static void runHost (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }

    void closeEditor()
    {
        window.clearContentComponent();
        editor.reset();
        runHost (100);
    }

    void expectHeard (const Heard& expected, const char* stroke) const
    {
        EXPECT_TRUE (pointer.failure().isEmpty()) << pointer.failure();

        for (int i = 0; i < (int) expected.size(); ++i)
            EXPECT_EQ (recorder->of (i), expected[(size_t) i]) << stroke << ": " << hosted::parameterIds[(size_t) i];

        EXPECT_EQ (recorder->eventsOffMessageThread(), 0) << stroke;
    }

    IsolatedUserFolders folders;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    juce::DocumentWindow window { "Host", juce::Colours::black, 0, true };
    std::optional<GestureRecorder> recorder;
    ScreenPointer pointer { [this] { return editor->getScreenPosition(); }, runHost };
};
} // namespace

// The host makes the view's editor before it attaches the view to its run loop; until then JUCE's
// Linux VST3 client runs its message thread on a thread of its own, which the reset must not use.
TEST_F (HostedVexmoraGestures, TheFreshEditorsResetIsOneGesturePerParameterOnTheHostsThread)
{
    expectHeard ({ "[v]", "[v]", "[v]", "[v]", "[v]", "[v]" }, "the editor of a fresh instance opened");
}

TEST_F (HostedVexmoraGestures, EachToolStrokeIsBeginValuesEndAndNothingStaysOpen)
{
    struct Stroke
    {
        const char* name;
        std::optional<juce::Point<int>> toolIcon;
        int button;
        juce::Point<int> from, to;
        Heard expected;
    };

    const Stroke strokes[] = {
        { "a hammer press held and moved", hammerIcon, 1, inSpace, inSpace + juce::Point<int> (12, 0), { "", "", "[v|]", "", "", "" } },
        { "a scalpel drag from one zone into another", scalpelIcon, 1, inEmotion, inMemory, { "[v|]", "[v|]", "", "", "", "" } },
        { "a heal held over a zone", std::nullopt, 3, inSpace, inSpace + juce::Point<int> (0, 6), { "", "", "[v|]", "", "", "" } },
        { "a drag beside the brain", std::nullopt, 1, editorPixelOfDesign (560.0f, 500.0f), editorPixelOfDesign (570.0f, 500.0f), nothing },
    };

    for (const auto& stroke : strokes)
    {
        if (stroke.toolIcon.has_value())
            pointer.click (*stroke.toolIcon);

        recorder->clear();
        pointer.pressAndMove (stroke.button, stroke.from, stroke.to);
        recorder->note ('|');
        pointer.release (stroke.button);
        expectHeard (stroke.expected, stroke.name);
    }
}

TEST_F (HostedVexmoraGestures, AnEditorClosedMidDragEndsTheStroke)
{
    pointer.click (scalpelIcon);
    recorder->clear();
    pointer.pressAndMove (1, inComprehension, inComprehension + juce::Point<int> (30, 0));
    recorder->note ('|');
    closeEditor();
    expectHeard ({ "", "", "", "", "[v|]", "" }, "a scalpel drag whose window closed before the release");

    pointer.release (1);
    expectHeard ({ "", "", "", "", "[v|]", "" }, "the release after the window closed");
}
