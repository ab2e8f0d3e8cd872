/*
 * Plays mouse strokes, timer ticks, patient loads and editor openings, and compares the gesture
 * events each parameter reports with an expected string. The table's cases run through one
 * parameterised test: a case's lambda drives the fixture, whose recorder listens to the
 * processor's parameters, and expectStrokes compares the result zone by zone. Separate tests cover
 * the reset of a new editor and ChangeGestures by itself.
 */
#include "tests/unit/EditorShellTestSupport.h"

#include "canvas/ChangeGestures.h"
#include "support/GestureRecorder.h"

#include <functional>
#include <thread>

namespace
{
using ZoneStrokes = std::array<const char*, vexmora::parameters::count>;

// In these strings "[" is a gesture's begin, "v" its value changes, however many follow each
// other, and "]" its end. A "|" is put in by note() to divide what came before from what came
// after; a parameter with no events yet stays "".
constexpr ZoneStrokes untouched { "", "", "", "", "", "" };
constexpr ZoneStrokes eachInOneGesture { "[v]", "[v]", "[v]", "[v]", "[v]", "[v]" };

// Brain points (of the 480 x 400 oval) inside each zone.
const std::array<juce::Point<float>, vexmora::parameters::count> insideZone {
    juce::Point<float> { 120.0f, 80.0f }, { 360.0f, 80.0f }, { 120.0f, 200.0f },
    { 360.0f, 200.0f }, { 120.0f, 330.0f }, { 360.0f, 330.0f }
};

// The using declarations stand under public because the lambdas of strokeCases are not members and
// could not reach protected ones.
class GestureStrokes : public editortest::EditorFixture
{
public:
    using EditorFixture::editor;
    using EditorFixture::editorPointOfDesign;
    using EditorFixture::pressAt;
    using EditorFixture::processor;
    using EditorFixture::release;

    void chooseHammer() { clickAtDesign ({ 345.0f, 520.0f }); }
    void chooseScalpel() { clickAtDesign ({ 1180.0f, 510.0f }); }

    void pressInZone (int zone, bool rightButton = false) { pressAt (editorPointOf (insideZone[(size_t) zone]), rightButton); }
    // The offset is added in brain points, before the conversion to editor points, so it means the
    // same distance on the brain at any editor size.
    void dragInZone (int zone, juce::Point<float> offset = {}) { dragTo (editorPointOf (insideZone[(size_t) zone] + offset)); }
    void tick (int times = 1)
    {
        // Calling the callback directly makes the number of ticks exact, with no waiting on a real
        // timer.
        for (int i = 0; i < times; ++i)
            EditorStateProbe::timerCallback (*editor);
    }

    void strike (int zone)
    {
        chooseHammer();
        pressInZone (zone);
        release();
        chooseHammer();
    }

    juce::MemoryBlock stateNow()
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }

    // Optional because it can be made only once the base fixture's SetUp has run.
    std::optional<GestureRecorder> recorder;

protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        // A fresh editor resets every parameter in a gesture of its own. Listening only after the
        // base SetUp keeps those events out of the strokes.
        recorder.emplace (processor.getParameters());
    }

    void TearDown() override
    {
        EditorFixture::TearDown();
        recorder.reset();
    }

private:
    void clickAtDesign (juce::Point<float> design)
    {
        pressAt (editorPointOfDesign (design));
        release();
    }
};

// Compares all zones, the untouched ones too, so a gesture that spills over to another parameter
// fails. Every call also requires that no event so far came from a thread other than the message
// thread.
void expectStrokes (const GestureRecorder& recorder, const ZoneStrokes& expected, const std::string& context)
{
    for (int zone = 0; zone < vexmora::parameters::count; ++zone)
        EXPECT_EQ (recorder.of (zone), expected[(size_t) zone]) << context << ", zone " << zone;

    EXPECT_EQ (recorder.eventsOffMessageThread(), 0) << context;
}

struct StrokeCase
{
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores; the name below is free text for failure messages.
    const char* id;
    const char* name;
    std::function<void (GestureStrokes&)> stroke;
    ZoneStrokes expected;
};

const StrokeCase strokeCases[] = {
    { "HammerPressDraggedAndHeld", "a hammer press, dragged and held, lasts until its release",
      [] (GestureStrokes& t) { t.chooseHammer(); t.pressInZone (2); t.dragInZone (2, { 30.0f, 0.0f }); t.tick (2);
                               // The note falls between the ticks and the release: "[v|]"
                               // therefore proves that the gesture was still open after the ticks
                               // and that it ended afterwards.
                               t.recorder->note ('|'); t.release(); t.tick(); },
      { "", "", "[v|]", "", "", "" } },

    { "HeldPressWithoutTool", "a press without a tool grows on every tick inside one gesture",
      [] (GestureStrokes& t) { t.pressInZone (3); t.tick (3); t.recorder->note ('|'); t.release(); t.tick (2); },
      { "", "", "", "[v|]", "", "" } },

    { "ScalpelDragAcrossTwoZones", "a scalpel drag across two zones keeps both open until the release",
      [] (GestureStrokes& t) { t.chooseScalpel(); t.pressInZone (0); t.dragInZone (0, { 40.0f, 0.0f });
                               // Moving on to zone 1 must not close zone 0: both strings need
                               // their "]" after the note.
                               t.dragInZone (1); t.dragInZone (1, { 30.0f, 0.0f }); t.tick();
                               t.recorder->note ('|'); t.release(); t.tick(); },
      { "[v|]", "[v|]", "", "", "", "" } },

    { "HealHeldOverAZone", "a heal held over a zone is one gesture",
      [] (GestureStrokes& t) { t.strike (4); t.recorder->clear(); t.pressInZone (4, true); t.tick (3);
                               // The strike gives the heal some damage to undo, and clear() drops
                               // its events, so the expected string holds the heal's alone.
                               t.recorder->note ('|'); t.release(); t.tick(); },
      { "", "", "", "", "[v|]", "" } },

    { "PressThatChangesNothing", "a press and release that change nothing make no gesture",
      [] (GestureStrokes& t) { t.chooseScalpel(); t.pressAt (t.editorPointOfDesign ({ 560.0f, 500.0f })); t.tick();
                               t.release(); t.chooseScalpel(); },
      untouched },

    { "PressAfterALostRelease", "a press after a lost release ends the earlier stroke first",
      [] (GestureStrokes& t) { t.chooseScalpel(); t.pressInZone (0); t.dragInZone (0, { 20.0f, 0.0f });
                               // No release comes between the two presses. Zone 0 must be closed
                               // by the second press, before the note ("[v]|"), while zone 5 stays
                               // open until the release ("[v|]").
                               t.pressInZone (5); t.recorder->note ('|'); t.release(); },
      { "[v]|", "", "", "", "", "[v|]" } },

    { "EditorDeletedMidDrag", "an editor deleted mid-drag ends the stroke",
      [] (GestureStrokes& t) { t.chooseScalpel(); t.pressInZone (2); t.dragInZone (2, { 20.0f, 10.0f });
                               // The recorder listens to the processor's parameters, not to the
                               // editor, so it still sees the end sent while the editor is
                               // destroyed.
                               t.recorder->note ('|'); t.editor.reset(); },
      { "", "", "[v|]", "", "", "" } },

    { "StateRestoredMidDrag", "a state restored mid-drag ends the stroke when the editor sees it; the drag goes on in a new one",
      [] (GestureStrokes& t) { const auto undamaged = t.stateNow(); t.chooseScalpel(); t.pressInZone (2);
                               t.dragInZone (2, { 20.0f, 0.0f });
                               t.processor.setStateInformation (undamaged.getData(), (int) undamaged.getSize());
                               // In "[v|][v|]" the part between the notes is "][v": the one tick
                               // ends the old gesture and, as the button is still down, begins a
                               // new one with a change. The release adds the last "]".
                               t.recorder->note ('|'); t.tick(); t.recorder->note ('|'); t.release(); },
      { "", "", "[v|][v|]", "", "", "" } },

    { "DefaultPatient", "the Default patient is one gesture per parameter",
      [] (GestureStrokes& t) { t.strike (1); t.recorder->clear(); EditorStateProbe::loadPreset (*t.editor, "Default"); },
      eachInOneGesture },

    { "PatientFile", "a patient file is one gesture per parameter",
      [] (GestureStrokes& t) { t.strike (0); t.strike (5); EditorStateProbe::savePreset (*t.editor, "Ward"); EditorStateProbe::loadPreset (*t.editor, "Default");
                               // Zones 0 and 5 alone were struck, yet all six parameters must
                               // report a change, including those whose value stays the same.
                               t.recorder->clear(); EditorStateProbe::loadPreset (*t.editor, "Ward"); },
      eachInOneGesture },

    { "UnreadablePatientFile", "a patient file that cannot be read makes no gesture",
      [] (GestureStrokes& t) { t.strike (3); t.recorder->clear(); EditorStateProbe::loadPreset (*t.editor, "Missing"); },
      untouched },
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in StrokeCase's namespace;
// otherwise failures would show the struct's raw bytes.
void PrintTo (const StrokeCase& strokeCase, std::ostream* out)
{
    *out << strokeCase.id;
}

class EditorStrokeGestures : public GestureStrokes, public ::testing::WithParamInterface<StrokeCase>
{
};
} // namespace

TEST_P (EditorStrokeGestures, BracketEachParameterItChanges)
{
    GetParam().stroke (*this);
    expectStrokes (*recorder, GetParam().expected, GetParam().name);
}

INSTANTIATE_TEST_SUITE_P (Strokes, EditorStrokeGestures, ::testing::ValuesIn (strokeCases),
                          [] (const ::testing::TestParamInfo<StrokeCase>& testCase) { return std::string (testCase.param.id); });

TEST (EditorResetGestures, FreshEditorResetsInOneGesturePerParameter)
{
    editortest::ScopedScratchHome home;
    VexmoraAudioProcessor processor;
    // The recorder has to exist before the editor, because the reset happens while the editor is
    // being constructed.
    GestureRecorder recorder (processor.getParameters());

    const auto editor = std::make_unique<VexmoraAudioProcessorEditor> (processor);
    expectStrokes (recorder, eachInOneGesture, "editor made on the message thread");
}

TEST (EditorResetGestures, ResetDeferredToTheMessageThreadIsOneGesturePerParameter)
{
    editortest::ScopedScratchHome home;
    VexmoraAudioProcessor processor;
    GestureRecorder recorder (processor.getParameters());

    std::unique_ptr<VexmoraAudioProcessorEditor> editor;
    // The editor is built off the message thread, where the reset may not notify the parameters.
    // Joining first means that the check below sees everything the builder did.
    std::thread builder ([&] { editor = std::make_unique<VexmoraAudioProcessorEditor> (processor); });
    builder.join();
    expectStrokes (recorder, untouched, "before the message thread runs");

    // Runs the pending reset here, on the message thread, without a message loop.
    processor.deliverPendingZeroReset();
    expectStrokes (recorder, eachInOneGesture, "after the message thread ran the reset");
}

TEST (ChangeGesturesAlone, BeginsEachParameterOnceAndEndsWhatIsOpen)
{
    VexmoraAudioProcessor processor;
    GestureRecorder recorder (processor.getParameters());

    {
        // The inner scope lets the destructor run before the last check, which relies on it to end
        // the gestures left open.
        vexmora::ChangeGestures gestures (processor.valueTreeState);
        gestures.begin (2);
        gestures.begin (2);
        gestures.begin (-1);
        gestures.begin (vexmora::parameters::count);
        recorder.note ('|');
        gestures.endAll();
        gestures.endAll();
        // The repeated begin(2) adds no second "[", the repeated endAll() adds no second "]", and
        // -1 and count, just outside the valid indexes, begin nothing. No value is set, hence no
        // "v".
        expectStrokes (recorder, { "", "", "[|]", "", "", "" }, "one begun twice, two outside the range");

        recorder.clear();
        gestures.beginAll();
        recorder.note ('|');
    }

    expectStrokes (recorder, { "[|]", "[|]", "[|]", "[|]", "[|]", "[|]" }, "all begun, ended by going away");
}
