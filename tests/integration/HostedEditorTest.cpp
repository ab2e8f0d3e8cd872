#include "AudioThread.h"
#include "HostedVexmora.h"
#include "IsolatedUserFolders.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <thread>

namespace
{
/** Prepares the instance for blocks of 256 samples at 48 kHz and gives the host's audio callback:
    each call processes the next block of the test signal and counts its unclean samples. */
std::function<int()> blocksOfTestSignal (juce::AudioPluginInstance& plugin)
{
    plugin.prepareToPlay (48000.0, 256);
    auto buffer = std::make_shared<juce::AudioBuffer<float>> (2, 256);
    auto position = std::make_shared<juce::int64> (0);

    return [&plugin, buffer, position]
    {
        hosted::fillWithTestSignal (*buffer, 2, 256, 48000.0, *position);
        juce::MidiBuffer midi;
        plugin.processBlock (*buffer, midi);
        *position += 256;
        return hosted::countUncleanSamples (*buffer, 2, 256);
    };
}

/** Shows the hosted editor in a window of the host's own for a while, then closes and deletes it;
    `whileShown`, when given, runs after that while and is followed by as long again.
    The window draws its own frame: with the window manager's, a loaded machine can report the
    frame extents late and shrink the content while the window is mapped. */
juce::Rectangle<int> showEditorFor (juce::AudioPluginInstance& plugin, int milliseconds,
                                    const std::function<void()>& whileShown = {})
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());

    if (editor == nullptr)
        return {};

    juce::DocumentWindow window ("Host", juce::Colours::black, 0, true);
    window.setUsingNativeTitleBar (false);
    window.setContentNonOwned (editor.get(), true);
    window.setTopLeftPosition (50, 50);
    window.setVisible (true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);

    if (whileShown != nullptr)
    {
        whileShown();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    const auto bounds = editor->getBounds();
    window.clearContentComponent();
    return bounds;
}

/** Sets every parameter as the host's automation does, through the host's own parameter objects. */
void setParametersFromHost (juce::AudioPluginInstance& plugin, const std::array<float, 6>& values)
{
    for (size_t i = 0; i < values.size(); ++i)
        plugin.getParameters()[(int) i]->setValue (values[i]);
}

/** The values the host holds for the six parameters. */
std::array<float, 6> hostParameterValues (juce::AudioPluginInstance& plugin)
{
    std::array<float, 6> values {};

    for (size_t i = 0; i < values.size(); ++i)
        values[i] = plugin.getParameters()[(int) i]->getValue();

    return values;
}

/** Expects the host to hold the given values and the processor's saved state to hold the same. */
void expectHostAndStateHold (juce::AudioPluginInstance& plugin, const std::array<float, 6>& expected, const char* when)
{
    const auto state = hosted::pluginStateOf (plugin);
    ASSERT_NE (state, nullptr) << when;
    const auto values = hostParameterValues (plugin);

    for (size_t i = 0; i < values.size(); ++i)
    {
        EXPECT_NEAR (values[i], expected[i], 1.0e-6f) << when << ": " << hosted::parameterIds[i];
        const auto* child = state->getChildByAttribute ("id", hosted::parameterIds[i]);
        ASSERT_NE (child, nullptr) << when << ": " << hosted::parameterIds[i];
        EXPECT_NEAR (child->getDoubleAttribute ("value", -1.0), values[i], 1.0e-6) << when << ": " << hosted::parameterIds[i];
    }
}

} // namespace

/** A hosted instance in isolated user folders, for tests that need an X display. */
class HostedVexmoraEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
            GTEST_SKIP() << "needs an X display";

        instance = hosted::loadInstance();
        ASSERT_NE (instance, nullptr);
    }

    IsolatedUserFolders folders;
    std::unique_ptr<juce::AudioPluginInstance> instance;
};

TEST_F (HostedVexmoraEditor, OpensAndClosesRepeatedlyWhileAudioRuns)
{
    {
        AudioThread audio (blocksOfTestSignal (*instance));

        for (int round = 0; round < 3; ++round)
        {
            const auto bounds = showEditorFor (*instance, 400);
            EXPECT_EQ (bounds.getWidth(), 800) << "round " << round;
            EXPECT_EQ (bounds.getHeight(), 450) << "round " << round;
            EXPECT_EQ (instance->getActiveEditor(), nullptr);
        }

        EXPECT_GT (audio.blocks.load(), 0);
        EXPECT_EQ (audio.uncleanSamples.load(), 0);
        EXPECT_EQ (AudioThread::pluginSideFindings(), "");
    }

    instance->releaseResources();
}

TEST_F (HostedVexmoraEditor, FindsTheDefaultSkinInsideTheBundleAndKeepsItInTheState)
{
    const auto before = hosted::pluginStateOf (*instance);
    ASSERT_NE (before, nullptr);
    EXPECT_FALSE (before->hasAttribute ("activeSkin"));

    showEditorFor (*instance, 600);

    // Applying a skin records its name; with no user skins and an empty working directory the
    // only skin the editor can have found is the one shipped inside the bundle.
    const auto after = hosted::pluginStateOf (*instance);
    ASSERT_NE (after, nullptr);
    EXPECT_EQ (after->getStringAttribute ("activeSkin"), "default");
    EXPECT_TRUE (hosted::bundle().getChildFile ("files/skins/default/background.png").existsAsFile());
    EXPECT_FALSE (folders.root.getChildFile (".config/Vexmora/skins").exists());

    // The property travels with the host's project into another instance.
    juce::MemoryBlock project;
    instance->getStateInformation (project);
    const auto restored = hosted::loadInstance();
    ASSERT_NE (restored, nullptr);
    restored->setStateInformation (project.getData(), (int) project.getSize());
    const auto restoredState = hosted::pluginStateOf (*restored);
    ASSERT_NE (restoredState, nullptr);
    EXPECT_EQ (restoredState->getStringAttribute ("activeSkin"), "default");
}

// A host may automate NaN. Reaching the editor's hidden sliders, it used to make the message thread
// post to itself for good: the host's window froze. The test enforces its own deadline.
TEST_F (HostedVexmoraEditor, NaNAutomationWithTheEditorOpenLeavesTheHostResponsive)
{
    std::atomic<bool> finished { false };
    std::thread watchdog ([&finished]
    {
        for (int waited = 0; waited < 600 && ! finished.load(); ++waited)
            std::this_thread::sleep_for (std::chrono::milliseconds (100));

        if (! finished.load())
        {
            std::fprintf (stderr, "the host's message loop was still busy after 60 s\n");
            std::abort();
        }
    });

    auto automateNaN = [this]
    {
        for (int i = 0; i < 6; ++i)
            instance->getParameters()[i]->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());
    };

    EXPECT_EQ (showEditorFor (*instance, 300, automateNaN).getWidth(), 800);

    {
        AudioThread audio (blocksOfTestSignal (*instance));
        automateNaN();
        EXPECT_EQ (showEditorFor (*instance, 300, automateNaN).getWidth(), 800);
        EXPECT_GT (audio.blocks.load(), 0);
        EXPECT_EQ (audio.uncleanSamples.load(), 0);
        EXPECT_EQ (AudioThread::pluginSideFindings(), "");
    }

    finished = true;
    watchdog.join();
    instance->releaseResources();
}

// A host creates the view before attaching it, on a thread JUCE's VST3 client does not count as its
// message thread yet; what the editor's constructor told the host from there reached it only with
// the next processed block. The editor of a fresh instance told six zeros that way, and they
// overwrote a state the host restored meanwhile: the host kept its values while the plug-in saved
// zeros. This is the order in which pluginval found it (seed 10: automation, editor automation, a
// restore with the editor open, audio, a state round trip).
TEST_F (HostedVexmoraEditor, HostRestoresWithTheEditorOpenAndTheStateFollowsTheParametersAfterward)
{
    const std::array<float, 6> zeros {};
    const std::array<float, 6> beforeShown { 0.5f, 0.25f, 0.75f, 0.0f, 1.0f, 0.5f };
    const std::array<float, 6> automated { 0.468f, 0.182f, 0.207f, 0.606f, 0.592f, 0.758f };
    const std::array<float, 6> overwritten { 0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f };
    const std::array<float, 6> later { 0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f };

    const auto processBlock = blocksOfTestSignal (*instance);
    setParametersFromHost (*instance, beforeShown);
    EXPECT_EQ (processBlock(), 0);

    showEditorFor (*instance, 300, [this, &zeros, &automated, &overwritten]
    {
        // Never shown with a skin before, the instance starts undamaged, and the host knows it.
        expectHostAndStateHold (*instance, zeros, "with the editor of a fresh instance open");

        setParametersFromHost (*instance, automated);
        juce::MemoryBlock saved;
        instance->getStateInformation (saved);
        setParametersFromHost (*instance, overwritten);
        instance->setStateInformation (saved.getData(), (int) saved.getSize());
    });

    for (int block = 0; block < 4; ++block)
        EXPECT_EQ (processBlock(), 0);

    expectHostAndStateHold (*instance, automated, "after the editor closed and audio ran");

    // The state round trip of a host: save, change each parameter, restore, and each comes back.
    juce::MemoryBlock saved;
    instance->getStateInformation (saved);

    for (size_t i = 0; i < later.size(); ++i)
    {
        instance->getParameters()[(int) i]->setValue (later[i]);
        instance->setStateInformation (saved.getData(), (int) saved.getSize());
        EXPECT_NEAR (instance->getParameters()[(int) i]->getValue(), automated[i], 1.0e-6f) << hosted::parameterIds[i];
    }

    // Changed again and processed, the parameters are what the state holds.
    setParametersFromHost (*instance, later);
    for (int block = 0; block < 4; ++block)
        EXPECT_EQ (processBlock(), 0);

    expectHostAndStateHold (*instance, later, "after the parameters changed again");
    instance->releaseResources();
}
