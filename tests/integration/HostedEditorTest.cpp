#include "HostedVexmora.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <thread>

namespace
{
/** A temporary HOME and working directory, so the editor sees no user files and no skins but its own. */
struct IsolatedUserFolders
{
    IsolatedUserFolders()
    {
        root.createDirectory();
        previousHome = juce::SystemStats::getEnvironmentVariable ("HOME", {});
        previousDirectory = juce::File::getCurrentWorkingDirectory();
        setenv ("HOME", root.getFullPathName().toRawUTF8(), 1);
        unsetenv ("XDG_CONFIG_HOME");
        root.setAsCurrentWorkingDirectory();
    }

    ~IsolatedUserFolders()
    {
        previousDirectory.setAsCurrentWorkingDirectory();
        setenv ("HOME", previousHome.toRawUTF8(), 1);
        root.deleteRecursively();
    }

    juce::File root { juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("vexmora-host", "") };
    juce::String previousHome;
    juce::File previousDirectory;
};

/** Audio blocks on a thread of their own, as a host's audio callback runs beside its editor. */
struct AudioThread
{
    explicit AudioThread (juce::AudioPluginInstance& plugin)
    {
        plugin.prepareToPlay (48000.0, 256);
        worker = std::thread ([this, &plugin]
        {
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;
            juce::int64 position = 0;

            while (running.load())
            {
                hosted::fillWithTestSignal (buffer, 2, 256, 48000.0, position);
                plugin.processBlock (buffer, midi);
                uncleanSamples += hosted::countUncleanSamples (buffer, 2, 256);
                position += 256;
                ++blocks;
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            }
        });
    }

    ~AudioThread()
    {
        running = false;
        worker.join();
    }

    std::atomic<bool> running { true };
    std::atomic<int> uncleanSamples { 0 }, blocks { 0 };
    std::thread worker;
};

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
        AudioThread audio (*instance);

        for (int round = 0; round < 3; ++round)
        {
            const auto bounds = showEditorFor (*instance, 400);
            EXPECT_EQ (bounds.getWidth(), 800) << "round " << round;
            EXPECT_EQ (bounds.getHeight(), 450) << "round " << round;
            EXPECT_EQ (instance->getActiveEditor(), nullptr);
        }

        EXPECT_GT (audio.blocks.load(), 0);
        EXPECT_EQ (audio.uncleanSamples.load(), 0);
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
        AudioThread audio (*instance);
        automateNaN();
        EXPECT_EQ (showEditorFor (*instance, 300, automateNaN).getWidth(), 800);
        EXPECT_GT (audio.blocks.load(), 0);
        EXPECT_EQ (audio.uncleanSamples.load(), 0);
    }

    finished = true;
    watchdog.join();
    instance->releaseResources();
}
