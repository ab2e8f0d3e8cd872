/*
 * Opens the LV2 editor in a host window and checks its size, its embedding, the skin it records in
 * the plug-in's state, and repeated opening while audio is processed. The fixture sets up the
 * temporary home before it creates the world and the instance, so the plug-in starts inside the
 * isolated folders.
 */
#include "AudioThread.h"
#include "HostedCommon.h"
#include "IsolatedUserFolders.h"
#include "Lv2Editor.h"

#include <gtest/gtest.h>

/** An instance in isolated user folders, for tests that need an X display. */
class HostedLv2Editor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip or a failed assertion here keeps the test body from running, so the bodies can
        // use instance without a null check.
        if (! lv2host::displayIsAvailable())
            GTEST_SKIP() << "needs an X display";

        ASSERT_NE (world.vexmora(), nullptr);
        instance = std::make_unique<lv2host::Instance> (world, 48000.0, 256);
        ASSERT_TRUE (instance->isValid());
    }

    // Members are destroyed in reverse order: the instance goes before the world it refers to, and
    // the user's folders come back last.
    IsolatedUserFolders folders;
    lv2host::World world;
    std::unique_ptr<lv2host::Instance> instance;
};

TEST_F (HostedLv2Editor, OpensInTheHostsWindowFindsTheSkinInsideTheBundleAndRecordsIt)
{
    // The baseline: no skin is recorded before an editor has been open.
    const auto before = lv2host::processorStateOf (instance->storeState());
    ASSERT_NE (before, nullptr);
    EXPECT_FALSE (before->hasAttribute ("activeSkin"));

    {
        lv2host::EditorWindow editor (world, *instance);
        ASSERT_TRUE (editor.isOpen());
        editor.idleFor (800);

        // The host's window starts at 640 by 360, so this size must have come from the UI's own
        // request.
        EXPECT_EQ (editor.requestedSize(), juce::Rectangle<int> (800, 450));
        EXPECT_TRUE (editor.widgetIsInsideHostWindow());
        EXPECT_EQ (editor.widgetBounds().getWidth(), 800);
        EXPECT_EQ (editor.widgetBounds().getHeight(), 450);
    }

    // With no user skins and an empty working directory, the one skin the editor can have found
    // and applied is the one shipped inside the bundle.
    const auto after = lv2host::processorStateOf (instance->storeState());
    ASSERT_NE (after, nullptr);
    EXPECT_EQ (after->getStringAttribute ("activeSkin"), "default");
    EXPECT_TRUE (world.bundle().getChildFile ("files/skins/default/background.png").existsAsFile());
    EXPECT_FALSE (folders.root.getChildFile (".config/Vexmora/skins").exists());

    // The choice travels with the host's session into a new instance.
    const auto restored = lv2host::reopenFromSession (world, *instance, folders.root.getChildFile ("session"));
    ASSERT_NE (restored, nullptr);
    // No editor has been opened on the restored instance, so its skin name can come just from the
    // saved session.
    const auto restoredState = lv2host::processorStateOf (restored->storeState());
    ASSERT_NE (restoredState, nullptr);
    EXPECT_EQ (restoredState->getStringAttribute ("activeSkin"), "default");
}

TEST_F (HostedLv2Editor, OpensAndClosesRepeatedlyWhileAudioRuns)
{
    // Declared before the loop, so it lives through the opening and closing of all three editors,
    // on the same instance.
    AudioThread audio ([this] { return hosted::countUncleanSamples (instance->processTestSignal (256), 2, 256); });

    for (int round = 0; round < 3; ++round)
    {
        lv2host::EditorWindow editor (world, *instance);
        ASSERT_TRUE (editor.isOpen()) << "round " << round;
        editor.idleFor (400);
        EXPECT_EQ (editor.widgetBounds().getWidth(), 800) << "round " << round;
    }

    // Without a processed block, the zero count of unclean samples below would prove nothing.
    EXPECT_GT (audio.blocks.load(), 0);
    EXPECT_EQ (audio.uncleanSamples.load(), 0);
    EXPECT_EQ (AudioThread::pluginSideFindings(), "");
}
