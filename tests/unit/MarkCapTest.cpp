/*
 * Pins down what happens when a document, a preset, a host state or a tool would take the number
 * of damage marks past limits::mostMarks. Marks carry their position in the list as their seed, so
 * a check can tell that exactly the first ones survived and in their order. Extra properties and
 * children placed beside the marks show that trimming leaves the rest of the state alone. The
 * document tests read text directly, while the fixture tests go through a processor and its open
 * editor.
 */
#include "tests/unit/EditorShellTestSupport.h"

#include "canvas/ToolRules.h"
#include "engine/StateNames.h"
#include "input/ApplicationDataFolder.h"
#include "input/InputLimits.h"
#include "patients/PatientDocument.h"

namespace
{
/** Marks numbered by their seed, on the 480 x 400 oval brain once divided by `scale`, in every zone. */
std::vector<DamageMark> numberedMarks (size_t count, float scale = 1.0f)
{
    std::vector<DamageMark> marks;
    for (size_t i = 0; i < count; ++i)
    {
        // Positions fill a 200 x 200 grid, x from 140 to 339 and y from 100 to 299, and repeat
        // after 40000 marks. Mark 205 lies at (145, 101). The zone is taken before scaling, so it
        // is the same for every `scale`.
        const auto x = 140.0f + (float) (i % 200), y = 100.0f + (float) (i / 200 % 200);
        marks.push_back ({ vexmora::zoneAt (x / 480.0f, y / 400.0f), x * scale, y * scale, 3.0f, 1.0f, (int32_t) i });
    }
    return marks;
}

/** The first `count` marks are those numbered 0 .. count - 1, in that order. */
void expectNumberedInOrder (const std::vector<DamageMark>& marks, size_t count)
{
    ASSERT_EQ (marks.size(), count);
    for (size_t i = 0; i < count; ++i)
        if (marks[i].seed != (int32_t) i)
        {
            // Stops at the first wrong seed, since one mark missing near the front would shift all
            // the later ones and flood the log.
            ADD_FAILURE() << "mark " << i << " has seed " << marks[i].seed;
            return;
        }
}

/** A state with a parameter value, a property and a child of its own beside `count` marks. */
juce::ValueTree stateWithMarks (VexmoraAudioProcessor& processor, size_t count)
{
    // Changes the processor that is passed in as well as the returned tree. The value is set
    // before copyState() so that the copy contains it.
    processor.valueTreeState.getParameter ("time")->setValueNotifyingHost (0.375f);
    auto state = processor.valueTreeState.copyState();
    state.setProperty (vexmora::stateNames::activeSkin, "default", nullptr);
    state.setProperty ("hostNote", "kept", nullptr);
    state.appendChild (juce::ValueTree ("Notes").setProperty ("text", "also kept", nullptr), nullptr);
    state.appendChild (vexmora::marksToTree (numberedMarks (count)), nullptr);
    return state;
}

void expectStateBesideMarksIntact (VexmoraAudioProcessor& processor)
{
    const auto& state = processor.valueTreeState.state;
    EXPECT_EQ (state["hostNote"].toString(), "kept");
    EXPECT_EQ (state.getChildWithName ("Notes")["text"].toString(), "also kept");
    EXPECT_FLOAT_EQ (processor.valueTreeState.getParameter ("time")->getValue(), 0.375f);
}

// Exactly at the cap, where nothing may be dropped, then one mark over and far over.
const size_t countsAroundTheCap[] = { vexmora::limits::mostMarks, vexmora::limits::mostMarks + 1, vexmora::limits::mostMarks + 1000 };

class MarkCap : public editortest::EditorFixture
{
protected:
    juce::MemoryBlock hostBlob (size_t count)
    {
        // A separate processor writes the blob, so the one under test can learn the state only
        // from the bytes and not from values left in it by stateWithMarks().
        VexmoraAudioProcessor author;
        author.valueTreeState.replaceState (stateWithMarks (author, count));
        juce::MemoryBlock blob;
        author.getStateInformation (blob);
        return blob;
    }
};
} // namespace

TEST (MarkCapDocument, MarksBeyondTheCapAreIgnoredAndTheRestOfTheDocumentStays)
{
    VexmoraAudioProcessor processor;

    for (const auto count : countsAroundTheCap)
    {
        SCOPED_TRACE (count);
        // The state brings three marks of its own besides the `count` in the list. Reading back
        // seeds 0, 1, 2 and onwards without a repeat shows that the two sets are not joined.
        const auto text = vexmora::buildPatientDocument (
            { stateWithMarks (processor, 3), numberedMarks (count), 960, 800, "default", editortest::ovalBrain (8, 8) });
        const auto document = vexmora::readPatientDocumentText (text);

        ASSERT_TRUE (document.valid);
        expectNumberedInOrder (document.marks, vexmora::limits::mostMarks);
        EXPECT_EQ (document.storedWidth, 960);
        EXPECT_EQ (document.storedHeight, 800);
        EXPECT_TRUE (document.hasImage);
        EXPECT_EQ (document.imageSkin, "default");
        EXPECT_TRUE (vexmora::decodeBrainImage (document.imageText).isValid());
        EXPECT_EQ (document.state["hostNote"].toString(), "kept");
        EXPECT_EQ (document.state.getChildWithName ("Notes")["text"].toString(), "also kept");
        // JUCE keeps each parameter as a PARAM child with an id and a value, hence two properties.
        EXPECT_EQ (document.state.getChildWithName ("PARAM").getNumProperties(), 2);
    }
}

TEST (MarkCapDocument, OtherChildrenAmongTheMarksDoNotCountTowardsTheCap)
{
    juce::MemoryOutputStream text;
    text << "<PARAMETERS><DamageMarks>";
    // Every third mark has an <Other/> before it, so three marks take up four children. A reader
    // that stopped after mostMarks children of any kind would return only about three quarters of
    // the marks expected here.
    for (size_t i = 0; i < vexmora::limits::mostMarks + 10; ++i)
        text << (i % 3 == 0 ? "<Other/>" : "") << "<Mark zone=\"1\" seed=\"" << (int) i << "\"/>";
    text << "</DamageMarks></PARAMETERS>";

    expectNumberedInOrder (vexmora::readPatientDocumentText (text.toString()).marks, vexmora::limits::mostMarks);
}

TEST_F (MarkCap, APatientAboveTheCapLoadsTheFirstMarksRescaledAndFittedWithEverythingElse)
{
    for (const auto count : countsAroundTheCap)
    {
        SCOPED_TRACE (count);
        // Both the positions and the stored brain size are doubled. Mark 7 is written at x = 294
        // for a width of 960 and must come back at 147 on the 480-wide brain.
        const auto text = vexmora::buildPatientDocument ({ stateWithMarks (processor, 3), numberedMarks (count, 2.0f), 960, 800, "", {} });
        const auto folder = vexmora::applicationDataFolder().getChildFile ("Vexmora/presets");
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_TRUE (folder.getChildFile ("Crowded.vxp").replaceWithText (text));

        EditorStateProbe::loadPreset (*editor, "Crowded");

        expectNumberedInOrder (EditorStateProbe::marks (*editor), vexmora::limits::mostMarks);
        EXPECT_EQ (EditorStateProbe::marks (*editor)[7].x, 147.0f) << "stored for a brain twice as large, so positions halve";
        // The trimmed list must also reach the processor's tree, not just the editor's copy of the
        // marks.
        const auto storedMarks = processor.valueTreeState.state.getChildWithName (vexmora::stateNames::damageMarks);
        EXPECT_EQ (storedMarks.getNumChildren(), (int) vexmora::limits::mostMarks);
        EXPECT_EQ (processor.valueTreeState.state["hostNote"].toString(), "kept");
        EXPECT_EQ (processor.valueTreeState.state.getChildWithName ("Notes")["text"].toString(), "also kept");
    }
}

TEST_F (MarkCap, AHostStateAboveTheCapGivesTheOpenEditorTheFirstMarksAndKeepsTheRest)
{
    for (const auto count : countsAroundTheCap)
    {
        SCOPED_TRACE (count);
        const auto blob = hostBlob (count);
        processor.setStateInformation (blob.getData(), (int) blob.getSize());
        // The open editor is given the new state by running its timer by hand. The second editor
        // below gets no tick, so it must take the marks from the processor when it is built.
        EditorStateProbe::timerCallback (*editor);

        expectNumberedInOrder (EditorStateProbe::marks (*editor), vexmora::limits::mostMarks);
        expectStateBesideMarksIntact (processor);

        VexmoraAudioProcessorEditor another (processor);
        expectNumberedInOrder (EditorStateProbe::marks (another), vexmora::limits::mostMarks);
    }
}

TEST_F (MarkCap, ToolsStopAddingMarksAtTheCapButStillGrowAndHeal)
{
    auto marks = numberedMarks (vexmora::limits::mostMarks - 1);
    // The last place under the cap goes to a wide hole at (200, 150), so its index is mostMarks -
    // 1 and the list is exactly full.
    marks.push_back ({ 0, 200.0f, 150.0f, 42.0f, 1.0f, 99 });
    const auto full = marks;
    const juce::Point<float> elsewhere { 330.0f, 250.0f }, nearTheLastHole { 220.0f, 150.0f };

    for (const auto tool : { ToolKind::none, ToolKind::scalpel, ToolKind::hammer })
    {
        // Tries each tool without an earlier cut and with one 30 pixels to the left, because a
        // stroke that continues from a cut could add marks along the way.
        for (const auto lastCut : { std::optional<juce::Point<float>>(), std::optional<juce::Point<float>> ({ 300.0f, 250.0f }) })
        {
            const auto zone = vexmora::zoneAt (elsewhere.x / 480.0f, elsewhere.y / 400.0f);
            const auto change = vexmora::tools::damageWithTool (marks, tool, zone, elsewhere, lastCut,
                                                                EditorStateProbe::brainImage (*editor));
            EXPECT_EQ (marks.size(), vexmora::limits::mostMarks) << (int) tool;
            EXPECT_TRUE (change.touchedMarks.empty());
        }
    }

    // The blow lands 20 pixels from the hole's centre, inside its radius of 42. The hole grows to
    // 53.6 in place and is the only mark reported as touched.
    const auto grown = vexmora::tools::strikeWithHammer (marks, 0, nearTheLastHole);
    ASSERT_EQ (marks.size(), vexmora::limits::mostMarks);
    EXPECT_EQ (marks.back().radius, 53.6f) << "a blow near a hole still grows it";
    EXPECT_EQ (grown.touchedMarks, std::vector<size_t> { vexmora::limits::mostMarks - 1 });

    // Healing weakens the hole but must not disturb the head of the list, which is compared with
    // the copy taken before any tool was used.
    vexmora::tools::healZone (marks, 0);
    EXPECT_LT (marks.back().strength, 1.0f);
    EXPECT_EQ (marks.front().seed, full.front().seed);
}
