#include "HostedCommon.h"
#include "IsolatedUserFolders.h"
#include "Lv2Editor.h"
#include "PointerInput.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

// What the LV2 tells its host of the changes its editor makes: JUCE's LV2 client publishes the
// parameters as patch properties (no control ports) and sends each change as a patch:Set on its
// control output, in the next processed block. It has no message for a change gesture, and no way
// for the UI to tell the host directly: a host that applies patch:Set from the plug-in only for
// path properties (Ardour 7) shows none of these changes.
namespace
{
using namespace pointerinput;

class HostedLv2Messages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! lv2host::displayIsAvailable())
            GTEST_SKIP() << "needs an X display";

        if (! xdotool.existsAsFile())
            GTEST_SKIP() << "needs xdotool to press inside the editor";

        ASSERT_NE (world.vexmora(), nullptr);
        instance = std::make_unique<lv2host::Instance> (world, 48000.0, 256);
        ASSERT_TRUE (instance->isValid());
        editor = std::make_unique<lv2host::EditorWindow> (world, *instance);
        ASSERT_TRUE (editor->isOpen());
        letHostRun (800);
    }

    /** The UI's idle time, then a block, as a host runs both. */
    void letHostRun (int milliseconds)
    {
        editor->idleFor (milliseconds);
        instance->processTestSignal (256);
    }

    /** The last value each parameter's patch:Set carried, by property URI, since the last call. */
    std::map<std::string, float> lastReportedValues()
    {
        std::map<std::string, float> values;
        for (const auto& reported : instance->takeReportedValues())
            values[reported.property] = reported.value;
        return values;
    }

    /** The values the processor's saved state holds, by property URI. */
    std::map<std::string, float> savedValues()
    {
        std::map<std::string, float> values;
        const auto state = lv2host::processorStateOf (instance->storeState());

        for (const auto* id : hosted::parameterIds)
            if (const auto* child = state != nullptr ? state->getChildByAttribute ("id", id) : nullptr)
                values[lv2host::parameterUri (id)] = (float) child->getDoubleAttribute ("value", -1.0);

        return values;
    }

    IsolatedUserFolders folders;
    lv2host::World world;
    std::unique_ptr<lv2host::Instance> instance;
    std::unique_ptr<lv2host::EditorWindow> editor;
    ScreenPointer pointer { [this] { return editor->widgetScreenPosition(); }, [this] (int ms) { letHostRun (ms); } };
};

std::set<std::string> propertiesOf (const std::map<std::string, float>& values)
{
    std::set<std::string> properties;
    for (const auto& [property, value] : values)
        properties.insert (property);
    return properties;
}
} // namespace

TEST_F (HostedLv2Messages, EachStrokeArrivesAsPatchSetsOfTheParametersItChanged)
{
    const auto reset = lastReportedValues();
    EXPECT_EQ (reset.size(), 6u) << "the fresh editor's reset reports every parameter";
    for (const auto& [property, value] : reset)
        EXPECT_EQ (value, 0.0f) << property;

    struct Stroke
    {
        const char* name;
        juce::Point<int> toolIcon, from, to;
        std::set<std::string> changed;
    };

    const Stroke strokes[] = {
        { "a hammer press", hammerIcon, inSpace, inSpace, { lv2host::parameterUri ("space") } },
        { "a scalpel drag from one zone into another", scalpelIcon, inEmotion, inMemory,
          { lv2host::parameterUri ("emotion"), lv2host::parameterUri ("memory") } },
    };

    for (const auto& stroke : strokes)
    {
        EXPECT_TRUE (pointer.click (stroke.toolIcon)) << pointer.failure();
        lastReportedValues();
        EXPECT_TRUE (pointer.pressAndMove (1, stroke.from, stroke.to)) << pointer.failure();
        EXPECT_TRUE (pointer.release (1)) << pointer.failure();

        const auto reported = lastReportedValues();
        EXPECT_EQ (propertiesOf (reported), stroke.changed) << stroke.name;

        const auto saved = savedValues();
        for (const auto& [property, value] : reported)
        {
            EXPECT_GT (value, 0.0f) << stroke.name << ": " << property;
            EXPECT_EQ (value, saved.at (property)) << stroke.name << ": the last patch:Set of " << property;
        }
    }
}
