/*
 * Exercises the way the editor turns damage marks into parameter values and back, and how the
 * marks travel through the processor's state. Marks feed a distance-like field for each zone, kept
 * until it is flagged stale; measuring a zone rebuilds its field if needed and sets its parameter
 * to the destroyed share of the zone's pixels. Fitting goes the other way and changes radii until
 * the share meets the parameter. Tests often edit the marks directly, so they must call the
 * update, sync or timer step themselves before looking at the result.
 */
#include "tests/unit/EditorShellTestSupport.h"

#include "canvas/ToolRules.h"
#include "engine/StateNames.h"
#include "input/InputLimits.h"

#include <cmath>
#include <limits>

namespace
{
class DamageModelEditor : public editortest::EditorFixture
{
protected:
    juce::ValueTree stateMarks() const
    {
        // Looked up anew on each call, since a sync replaces the child. Without one, the tree
        // returned is invalid and counts no children.
        return processor.valueTreeState.state.getChildWithName (vexmora::stateNames::damageMarks);
    }

    /** A zone's pixel at the given share of its pixel list, as a brain point. */
    juce::Point<float> zonePixel (int zone, float share) const
    {
        // Share 0 gives the first pixel and 1 the last; 0.5 of 101 pixels gives index 50. The list
        // must not be empty, because size() - 1 would wrap around.
        const auto& pixels = EditorStateProbe::zonePixels (*editor)[(size_t) zone];
        return pixels[(size_t) (share * (float) (pixels.size() - 1))].toFloat();
    }

    void addMark (int zone, juce::Point<float> centre, float radius)
    {
        // Changes the list of marks and nothing else: parameters and state stay as they are until
        // a test updates or syncs them.
        vexmora::tools::appendMark (EditorStateProbe::marks (*editor), zone, centre, radius);
    }

    void updateAllZones()
    {
        for (int zone = 0; zone < vexmora::zoneCount; ++zone)
            EditorStateProbe::updateZoneDamage (*editor, zone);
    }

    /** Saves the processor state and restores it, as a host does. */
    void hostRoundTrip (VexmoraAudioProcessor& target)
    {
        juce::MemoryBlock blob;
        processor.getStateInformation (blob);
        target.setStateInformation (blob.getData(), (int) blob.getSize());
    }
};

} // namespace

TEST_F (DamageModelEditor, ZoneDamageIsTheDestroyedShareOfItsPixels)
{
    // The brain image is 480 x 400, with a diagonal of about 625, so a radius of 2000 covers the
    // zone from any of its pixels.
    addMark (3, zonePixel (3, 0.5f), 2000.0f);
    addMark (1, zonePixel (1, 0.5f), 42.0f);
    updateAllZones();

    EXPECT_EQ (parameterValue (3), 1.0f) << "a mark covering the whole zone destroys all of it";
    EXPECT_EQ (parameterValue (0), 0.0f) << "a huge mark removes only pixels of its own zone";
    EXPECT_EQ (parameterValue (5), 0.0f);

    const auto expected = vexmora::destroyedFraction (EditorStateProbe::zonePixels (*editor)[1],
                                                      EditorStateProbe::zoneFields (*editor)[1], 480);
    // Guards the comparison below: without it, two values near zero would agree even if the mark
    // had destroyed nothing.
    EXPECT_GT (expected, 0.05f);
    EXPECT_NEAR (parameterValue (1), expected, 0.0005f);
    // Measuring every zone must have rebuilt every field, even those of zones without marks.
    for (const auto stale : EditorStateProbe::zoneFieldStale (*editor))
        EXPECT_FALSE (stale);
}

TEST_F (DamageModelEditor, FieldsAreRebuiltOnlyWhenStale)
{
    addMark (2, zonePixel (2, 0.5f), 42.0f);
    EditorStateProbe::rebuildZoneField (*editor, 2);
    EXPECT_FALSE (EditorStateProbe::zoneFieldStale (*editor)[2]);
    EXPECT_TRUE (EditorStateProbe::zoneFieldStale (*editor)[1]) << "only the rebuilt zone's field is fresh";

    const auto before = EditorStateProbe::zoneFields (*editor)[2];
    // Emptying the list directly does not flag the field as stale, so the rebuild that follows
    // must keep the old contents although the mark is gone.
    EditorStateProbe::marks (*editor).clear();
    EditorStateProbe::rebuildZoneField (*editor, 2);
    EXPECT_EQ (EditorStateProbe::zoneFields (*editor)[2], before) << "a field that is not stale is kept";

    // Zones run from 0 to 5, so -1 and 6 are the nearest indexes outside and must be ignored, not
    // used on the arrays.
    EditorStateProbe::rebuildZoneField (*editor, -1);
    EditorStateProbe::rebuildZoneField (*editor, 6);
    // Flags the fields as stale, so the next rebuild finally sees the empty list and leaves all
    // 480 * 400 = 192000 entries unreached.
    EditorStateProbe::invalidateDamageRender (*editor);
    EXPECT_TRUE (EditorStateProbe::cacheDirty (*editor));
    EXPECT_FALSE (EditorStateProbe::damagedBrainCache (*editor).isValid());
    EditorStateProbe::rebuildZoneField (*editor, 2);
    const auto& field = EditorStateProbe::zoneFields (*editor)[2];
    EXPECT_EQ (std::count (field.begin(), field.end(), vexmora::unreachedFieldValue), 480 * 400);
}

TEST_F (DamageModelEditor, WithoutBrainImageNothingIsMeasuredOrPlaced)
{
    // Both the image and the pixel lists go, leaving no area to take a share of. The parameter
    // must then keep its 0.25 and the mark its radius, instead of falling to zero or being
    // refitted.
    EditorStateProbe::brainImage (*editor) = {};
    EditorStateProbe::zonePixels (*editor) = {};
    parameter (4).setValueNotifyingHost (0.25f);
    addMark (4, { 10.0f, 10.0f }, 42.0f);

    EditorStateProbe::updateZoneDamage (*editor, 4);
    EditorStateProbe::fitMarksToParameters (*editor);

    EXPECT_NEAR (parameterValue (4), 0.25f, 0.0005f);
    EXPECT_EQ (EditorStateProbe::marks (*editor)[0].radius, 42.0f);
    EXPECT_FALSE (EditorStateProbe::isBrainPixel (*editor, { 10.0f, 10.0f }));
}

TEST_F (DamageModelEditor, MarksSurviveAHostRoundTripIncludingForeignZones)
{
    // No zone 7 exists here, but the mark must come back from the state unchanged and not be
    // dropped or moved to a valid zone.
    addMark (7, { 240.0f, 200.0f }, 96.0f);
    addMark (0, zonePixel (0, 0.3f), 42.0f);
    EditorStateProbe::marks (*editor)[1].strength = 0.4f;
    EditorStateProbe::syncMarksToState (*editor);

    VexmoraAudioProcessor restored;
    hostRoundTrip (restored);
    // The old editor goes before its successor is built; the assignment alone would construct the
    // new one while the old still lived.
    editor.reset();
    editor = std::make_unique<VexmoraAudioProcessorEditor> (restored);
    installBrain (editortest::ovalBrain());

    ASSERT_EQ (EditorStateProbe::marks (*editor).size(), 2u);
    EXPECT_EQ (EditorStateProbe::marks (*editor)[0].zone, 7);
    EXPECT_EQ (EditorStateProbe::marks (*editor)[0].radius, 96.0f);
    EXPECT_EQ (EditorStateProbe::marks (*editor)[1].strength, 0.4f);

    for (int zone = 0; zone < vexmora::zoneCount; ++zone)
        EditorStateProbe::updateZoneDamage (*editor, zone);

    // Reads the parameters of restored, which the new editor is attached to. Zone 0 is left out
    // because it has a mark of its own.
    for (int zone = 1; zone < vexmora::zoneCount; ++zone)
        EXPECT_EQ (restored.valueTreeState.getParameter (vexmora::parameters::ids[(size_t) zone])->getValue(), 0.0f)
            << "zone 7 removes no pixels of zone " << zone;

    // The editor is attached to restored, which goes before the fixture tears the editor down.
    editor.reset();
}

TEST_F (DamageModelEditor, SyncKeepsOneMarksChildAtTheEndAndOtherContent)
{
    auto& state = processor.valueTreeState.state;
    state.setProperty (vexmora::stateNames::activePreset, "Deep/coma", nullptr);
    // The older marks child is placed before "Other", so the sync has to remove it and append the
    // new one at the end, not just fill it in place.
    state.appendChild (vexmora::marksToTree ({ { 1, 1.0f, 1.0f, 6.0f, 1.0f, 0 } }), nullptr);
    state.appendChild (juce::ValueTree ("Other"), nullptr);

    addMark (2, { 5.0f, 6.0f }, 42.0f);
    EditorStateProbe::syncMarksToState (*editor);

    // Counted by hand because getChildWithName returns the first match and would hide a duplicate.
    int marksChildren = 0;
    for (const auto& child : state)
        marksChildren += child.hasType (vexmora::stateNames::damageMarks) ? 1 : 0;

    EXPECT_EQ (marksChildren, 1);
    EXPECT_TRUE (state.getChild (state.getNumChildren() - 1).hasType (vexmora::stateNames::damageMarks));
    EXPECT_TRUE (state.getChildWithName ("Other").isValid());
    EXPECT_EQ (state[vexmora::stateNames::activePreset].toString(), "Deep/coma");
    ASSERT_EQ (stateMarks().getNumChildren(), 1) << "the editor's marks replace the old child";
    EXPECT_EQ ((int) stateMarks().getChild (0)["zone"], 2);
    EXPECT_EQ (EditorStateProbe::marksFingerprint (*editor), EditorStateProbe::computeMarksFingerprint (*editor));

    // This mark is in the editor but not in the state. If the tick mistook the editor's earlier
    // sync for a host's restore, it would reload the state's single mark and the size would be 1,
    // not 2.
    EditorStateProbe::marks (*editor).push_back ({ 3, 1.0f, 1.0f, 6.0f, 1.0f, 0 });
    EditorStateProbe::timerCallback (*editor);
    EXPECT_EQ (EditorStateProbe::marks (*editor).size(), 2u) << "the editor's own write is not taken for a restore";
}

TEST_F (DamageModelEditor, LoadingReadsDefaultsAndLeavesCacheAlone)
{
    juce::ValueTree marksTree ("DamageMarks");
    // The strength is left out on purpose: a mark without one must read as full strength, 1.
    marksTree.appendChild (juce::ValueTree ("Mark").setProperty ("zone", 4, nullptr).setProperty ("radius", 6.0, nullptr), nullptr);
    processor.valueTreeState.state.appendChild (marksTree, nullptr);

    // Both flags are cleared first, so what they hold afterwards is the work of the load: fields
    // become stale, while the rendered cache is not flagged.
    EditorStateProbe::cacheDirty (*editor) = false;
    EditorStateProbe::zoneFieldStale (*editor).fill (false);
    EditorStateProbe::loadMarksFromState (*editor);

    ASSERT_EQ (EditorStateProbe::marks (*editor).size(), 1u);
    EXPECT_EQ (EditorStateProbe::marks (*editor)[0].strength, 1.0f);
    EXPECT_EQ (EditorStateProbe::marks (*editor)[0].zone, 4);
    EXPECT_FALSE (EditorStateProbe::cacheDirty (*editor));
    for (const auto stale : EditorStateProbe::zoneFieldStale (*editor))
        EXPECT_TRUE (stale);

    // With no marks child left, loading must empty the list rather than keep the earlier marks.
    processor.valueTreeState.state.removeChild (marksTree, nullptr);
    EditorStateProbe::loadMarksFromState (*editor);
    EXPECT_TRUE (EditorStateProbe::marks (*editor).empty());
    EXPECT_TRUE (EditorStateProbe::computeMarksFingerprint (*editor).isEmpty());
}

TEST_F (DamageModelEditor, OpenEditorFollowsAHostRestoreOfMarksOnItsNextTick)
{
    // A second processor with its own editor produces a state blob that differs from what the open
    // editor holds.
    VexmoraAudioProcessor other;
    {
        VexmoraAudioProcessorEditor otherEditor (other);
        vexmora::tools::appendMark (EditorStateProbe::marks (otherEditor), 5, { 300.0f, 300.0f }, 42.0f);
        vexmora::tools::appendMark (EditorStateProbe::marks (otherEditor), 5, { 350.0f, 300.0f }, 6.0f);
        EditorStateProbe::syncMarksToState (otherEditor);
    }

    // Presses and releases before the restore must not stop the follow-up.
    pickTool (ToolKind::none);
    pressAt (editorPointOf (zonePixel (0, 0.5f)));
    release();
    ASSERT_EQ (EditorStateProbe::marks (*editor).size(), 1u);
    // Cleared so that the true expected below can come only from the restore.
    EditorStateProbe::cacheDirty (*editor) = false;

    juce::MemoryBlock blob;
    other.getStateInformation (blob);
    processor.setStateInformation (blob.getData(), (int) blob.getSize());
    // The restore reaches the processor; the open editor replaces its marks on this tick, when it
    // finds that the state's marks are not the ones it last knew.
    EditorStateProbe::timerCallback (*editor);

    ASSERT_EQ (EditorStateProbe::marks (*editor).size(), 2u);
    EXPECT_EQ (EditorStateProbe::marks (*editor)[0].zone, 5);
    EXPECT_TRUE (EditorStateProbe::cacheDirty (*editor));
    EXPECT_FALSE (EditorStateProbe::damagedBrainCache (*editor).isValid());
    EXPECT_EQ (EditorStateProbe::marksFingerprint (*editor), EditorStateProbe::computeMarksFingerprint (*editor));

    pressAt (editorPointOf (zonePixel (2, 0.5f)));
    release();
    // Two restored marks and the new one make 3. The state must count 3 as well, since an
    // application also writes the marks back.
    ASSERT_EQ (EditorStateProbe::marks (*editor).size(), 3u) << "the next application adds to the restored marks";
    EXPECT_EQ (EditorStateProbe::marks (*editor)[2].zone, 2);
    EXPECT_EQ (stateMarks().getNumChildren(), 3);
}

TEST_F (DamageModelEditor, FittingReachesEachTargetAndLeavesZerosAlone)
{
    // Five marks per zone, at shares 0.1, 0.3, 0.5, 0.7 and 0.9 of its pixel list, are stored zone
    // by zone: zone 0 has indexes 0 to 4, zone 1 has 5 to 9.
    for (int zone = 0; zone < vexmora::zoneCount; ++zone)
        for (int i = 0; i < 5; ++i)
            addMark (zone, zonePixel (zone, 0.1f + 0.2f * (float) i), 20.0f);

    // One weaker mark shows that fitting works through the radius and leaves the strength alone.
    EditorStateProbe::marks (*editor)[0].strength = 0.5f;
    const auto before = EditorStateProbe::marks (*editor);
    const float targets[] = { 0.6f, 0.0f, 0.05f, 0.35f, 0.95f, 0.2f };
    for (int zone = 0; zone < vexmora::zoneCount; ++zone)
        parameter (zone).setValueNotifyingHost (targets[zone]);

    EditorStateProbe::fitMarksToParameters (*editor);

    for (size_t i = 0; i < before.size(); ++i)
    {
        const auto& was = before[i];
        const auto& now = EditorStateProbe::marks (*editor)[i];
        EXPECT_EQ (now.x, was.x);
        EXPECT_EQ (now.strength, was.strength);
        EXPECT_EQ (now.seed, was.seed);
        if (was.zone == 1)
        {
            EXPECT_EQ (now.radius, was.radius) << "a zero target leaves the zone's marks as they are";
        }
    }

    EXPECT_TRUE (EditorStateProbe::cacheDirty (*editor));
    EXPECT_EQ (stateMarks().getNumChildren(), (int) EditorStateProbe::marks (*editor).size());
    // The state must hold the radius after fitting, so the sync has to come after the radii
    // change.
    EXPECT_EQ ((double) stateMarks().getChild (0)["radius"], (double) EditorStateProbe::marks (*editor)[0].radius);

    // Measures the marks again and overwrites the parameters. Without this, the loop below would
    // just read back the targets set above.
    updateAllZones();
    for (int zone = 0; zone < vexmora::zoneCount; ++zone)
        if (zone != 1)
        {
            EXPECT_NEAR (parameterValue (zone), targets[zone], 0.0055f) << zone;
        }

    EXPECT_GT (parameterValue (1), 0.0f) << "the zone left alone takes its value from its marks";
}

// Feeds in far more marks than the cap allows, most of them with broken values, and takes them
// through loading, fitting, measuring and a hammer press. The expectations are loose where the
// marks make no sense: shares need only stay between 0 and 1.
TEST_F (DamageModelEditor, AbsurdMarksFromTheStateNeitherCrashNorHang)
{
    constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
    constexpr double infinity = std::numeric_limits<double>::infinity();

    juce::ValueTree marksTree ("DamageMarks");
    for (int i = 0; i < 20000; ++i)
    {
        auto zone = i % 6;
        // Spreads the marks over a grid: i = 1000 gives x = 1000 % 480 = 40 and y = 2 * 10 = 20.
        double x = (double) (i % 480), y = (double) ((i / 480) * 10 % 400), radius = 6.0, strength = 1.0;

        // The last digit of i picks the fault; 9 leaves the mark sound. Zones go wrong both ways:
        // i = 12 gives 12000 and i = 15 gives -15.
        switch (i % 10)
        {
            case 0: x = notANumber; break;
            case 1: x = infinity; y = 1.0e30; break;
            case 2: zone = i * 1000; break;
            case 3: strength = -1.0; break;
            case 4: radius = -5.0; break;
            case 5: zone = -i; break;
            case 6: radius = notANumber; break;
            case 7: strength = notANumber; break;
            case 8: x = -1.0e30; y = 1.0e30; break;
            default: break;
        }

        // Comes after the switch so that it overrides any radius set there. The multiples of 2001
        // below 20000 end in 0 to 9, so each kind of mark gets an infinite radius once.
        if (i % 2001 == 0)
            radius = infinity;

        marksTree.appendChild (juce::ValueTree ("Mark")
                                   .setProperty ("zone", zone, nullptr)
                                   .setProperty ("x", x, nullptr)
                                   .setProperty ("y", y, nullptr)
                                   .setProperty ("radius", radius, nullptr)
                                   .setProperty ("strength", strength, nullptr)
                                   .setProperty ("seed", i * 7919, nullptr),
                               nullptr);
    }
    processor.valueTreeState.state.appendChild (marksTree, nullptr);

    // The marks were put into the state behind the editor's back, so the tick takes them for a
    // restore and loads them.
    EditorStateProbe::timerCallback (*editor);
    ASSERT_EQ (EditorStateProbe::marks (*editor).size(), vexmora::limits::mostMarks) << "the rest lie beyond the cap";
    for (const auto& mark : EditorStateProbe::marks (*editor))
        ASSERT_FALSE (std::isnan (mark.x) || std::isnan (mark.y) || std::isnan (mark.radius) || std::isnan (mark.strength))
            << "a NaN reads as 0";

    for (int zone = 0; zone < vexmora::zoneCount; ++zone)
        parameter (zone).setValueNotifyingHost (0.5f);
    // Half of each zone is asked for, but with such marks the target may be out of reach; the fit
    // has to end all the same.
    EditorStateProbe::fitMarksToParameters (*editor);
    updateAllZones();

    for (int zone = 0; zone < vexmora::zoneCount; ++zone)
        EXPECT_TRUE (parameterValue (zone) >= 0.0f && parameterValue (zone) <= 1.0f) << zone;

    // A real press makes the editor write its marks to the state, where both their number and
    // their text can be checked.
    pickTool (ToolKind::hammer);
    pressAt (editorPointOf (zonePixel (3, 0.5f)));
    EXPECT_EQ (stateMarks().getNumChildren(), (int) EditorStateProbe::marks (*editor).size());
    EXPECT_FALSE (stateMarks().toXmlString().containsIgnoreCase ("nan")) << "the marks written back are numbers";
}
