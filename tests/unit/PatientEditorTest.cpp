/*
 * Runs patients through a real processor and editor: saving, loading, listing in the menu and
 * restoring from a host, inside a throw-away HOME so that no real user files are touched.
 * EditorStateProbe opens the editor's private state to the tests. Most tests set marks with damage
 * or write a patient by hand, call savePreset or loadPreset, and then compare the marks,
 * parameters, cached picture and value tree, which have to agree. A second processor and editor
 * serve where a load must not benefit from what the first one still holds. Separate tests cover
 * the save dialog, which needs no editor.
 */
#include "canvas/DamageModel.h"
#include "canvas/PluginEditor.h"
#include "engine/StateNames.h"
#include "input/ExactCompare.h"
#include "engine/Parameters.h"
#include "engine/PluginProcessor.h"
#include "patients/PatientDocument.h"
#include "patients/PatientMarks.h"
#include "patients/SaveDialog.h"
#include "unit/EditorShellTestSupport.h"
#include "unit/ReferenceNearestPixel.h"
#include "unit/SkinTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace
{
/** A brain whose opaque part is the rectangle [w/4, 3w/4) x [h/6, 5h/6), so its corners are off the brain. */
juce::Image rectangleBrain (int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    // For a 48 x 36 brain this fills x from 12 to 35 and y from 6 to 29. Tests below rely on (12,
    // 6) being the first opaque pixel and on points such as (1, 1) being off the brain.
    image.clear ({ width / 4, height / 6, width / 2, height * 2 / 3 }, juce::Colour (0xffe0a0a0));
    return image;
}

// On Linux the framework's per-user data folder defaults to .config under HOME, so with HOME
// redirected the user skins and presets are found here.
juce::File applicationData (const editortest::ScopedScratchHome& home)
{
    return home.root.getChildFile (".config");
}

// The brain is written after the rest of the skin, so the picture with the requested size is the
// one that remains. The folder name doubles as the skin name that the tests compare.
juce::File makeTestSkin (const editortest::ScopedScratchHome& home, const juce::String& name, int brainWidth, int brainHeight)
{
    const auto folder = skintest::makeSkin (applicationData (home).getChildFile ("Vexmora/skins").getChildFile (name));
    skintest::writePng (folder.getChildFile ("brain.png"), rectangleBrain (brainWidth, brainHeight));
    return folder;
}

// The value is the parameter's normalised one, so it runs from 0 to 1. A zone number is an index
// into the parameter id table and must be below zoneCount.
float parameterValue (VexmoraAudioProcessor& processor, int zone)
{
    return processor.valueTreeState.getParameter (vexmora::parameters::ids[(size_t) zone])->getValue();
}

// Tag case is ignored because the document reader accepts any case, so a stray lower-case list is
// counted too. After a load the tests expect exactly one.
int damageMarksChildren (const juce::ValueTree& state)
{
    int count = 0;
    for (const auto& child : state)
        count += child.getType().toString().equalsIgnoreCase ("DamageMarks") ? 1 : 0;
    return count;
}

/** A processor and editor in a throw-away HOME with two small user skins. */
class PatientEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        smallSkin = makeTestSkin (home, "patient-test-small", 48, 36);
        largeSkin = makeTestSkin (home, "patient-test-large", 96, 72);
        wideSkin = makeTestSkin (home, "patient-test-wide", 120, 40);
        editor = openEditor (processor, smallSkin);
    }

    // An editor holds a reference to its processor, so both editors are destroyed here, while the
    // processors and the scratch home still exist.
    void TearDown() override
    {
        editor.reset();
        spareEditor.reset();
    }

    // The skin is loaded explicitly, which makes the brain size independent of whichever skin the
    // editor picked when it was constructed.
    static std::unique_ptr<VexmoraAudioProcessorEditor> openEditor (VexmoraAudioProcessor& owner, const juce::File& skin)
    {
        auto opened = std::make_unique<VexmoraAudioProcessorEditor> (owner);
        EditorStateProbe::loadSkin (*opened, skin);
        return opened;
    }

    /** Sets the marks the way the tools leave them: parameters measured, state in step. */
    static void damage (VexmoraAudioProcessorEditor& target, std::vector<DamageMark> newMarks)
    {
        EditorStateProbe::marks (target) = std::move (newMarks);
        // The marks were replaced behind the editor's back, so every zone is flagged stale before
        // it is measured; otherwise a zone could be measured from data belonging to the earlier
        // marks. Syncing the state and flagging the picture as outdated come after that.
        EditorStateProbe::zoneFieldStale (target).fill (true);
        for (int zone = 0; zone < vexmora::zoneCount; ++zone)
            EditorStateProbe::updateZoneDamage (target, zone);
        EditorStateProbe::syncMarksToState (target);
        EditorStateProbe::cacheDirty (target) = true;
    }

    /** Marks near the centre of zones 0, 3 and 5 of a 48 x 36 brain. */
    static std::vector<DamageMark> sampleMarks()
    {
        return { { 0, 18.0f, 10.0f, 5.0f, 1.0f, 11 }, { 3, 29.0f, 18.0f, 4.0f, 0.8f, 22 }, { 5, 29.0f, 26.0f, 6.0f, 1.0f, 33 } };
    }

    juce::File userPresets() const { return applicationData (home).getChildFile ("Vexmora/presets"); }

    // The name may contain a slash, as in "Clinic/B", hence the creation of the parent folder. The
    // text is written as given, which lets tests place malformed patients, and an earlier file of
    // that name is replaced.
    juce::File writePatient (const juce::String& name, const juce::String& text) const
    {
        const auto file = userPresets().getChildFile (name + ".vxp");
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text);
        return file;
    }

    // Serialising the whole tree lets one comparison catch a change to any property or child.
    juce::String stateText() const { return processor.valueTreeState.state.toXmlString(); }

    // Members are constructed in order of declaration, so HOME is already redirected when the
    // processors start, and it is restored after they are gone. Keep this one first.
    editortest::ScopedScratchHome home;
    juce::File smallSkin, largeSkin, wideSkin;
    VexmoraAudioProcessor processor;
    VexmoraAudioProcessor spareProcessor;
    std::unique_ptr<VexmoraAudioProcessorEditor> editor, spareEditor;
};

void expectSameMarks (const std::vector<DamageMark>& actual, const std::vector<DamageMark>& expected)
{
    // The size check returns from this helper before the loop can index past the shorter list. It
    // does not end the calling test.
    ASSERT_EQ (actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
    {
        EXPECT_EQ (actual[i].zone, expected[i].zone);
        EXPECT_EQ (actual[i].x, expected[i].x);
        EXPECT_EQ (actual[i].y, expected[i].y);
        EXPECT_EQ (actual[i].radius, expected[i].radius);
        EXPECT_EQ (actual[i].strength, expected[i].strength);
        EXPECT_EQ (actual[i].seed, expected[i].seed);
    }
}

/** Equal up to the rounding that premultiplied alpha adds to translucent pixels. */
bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            // Alpha must match exactly; each colour channel may differ by up to 2.
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            if (p.getAlpha() != q.getAlpha() || std::abs (p.getRed() - q.getRed()) > 2
                || std::abs (p.getGreen() - q.getGreen()) > 2 || std::abs (p.getBlue() - q.getBlue()) > 2)
                return false;
        }

    return true;
}
} // namespace

TEST_F (PatientEditorTest, SaveThenLoadIntoAFreshEditorGivesTheSameMarksParametersAndPicture)
{
    damage (*editor, sampleMarks());
    EditorStateProbe::savePreset (*editor, "Concussion");

    const auto file = userPresets().getChildFile ("Concussion.vxp");
    ASSERT_TRUE (file.existsAsFile());
    // damage set this flag, so finding it cleared shows that saving rendered the picture first.
    // The file therefore holds the current marks and not an older picture.
    EXPECT_FALSE (EditorStateProbe::cacheDirty (*editor));
    // Copying an image object shares its pixels, so a deep copy is needed to keep the picture as
    // it was at this moment.
    const auto savedPicture = EditorStateProbe::damagedBrainCache (*editor).createCopy();

    spareEditor = openEditor (spareProcessor, smallSkin);
    EditorStateProbe::loadPreset (*spareEditor, "Concussion");

    expectSameMarks (EditorStateProbe::marks (*spareEditor), sampleMarks());
    for (int zone = 0; zone < vexmora::zoneCount; ++zone)
        EXPECT_FLOAT_EQ (parameterValue (spareProcessor, zone), parameterValue (processor, zone)) << zone;
    // Two parameters that are both 0 would also pass the comparison above, so this makes sure that
    // the saved damage was really measured.
    EXPECT_GT (parameterValue (spareProcessor, 0), 0.0f);

    // A clear flag straight after loading means the stored picture was adopted and no redraw is
    // pending.
    EXPECT_FALSE (EditorStateProbe::cacheDirty (*spareEditor));
    EXPECT_TRUE (samePixels (EditorStateProbe::damagedBrainCache (*spareEditor), savedPicture));
    EXPECT_EQ (EditorStateProbe::activePresetName (*spareEditor), "Concussion");
    EXPECT_EQ (EditorStateProbe::presetDisplayName (*spareEditor), "Concussion");
    EXPECT_EQ (spareProcessor.valueTreeState.state.getProperty (vexmora::stateNames::activePreset).toString(), "Concussion");
    EXPECT_EQ (spareProcessor.valueTreeState.state.getProperty (vexmora::stateNames::activeSkin).toString(), "patient-test-small");
    // The restored state must hold one mark list, since that is what a host saves with the
    // session. Reading it back shows that it matches the editor's own list.
    EXPECT_EQ (damageMarksChildren (spareProcessor.valueTreeState.state), 1);
    const auto storedMarks = spareProcessor.valueTreeState.state.getChildWithName (vexmora::stateNames::damageMarks);
    expectSameMarks (vexmora::marksFromTree (storedMarks), sampleMarks());
}

TEST_F (PatientEditorTest, LoadingOnAnotherSkinKeepsTheSkinIgnoresThePictureAndFits)
{
    damage (*editor, sampleMarks());
    EditorStateProbe::savePreset (*editor, "Amnesia");

    // The wide skin is 120 x 40 against the saved 48 x 36, so the two axes need different factors
    // and the saved picture cannot fit.
    spareEditor = openEditor (spareProcessor, wideSkin);
    EditorStateProbe::loadPreset (*spareEditor, "Amnesia");

    EXPECT_EQ (EditorStateProbe::skinName (*spareEditor), "patient-test-wide");
    EXPECT_EQ (spareProcessor.valueTreeState.state.getProperty (vexmora::stateNames::activeSkin).toString(), "patient-test-wide");
    // The picture belongs to another skin, so it is passed over and the brain has to be redrawn
    // from the marks.
    EXPECT_TRUE (EditorStateProbe::cacheDirty (*spareEditor));
    ASSERT_EQ (EditorStateProbe::marks (*spareEditor).size(), sampleMarks().size());

    for (const auto& mark : EditorStateProbe::marks (*spareEditor))
        EXPECT_TRUE (EditorStateProbe::isBrainPixel (*spareEditor, { mark.x, mark.y })) << mark.x << "," << mark.y;

    // The marks are refitted on a brain of another shape, so the parameters come back close to the
    // saved values but not identical. The tolerance of 0.06 is in normalised units.
    for (int zone = 0; zone < vexmora::zoneCount; ++zone)
        EXPECT_NEAR (parameterValue (spareProcessor, zone), parameterValue (processor, zone), 0.06) << zone;
}

TEST_F (PatientEditorTest, HalfSizedBrainDoublesPositionsAndRadii)
{
    // Parameters of 0 leave the radii as scaled: the fitting has nothing to aim at.
    writePatient ("Half", "<PARAMETERS activeSkin=\"patient-test-large\"><DamageMarks brainWidth=\"48\" brainHeight=\"36\">"
                          "<Mark zone=\"0\" x=\"18\" y=\"10\" radius=\"5\" strength=\"1\" seed=\"4\"/>"
                          "<Mark zone=\"5\" x=\"29.5\" y=\"26\" radius=\"3.5\" strength=\"1\" seed=\"5\"/>"
                          "</DamageMarks><BrainImage skin=\"patient-test-large\">AAAA</BrainImage></PARAMETERS>");

    spareEditor = openEditor (spareProcessor, largeSkin);
    EditorStateProbe::loadPreset (*spareEditor, "Half");

    // Both axes grow by 2, from 48 to 96 and from 36 to 72. So (18, 10) with radius 5 becomes (36,
    // 20) with radius 10, and (29.5, 26) with radius 3.5 becomes (59, 52) with radius 7. Strength
    // and seed do not scale.
    expectSameMarks (EditorStateProbe::marks (*spareEditor), { { 0, 36.0f, 20.0f, 10.0f, 1.0f, 4 }, { 5, 59.0f, 52.0f, 7.0f, 1.0f, 5 } });
    // The file names no parameters, so a value above 0 can only come from measuring the loaded
    // marks.
    EXPECT_GT (parameterValue (spareProcessor, 0), 0.0f);
    // The picture names the skin in use, yet its text does not decode to an image, so the editor
    // falls back to drawing the marks.
    EXPECT_TRUE (EditorStateProbe::cacheDirty (*spareEditor));
}

TEST_F (PatientEditorTest, OffBrainMarksMoveToTheirZonesNearestPixel)
{
    // The pixels of a zone are listed from the top row down, so the first entry of zone 0 is the
    // corner to which a mark far up and to the left should move.
    const auto& zoneZero = EditorStateProbe::zonePixels (*editor)[0];
    ASSERT_FALSE (zoneZero.empty());
    ASSERT_EQ (zoneZero.front(), juce::Point<int> (12, 6)); // the opaque rectangle's top-left corner

    writePatient ("Stray", "<PARAMETERS><DamageMarks brainWidth=\"48\" brainHeight=\"36\">"
                           "<Mark zone=\"0\" x=\"-100\" y=\"-100\" radius=\"2\" strength=\"1\"/>"
                           "<Mark zone=\"0\" x=\"20.4\" y=\"2.2\" radius=\"2\" strength=\"1\"/>"
                           "<Mark zone=\"9\" x=\"1\" y=\"1\" radius=\"2\" strength=\"1\"/>"
                           "<Mark zone=\"1\" x=\"13\" y=\"7\" radius=\"2\" strength=\"1\"/>"
                           "<Mark zone=\"0\" x=\"1e999\" y=\"5\" radius=\"2\" strength=\"1\"/>"
                           "</DamageMarks></PARAMETERS>");
    // The stored size equals the brain size, so nothing is scaled and only the move onto the brain
    // shows. From (20.4, 2.2) the nearest pixel is (20, 6), straight below on the top edge. Zone 9
    // has no pixels to move to, so that mark stays at (1, 1), and (13, 7) is already on the brain.
    // For the infinite x it is enough that the mark ends on some brain pixel.
    EditorStateProbe::loadPreset (*editor, "Stray");

    const auto& marks = EditorStateProbe::marks (*editor);
    ASSERT_EQ (marks.size(), 5u);
    EXPECT_EQ (juce::Point<float> (marks[0].x, marks[0].y), juce::Point<float> (12.0f, 6.0f));
    EXPECT_EQ (juce::Point<float> (marks[1].x, marks[1].y), juce::Point<float> (20.0f, 6.0f));
    EXPECT_EQ (juce::Point<float> (marks[2].x, marks[2].y), juce::Point<float> (1.0f, 1.0f));
    EXPECT_EQ (juce::Point<float> (marks[3].x, marks[3].y), juce::Point<float> (13.0f, 7.0f));
    EXPECT_TRUE (EditorStateProbe::isBrainPixel (*editor, { marks[4].x, marks[4].y }));
}

TEST_F (PatientEditorTest, LastMarksAndPictureWinAfterSavingALoadedPatient)
{
    // Loading First before saving again matters: it leaves a textless picture element in the
    // state, which is then written out as part of the next patient.
    damage (*editor, sampleMarks());
    EditorStateProbe::savePreset (*editor, "First");
    EditorStateProbe::loadPreset (*editor, "First");

    auto changed = sampleMarks();
    changed.resize (1);
    changed[0].radius = 9.0f;
    damage (*editor, changed);
    EditorStateProbe::savePreset (*editor, "Second");
    const auto secondPicture = EditorStateProbe::damagedBrainCache (*editor).createCopy();

    const auto root = juce::parseXML (userPresets().getChildFile ("Second.vxp"));
    ASSERT_NE (root, nullptr);
    // The document is built before the new name becomes active, so the file records the patient
    // that was active until then.
    EXPECT_EQ (root->getStringAttribute (vexmora::stateNames::activePreset), "First");
    int images = 0, markLists = 0;
    for (auto* child : root->getChildIterator())
    {
        images += child->hasTagName ("BrainImage") ? 1 : 0;
        markLists += child->hasTagName ("DamageMarks") ? 1 : 0;
    }
    // One picture element comes from the loaded state and one from this save. The mark lists
    // double up likewise, because the state already carries a synced list when the document adds
    // its own.
    EXPECT_EQ (images, 2);
    EXPECT_GE (markLists, 2);
    // The reader takes the last element of each kind, so the fresh picture has to come after the
    // leftover one.
    EXPECT_TRUE (root->getChildElement (root->getNumChildElements() - 1)->hasTagName ("BrainImage"));

    spareEditor = openEditor (spareProcessor, smallSkin);
    EditorStateProbe::loadPreset (*spareEditor, "Second");
    expectSameMarks (EditorStateProbe::marks (*spareEditor), changed);
    EXPECT_TRUE (samePixels (EditorStateProbe::damagedBrainCache (*spareEditor), secondPicture));
    // Repeated lists in a file must not pile up in the state; one remains after the load.
    EXPECT_EQ (damageMarksChildren (spareProcessor.valueTreeState.state), 1);
}

TEST_F (PatientEditorTest, DefaultResetsParametersAndMarksAndKeepsTheSkin)
{
    damage (*editor, sampleMarks());
    // A real file named Default holding marks is put in place, so the load below shows that this
    // name means the built-in defaults and does not open the file.
    EditorStateProbe::savePreset (*editor, "Default");
    EXPECT_TRUE (userPresets().getChildFile ("Default.vxp").existsAsFile());
    damage (*editor, sampleMarks());

    // The name is matched without regard to case. The active name keeps the spelling it was asked
    // for, while the displayed name becomes "Default".
    EditorStateProbe::loadPreset (*editor, "DEFAULT");

    EXPECT_TRUE (EditorStateProbe::marks (*editor).empty());
    for (int zone = 0; zone < vexmora::zoneCount; ++zone)
        EXPECT_EQ (parameterValue (processor, zone), 0.0f);
    EXPECT_EQ (EditorStateProbe::skinName (*editor), "patient-test-small");
    EXPECT_EQ (EditorStateProbe::presetDisplayName (*editor), "Default");
    EXPECT_EQ (EditorStateProbe::activePresetName (*editor), "DEFAULT");
    // Clearing the marks leaves an empty list element in the state; the element itself is not
    // removed.
    EXPECT_EQ (damageMarksChildren (processor.valueTreeState.state), 1);
    EXPECT_EQ (processor.valueTreeState.state.getChildWithName (vexmora::stateNames::damageMarks).getNumChildren(), 0);
}

TEST_F (PatientEditorTest, RejectedFilesChangeNothing)
{
    damage (*editor, sampleMarks());
    EditorStateProbe::savePreset (*editor, "Kept");
    // Taken after the save, because saving itself changes the active patient stored in the state.
    const auto before = stateText();
    const auto parameterBefore = parameterValue (processor, 0);

    // Four ways to fail: text that is not XML, a wrong root, XML cut off inside a tag, and an
    // empty file.
    const char* const rejected[] = { "not xml", "<?xml version=\"1.0\"?><Patient><DamageMarks/></Patient>",
                                     "<PARAMETERS><DamageMarks><Mark zone=\"1\"", "" };
    for (int i = 0; i < (int) std::size (rejected); ++i)
    {
        writePatient ("Bad" + juce::String (i), rejected[i]);
        EditorStateProbe::loadPreset (*editor, "Bad" + juce::String (i));
        // The state, the marks, a parameter and the active name are all checked, so a load that
        // changed something before finding the file unusable would be caught.
        EXPECT_EQ (stateText(), before) << rejected[i];
        expectSameMarks (EditorStateProbe::marks (*editor), sampleMarks());
        EXPECT_EQ (parameterValue (processor, 0), parameterBefore);
        EXPECT_EQ (EditorStateProbe::activePresetName (*editor), "Kept");
    }

    // A patient whose file has vanished, and a name that never had one, must leave everything as
    // it was, even when the missing one is the active patient.
    userPresets().getChildFile ("Kept.vxp").deleteFile();
    EditorStateProbe::loadPreset (*editor, "Kept");
    EditorStateProbe::loadPreset (*editor, "Never/There");
    EXPECT_EQ (stateText(), before);
    expectSameMarks (EditorStateProbe::marks (*editor), sampleMarks());
}

TEST_F (PatientEditorTest, OddNumbersAndUndecodablePicturesLoadWhatTheyCan)
{
    // The first case combines non-finite coordinates with sizes beyond int and the lowest int as a
    // zone. The second stores a brain size of 0, which cannot be divided by when scaling, and
    // gives unusable parameter values. Both name the current skin but hold a picture that is no
    // usable image.
    const struct
    {
        const char* text;
        size_t marks;
    } cases[] = {
        { "<PARAMETERS><DamageMarks brainWidth=\"1e999\" brainHeight=\"-99999999999999\">"
          "<Mark zone=\"2\" x=\"nan\" y=\"1e999\" radius=\"1e999\" strength=\"1e999\" seed=\"99999999999999\"/>"
          "<Mark zone=\"-2147483648\" x=\"-1e38\" y=\"3e38\" radius=\"-5\" strength=\"-1\"/></DamageMarks>"
          "<BrainImage skin=\"patient-test-small\">not base64!</BrainImage></PARAMETERS>",
          2 },
        { "<PARAMETERS><PARAM id=\"emotion\" value=\"1e999\"/><PARAM id=\"space\" value=\"nan\"/>"
          "<DamageMarks brainWidth=\"0\" brainHeight=\"0\"><Mark zone=\"1\" x=\"20\" y=\"20\" radius=\"1e30\" strength=\"1\"/></DamageMarks>"
          "<BrainImage skin=\"patient-test-small\">R0lGODlh</BrainImage></PARAMETERS>",
          1 },
    };

    for (const auto& c : cases)
    {
        writePatient ("Odd", c.text);
        EditorStateProbe::loadPreset (*editor, "Odd");
        EXPECT_EQ (EditorStateProbe::activePresetName (*editor), "Odd");
        // Odd marks are kept, not dropped, so the counts equal those in the text, even for a zone
        // that does not exist.
        EXPECT_EQ (EditorStateProbe::marks (*editor).size(), c.marks);
        EXPECT_TRUE (EditorStateProbe::cacheDirty (*editor));
        EXPECT_EQ (damageMarksChildren (processor.valueTreeState.state), 1);
        for (int zone = 0; zone < vexmora::zoneCount; ++zone)
        {
            const auto value = parameterValue (processor, zone);
            EXPECT_TRUE (value >= 0.0f && value <= 1.0f) << zone;
        }

        juce::Image scratch (juce::Image::ARGB, 48, 36, true);
        juce::Graphics g (scratch);
        // No pixels are compared here. Drawing runs the loaded marks through the renderer, and the
        // point is that it copes with them and returns.
        EditorStateProbe::drawDamagedBrain (*editor, g, 1.0f, 0, 0);
    }
}

// A file without a picture has its marks fitted to its parameter values. An unusable value is the
// default, 0, which leaves the marks as drawn; a usable one still grows them.
TEST_F (PatientEditorTest, UnusableParameterValuesAreTheDefaultAndNeverReachTheFitting)
{
    // The texts "5" and "-3" are ordinary numbers but lie outside 0 to 1, so they count as
    // unusable just like "nan". The last case is the control, showing that a usable value does
    // reach the fitting.
    const struct
    {
        const char* value;
        bool fitted;
    } cases[] = { { "nan", false }, { "inf", false }, { "-inf", false }, { "1e309", false },
                  { "5", false },   { "-3", false },  { "", false },     { "0.9", true } };

    for (const auto& c : cases)
    {
        // The stored size matches the 48 x 36 brain, so no scaling touches the radius and any
        // change from 3 must come from the fitting.
        writePatient ("Extreme", juce::String ("<PARAMETERS><PARAM id=\"emotion\" value=\"") + c.value + "\"/>"
                                     "<PARAM id=\"space\" value=\"nan\"/>"
                                     "<DamageMarks brainWidth=\"48\" brainHeight=\"36\">"
                                     "<Mark zone=\"0\" x=\"18\" y=\"10\" radius=\"3\" strength=\"1\" seed=\"11\"/>"
                                     "</DamageMarks></PARAMETERS>");
        EditorStateProbe::loadPreset (*editor, "Extreme");

        ASSERT_EQ (EditorStateProbe::marks (*editor).size(), 1u) << c.value;
        const auto radius = EditorStateProbe::marks (*editor)[0].radius;
        // Exact comparison is meant here: an unfitted radius is the 3 read from the file, with no
        // arithmetic that could round it.
        EXPECT_EQ (! vexmora::exactlyEqual (radius, 3.0f), c.fitted) << c.value << ": radius " << radius;
        for (int zone = 0; zone < vexmora::zoneCount; ++zone)
        {
            const auto value = parameterValue (processor, zone);
            EXPECT_TRUE (value >= 0.0f && value <= 1.0f) << c.value << " zone " << zone << ": " << value;
        }
    }
}

TEST_F (PatientEditorTest, TypedNamesFollowTheFileNameRules)
{
    // Outer spaces are trimmed and characters such as the colon, slash and question mark become
    // underscores. The displayed name drops what follows the last dot as if it were an extension,
    // so "Ward.2" is saved under that name but shown as "Ward".
    const struct
    {
        const char* typed;
        const char* fileName;
        const char* shown;
    } cases[] = {
        { " Ward 7: left/right? ", "Ward 7_ left_right_", "Ward 7_ left_right_" },
        { "???", "___", "___" },
        { "Ward.2", "Ward.2", "Ward" },
        { "default", "default", "default" },
    };

    for (const auto& c : cases)
    {
        // Read before saving, because the file is expected to contain the name that was active up
        // to this save.
        const auto previous = EditorStateProbe::activePresetName (*editor);
        EditorStateProbe::savePreset (*editor, c.typed);

        const auto file = userPresets().getChildFile (juce::String (c.fileName) + ".vxp");
        ASSERT_TRUE (file.existsAsFile()) << c.typed;
        EXPECT_EQ (EditorStateProbe::activePresetName (*editor), c.fileName);
        EXPECT_EQ (EditorStateProbe::presetDisplayName (*editor), c.shown);
        EXPECT_EQ (processor.valueTreeState.state.getProperty (vexmora::stateNames::activePreset).toString(), c.fileName);
        EXPECT_EQ (juce::parseXML (file)->getStringAttribute (vexmora::stateNames::activePreset, "Default"), previous);
    }

    const auto listed = userPresets().findChildFiles (juce::File::findFiles, false).size();
    // A blank name writes no file and leaves the last saved patient active.
    EditorStateProbe::savePreset (*editor, "   ");
    EditorStateProbe::savePreset (*editor, "");
    EXPECT_EQ (userPresets().findChildFiles (juce::File::findFiles, false).size(), listed);
    EXPECT_EQ (EditorStateProbe::presetDisplayName (*editor), "default");
}

TEST_F (PatientEditorTest, NamesWindowsOpensAsDevicesAreRefusedLikeAFailedWrite)
{
    EditorStateProbe::savePreset (*editor, "Before");
    const auto saved = userPresets().findChildFiles (juce::File::findFiles, false).size();

    // Windows reserves these names in any case, and also with an extension, a trailing space or a
    // trailing dot. The test expects the refusal without asking which platform it runs on, which
    // keeps patient files portable.
    for (const auto* typed : { "CON", "nul", "Aux.backup", "com1", "LPT9 ", "prn." })
    {
        EditorStateProbe::savePreset (*editor, typed);
        EXPECT_EQ (userPresets().findChildFiles (juce::File::findFiles, false).size(), saved) << typed;
        EXPECT_EQ (EditorStateProbe::activePresetName (*editor), "Before") << typed;
        EXPECT_EQ (EditorStateProbe::presetDisplayName (*editor), "Before") << typed;
        EXPECT_EQ (processor.valueTreeState.state.getProperty (vexmora::stateNames::activePreset).toString(), "Before") << typed;
    }

    // Starting with a reserved name is not enough to be refused; "Console" is an ordinary file
    // name.
    EditorStateProbe::savePreset (*editor, "Console");
    EXPECT_TRUE (userPresets().getChildFile ("Console.vxp").existsAsFile());
    EXPECT_EQ (EditorStateProbe::activePresetName (*editor), "Console");
}

TEST_F (PatientEditorTest, FailedWritesKeepTheEarlierFileAndTheActivePatient)
{
    EditorStateProbe::savePreset (*editor, "Before");

    // Fits the file system, but the hidden temporary file next to it would not.
    const auto longName = juce::String::repeatedString ("w", 246);
    // The name is 246 + 4 = 250 characters with its extension, just under the usual limit of 255.
    const auto earlier = userPresets().getChildFile (longName + ".vxp");
    {
        // The file is written directly through a stream, because replaceWithText also goes by way
        // of a temporary file and would fail on this name.
        juce::FileOutputStream stream (earlier);
        ASSERT_TRUE (stream.openedOk());
        stream.writeText ("earlier patient", false, false, nullptr);
    }

    damage (*editor, sampleMarks());
    EditorStateProbe::savePreset (*editor, longName);
    // The new contents never reached the target, so the earlier file must be whole. The active
    // patient must not change either, since nothing was saved under the new name.
    EXPECT_EQ (earlier.loadFileAsString(), "earlier patient");
    EXPECT_EQ (EditorStateProbe::activePresetName (*editor), "Before");
    EXPECT_EQ (processor.valueTreeState.state.getProperty (vexmora::stateNames::activePreset).toString(), "Before");

    // At 300 characters the target name itself exceeds the limit, so the failure does not depend
    // on the temporary file.
    EditorStateProbe::savePreset (*editor, juce::String::repeatedString ("n", 300));
    EXPECT_EQ (EditorStateProbe::activePresetName (*editor), "Before");

    // A presets "folder" that is a regular file cannot take patients.
    ASSERT_TRUE (userPresets().deleteRecursively());
    ASSERT_TRUE (userPresets().replaceWithText ("not a folder"));
    EditorStateProbe::savePreset (*editor, "After");
    EXPECT_EQ (userPresets().loadFileAsString(), "not a folder");
    EXPECT_EQ (EditorStateProbe::presetDisplayName (*editor), "Before");
}

TEST_F (PatientEditorTest, MenuListsDefaultThenUserTreeThenSkinTree)
{
    // A user skin's presets folder is the user presets folder itself, so every patient shows twice.
    writePatient ("A", "<PARAMETERS/>");
    writePatient ("Clinic/B", "<PARAMETERS><DamageMarks brainWidth=\"48\" brainHeight=\"36\"><Mark zone=\"4\" x=\"20\" y=\"24\" radius=\"3\" strength=\"1\"/></DamageMarks></PARAMETERS>");
    // A branch of folders without patients should not appear as a submenu; the expected menu text
    // below has no "Empty".
    userPresets().getChildFile ("Empty/Deeper").createDirectory();

    // Flattens a menu to text: an entry becomes "id:name", with a star when ticked, and a submenu
    // becomes "folder{entries}". The std::function exists because a lambda cannot call itself by
    // its own name.
    const auto describe = [] (const juce::PopupMenu& menu)
    {
        std::function<juce::String (const juce::PopupMenu&)> walk = [&walk] (const juce::PopupMenu& m)
        {
            juce::StringArray parts;
            for (juce::PopupMenu::MenuItemIterator it (m); it.next();)
            {
                const auto& item = it.getItem();
                parts.add (item.subMenu != nullptr ? item.text + "{" + walk (*item.subMenu) + "}"
                                                   : juce::String (item.itemID) + ":" + item.text + (item.isTicked ? "*" : ""));
            }
            return parts.joinIntoString (",");
        };
        return walk (menu);
    };

    juce::StringArray names;
    EXPECT_EQ (describe (EditorStateProbe::buildPresetMenu (*editor, names)), "1:Default*,2:A,Clinic{3:B},4:A,Clinic{5:B}");
    // The list is indexed by menu id, so choosing id 3 gives names[3], "Clinic/B". Index 0 stays
    // blank because a popup menu returns 0 when it is dismissed.
    EXPECT_EQ (names, juce::StringArray ({ "", "Default", "A", "Clinic/B", "A", "Clinic/B" }));

    // Loading takes the relative path "Clinic/B", while the displayed name is only its last part.
    // The tick follows the path, so both entries for the same patient are marked.
    EditorStateProbe::loadPreset (*editor, names[5]);
    EXPECT_EQ (EditorStateProbe::presetDisplayName (*editor), "B");
    EXPECT_EQ (EditorStateProbe::marks (*editor).size(), 1u);
    EXPECT_EQ (describe (EditorStateProbe::buildPresetMenu (*editor, names)), "1:Default,2:A,Clinic{3:B*},4:A,Clinic{5:B*}");

    // Saved under "Default": both entries ticked, and the file's entry still means the defaults.
    EditorStateProbe::savePreset (*editor, "Default");
    EXPECT_EQ (describe (EditorStateProbe::buildPresetMenu (*editor, names)).upToFirstOccurrenceOf (",", false, false), "1:Default*");
    // The search starts at 2 to skip the built-in Default at index 1 and find the saved file of
    // that name.
    const auto defaultId = names.indexOf ("Default", false, 2);
    ASSERT_GT (defaultId, 1);
    EXPECT_TRUE (describe (EditorStateProbe::buildPresetMenu (*editor, names)).contains (juce::String (defaultId) + ":Default*"));
    EditorStateProbe::loadPreset (*editor, names[defaultId]);
    EXPECT_TRUE (EditorStateProbe::marks (*editor).empty());
}

TEST_F (PatientEditorTest, EmptyFoldersGiveOnlyTheTickedDefault)
{
    juce::StringArray names;
    const auto menu = EditorStateProbe::buildPresetMenu (*editor, names);
    EXPECT_EQ (menu.getNumItems(), 1);
    EXPECT_EQ (names, juce::StringArray ({ "", "Default" }));
    // The test wrote nothing to this folder, so the editor itself must have created it by now.
    EXPECT_TRUE (userPresets().isDirectory());

    juce::PopupMenu::MenuItemIterator it (menu);
    ASSERT_TRUE (it.next());
    EXPECT_TRUE (it.getItem().isTicked);
}

TEST (PatientSaveDialog, AnswersWithTheTrimmedNameOnlyForSave)
{
    juce::TextEditor nameEditor;
    // Result 1 is the Save button; 0 and 2 stand for other ways of closing and give an empty name
    // even when text was typed. Trimming also removes tabs, so a name of spaces is the same as no
    // name.
    const struct
    {
        const char* typed;
        int result;
        const char* saved;
    } cases[] = { { "  Lo-Fi Ward \t", 1, "Lo-Fi Ward" }, { "Lo-Fi Ward", 0, "" }, { "   ", 1, "" }, { "x", 2, "" } };

    for (const auto& c : cases)
    {
        nameEditor.setText (c.typed);
        EXPECT_EQ (vexmora::nameToSave (c.result, &nameEditor), c.saved) << c.typed << " " << c.result;
    }

    // A dialog without a name field must give an empty name and must not be dereferenced.
    EXPECT_EQ (vexmora::nameToSave (1, nullptr), "");
}

// An alert window lays itself out on a monitor, so this suite runs under a virtual display.
TEST (PatientSaveDialogOnDisplay, OffersTheCurrentNameInBlackOnWhite)
{
    ASSERT_NE (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay(), nullptr);

    const auto dialog = vexmora::makeSaveDialog ("Ward");
    EXPECT_EQ (dialog->getName(), "Save patient");
    EXPECT_EQ (dialog->getNumButtons(), 2);
    EXPECT_EQ (dialog->findColour (juce::AlertWindow::backgroundColourId), juce::Colour (0xffffffff));

    const auto* nameEditor = vexmora::findNameEditor (*dialog);
    ASSERT_NE (nameEditor, nullptr);
    EXPECT_EQ (nameEditor->getText(), "Ward");
    EXPECT_EQ (nameEditor->findColour (juce::TextEditor::highlightColourId), juce::Colour (0xffffffff));
    // A password character of 0 means the typed name is shown as it is and not masked.
    EXPECT_EQ (nameEditor->getPasswordCharacter(), 0u);
}

TEST_F (PatientEditorTest, NamesBeginningWithATildeSaveListAndLoadFromThePresetsFolder)
{
    // Built by hand: getChildFile would read these names as home directories.
    const auto fileIn = [] (const juce::File& folder, const juce::String& name)
    { return juce::File (folder.getFullPathName() + "/" + name + ".vxp"); };
    // Each file gets a single mark whose zone identifies it, so a test can tell from the loaded
    // mark which file was read.
    const auto writeAt = [] (const juce::File& file, int zone)
    {
        file.getParentDirectory().createDirectory();
        return file.replaceWithText ("<PARAMETERS><DamageMarks><Mark zone=\"" + juce::String (zone)
                                     + "\" x=\"24\" y=\"18\" radius=\"2\" strength=\"1\"/></DamageMarks></PARAMETERS>");
    };

    damage (*editor, sampleMarks());
    EditorStateProbe::savePreset (*editor, "~draft");
    ASSERT_TRUE (fileIn (userPresets(), "~draft").existsAsFile());
    EXPECT_EQ (EditorStateProbe::activePresetName (*editor), "~draft");
    EXPECT_EQ (EditorStateProbe::presetDisplayName (*editor), "~draft");
    EXPECT_EQ (processor.valueTreeState.state.getProperty (vexmora::stateNames::activePreset).toString(), "~draft");

    // $HOME/B.vxp lies outside both presets folders and must never be read for the listed "~/B".
    ASSERT_TRUE (writeAt (fileIn (userPresets(), "~x"), 5));
    ASSERT_TRUE (writeAt (fileIn (juce::File (userPresets().getFullPathName() + "/~"), "B"), 4));
    // The decoy sits where "~/B" would lead if the tilde were expanded. It holds zone 1, whereas
    // the patient in the folder literally named "~" holds zone 4.
    ASSERT_TRUE (writeAt (fileIn (home.root, "B"), 1));

    juce::StringArray names;
    EditorStateProbe::buildPresetMenu (*editor, names);
    // Names are listed relative to the presets folder, so the folder called "~" appears as the
    // prefix "~/".
    for (auto* listed : { "~draft", "~x", "~/B" })
        EXPECT_TRUE (names.contains (listed)) << listed;

    const struct
    {
        const char* name;
        int zone;
    } loads[] = { { "~x", 5 }, { "~/B", 4 } };

    for (const auto& load : loads)
    {
        EditorStateProbe::loadPreset (*editor, load.name);
        ASSERT_EQ (EditorStateProbe::marks (*editor).size(), 1u) << load.name;
        // Zone 1 here would mean that the file in the home folder had been read.
        EXPECT_EQ (EditorStateProbe::marks (*editor)[0].zone, load.zone) << load.name;
        EXPECT_EQ (EditorStateProbe::activePresetName (*editor), load.name);
    }

    EditorStateProbe::loadPreset (*editor, "~draft");
    expectSameMarks (EditorStateProbe::marks (*editor), sampleMarks());
}

TEST_F (PatientEditorTest, EveryListedPatientLoadsWhateverTheCaseOfItsExtension)
{
    writePatient ("a", "<PARAMETERS><DamageMarks><Mark zone=\"0\" x=\"18\" y=\"10\" radius=\"2\" strength=\"1\"/></DamageMarks></PARAMETERS>");
    ASSERT_TRUE (userPresets().getChildFile ("Upper.VXP").replaceWithText (
        "<PARAMETERS><DamageMarks><Mark zone=\"3\" x=\"29\" y=\"18\" radius=\"2\" strength=\"1\"/></DamageMarks></PARAMETERS>"));

    juce::StringArray names;
    EditorStateProbe::buildPresetMenu (*editor, names);
    EXPECT_TRUE (names.contains ("a"));
    // The listing looks for the lower-case extension, so where file names are case-sensitive
    // "Upper.VXP" is not offered. Elsewhere it may be listed, and then the loop below requires it
    // to load.
    if (juce::File::areFileNamesCaseSensitive())
    {
        EXPECT_FALSE (names.contains ("Upper"));
    }

    // Starts at 2 to pass over the blank entry and the built-in Default.
    for (int id = 2; id < names.size(); ++id)
    {
        // Going back to no marks first means that a load which silently did nothing shows up as 0
        // marks and cannot pass on the mark of the previous patient.
        EditorStateProbe::loadPreset (*editor, "Default");
        EditorStateProbe::loadPreset (*editor, names[id]);
        EXPECT_EQ (EditorStateProbe::marks (*editor).size(), 1u) << names[id];
        EXPECT_EQ (EditorStateProbe::activePresetName (*editor), names[id]);
    }
}

TEST_F (PatientEditorTest, SavingAnExistingNameOverwritesIt)
{
    damage (*editor, sampleMarks());
    EditorStateProbe::savePreset (*editor, "Same");

    auto fewer = sampleMarks();
    fewer.resize (1);
    damage (*editor, fewer);
    EditorStateProbe::savePreset (*editor, "Same");

    // One mark, not three, shows that the contents were replaced. The single file shows that no
    // renamed copy or temporary file was left behind.
    EXPECT_EQ (vexmora::readPatientDocumentFile (userPresets().getChildFile ("Same.vxp")).marks.size(), 1u);
    EXPECT_EQ (userPresets().findChildFiles (juce::File::findFiles, false).size(), 1);
}

TEST_F (PatientEditorTest, AUserPatientHidesTheShippedOneOfTheSameName)
{
    const auto shippedSkin = home.root.getChildFile ("shipped/skins/patient-test-shipped");
    skintest::makeSkin (shippedSkin);
    skintest::writePng (shippedSkin.getChildFile ("brain.png"), rectangleBrain (48, 36));
    EditorStateProbe::loadSkin (*editor, shippedSkin);

    const auto shippedPresets = EditorStateProbe::getSkinPresetsFolder (*editor);
    // The presets folder is found relative to the skin: from shipped/skins/patient-test-shipped up
    // to shipped, then into presets. For skins under the user's folder this leads to the user
    // presets instead, so this skin has to live outside it.
    ASSERT_EQ (shippedPresets, home.root.getChildFile ("shipped/presets"));
    ASSERT_TRUE (shippedPresets.createDirectory());
    ASSERT_TRUE (shippedPresets.getChildFile ("Twin.vxp").replaceWithText (
        "<PARAMETERS><DamageMarks><Mark zone=\"0\" x=\"18\" y=\"10\" radius=\"2\" strength=\"1\"/></DamageMarks></PARAMETERS>"));
    ASSERT_TRUE (shippedPresets.getChildFile ("OnlyShipped.vxp").replaceWithText (
        "<PARAMETERS><DamageMarks><Mark zone=\"3\" x=\"29\" y=\"18\" radius=\"2\" strength=\"1\"/></DamageMarks></PARAMETERS>"));
    // The user's Twin has two marks in zone 5 and the shipped one has a single mark in zone 0, so
    // both the count and the zone reveal which file was loaded.
    writePatient ("Twin", "<PARAMETERS><DamageMarks><Mark zone=\"5\" x=\"29\" y=\"26\" radius=\"2\" strength=\"1\"/>"
                          "<Mark zone=\"5\" x=\"28\" y=\"26\" radius=\"2\" strength=\"1\"/></DamageMarks></PARAMETERS>");

    juce::StringArray names;
    EditorStateProbe::buildPresetMenu (*editor, names);
    // The five are the blank entry, Default, the user's Twin and the two shipped patients. The
    // shipped Twin is still listed, although loading by that name reaches the user's file.
    EXPECT_EQ (names.size(), 5);
    EXPECT_EQ (names.indexOf ("Twin"), 2);
    EXPECT_EQ (names.indexOf ("Twin", false, 3) > 2, true);

    EditorStateProbe::loadPreset (*editor, "Twin");
    ASSERT_EQ (EditorStateProbe::marks (*editor).size(), 2u);
    EXPECT_EQ (EditorStateProbe::marks (*editor)[0].zone, 5);

    // With no user file of this name the load falls back to the skin's presets folder, and it must
    // not copy the file into the user's.
    EditorStateProbe::loadPreset (*editor, "OnlyShipped");
    ASSERT_EQ (EditorStateProbe::marks (*editor).size(), 1u);
    EXPECT_EQ (EditorStateProbe::marks (*editor)[0].zone, 3);
    EXPECT_FALSE (userPresets().getChildFile ("OnlyShipped.vxp").exists());
}

TEST_F (PatientEditorTest, ShippedPatientsAreListedAndLoadBesideTheDefaultSkin)
{
    EditorStateProbe::loadSkin (*editor, juce::File (VEXMORA_SHIPPED_FILES_DIR).getChildFile ("skins/default"));
    ASSERT_EQ (EditorStateProbe::skinName (*editor), "default");

    juce::StringArray names;
    EditorStateProbe::buildPresetMenu (*editor, names);
    for (auto* shipped : { "Concussion", "Amnesia", "Cathedral", "Echo Chamber", "Lo-Fi Ward", "Drifting Mind" })
        EXPECT_TRUE (names.contains (shipped)) << shipped;

    EditorStateProbe::loadPreset (*editor, "Cathedral");
    EXPECT_FALSE (EditorStateProbe::marks (*editor).empty());
    // Saved on the skin in use, the shipped picture is adopted as it stands, so no redraw is
    // pending after the load.
    EXPECT_FALSE (EditorStateProbe::cacheDirty (*editor));
    EXPECT_EQ (EditorStateProbe::damagedBrainCache (*editor).getBounds(), EditorStateProbe::brainImage (*editor).getBounds());
    EXPECT_GT (parameterValue (processor, 2), 0.5f);
    EXPECT_EQ (EditorStateProbe::presetDisplayName (*editor), "Cathedral");
}

namespace
{
/** Finite numbers far beyond any brain, for each of a mark's x, y and radius. */
constexpr float hugeMarkNumbers[] = { 1.0e30f, -1.0e30f, 3.4028235e38f, -3.4028235e38f, 1.0e9f, -1.0e9f };

/** A DamageMarks element with a mark per zone, each an ordinary mark but for one number. */
juce::String hugeNumberMarks (const char* attribute, float value, const juce::String& sizeAttributes)
{
    juce::String text ("<DamageMarks" + sizeAttributes + ">");

    for (int zone = 0; zone < vexmora::zoneCount; ++zone)
    {
        // Setting a key again replaces its value, so the last call overwrites one of the three
        // ordinary numbers and leaves the other two. For "radius" the mark stays at (20, 15).
        juce::StringPairArray numbers;
        numbers.set ("x", "20");
        numbers.set ("y", "15");
        numbers.set ("radius", "4");
        numbers.set (attribute, juce::String ((double) value, 10));

        text << "<Mark zone=\"" << zone << "\" x=\"" << numbers["x"] << "\" y=\"" << numbers["y"] << "\" radius=\""
             << numbers["radius"] << "\" strength=\"1\" seed=\"" << zone * 7 << "\"/>";
    }

    return text + "</DamageMarks>";
}
} // namespace

// Numbers that are finite but far beyond any brain, in a patient saved on a brain of another size
// (also of a huge or a one-pixel size): scaled, moved onto their zones, fitted and drawn, and the
// same marks restored by a host and drawn.
TEST_F (PatientEditorTest, HugeFiniteMarkNumbersLoadMoveFitAndDraw)
{
    // Against the 48 x 36 brain these sizes halve the marks, enlarge them 48 and 36 times, shrink
    // them to almost nothing, and double them. The last one stretches x while shrinking y, so the
    // two axes cannot share a factor by accident.
    const char* const storedSizes[] = { " brainWidth=\"96\" brainHeight=\"72\"", " brainWidth=\"1\" brainHeight=\"1\"",
                                        " brainWidth=\"2000000000\" brainHeight=\"2000000000\"",
                                        " brainWidth=\"24\" brainHeight=\"18\"", " brainWidth=\"1\" brainHeight=\"2000000000\"" };
    // Each parameter gets a different target, so the fitting has to work towards low, middle and
    // full values in the same patient.
    const auto parameters = juce::String ("<PARAM id=\"emotion\" value=\"0.5\"/><PARAM id=\"memory\" value=\"0.9\"/>"
                                          "<PARAM id=\"space\" value=\"0.2\"/><PARAM id=\"time\" value=\"1\"/>"
                                          "<PARAM id=\"comprehension\" value=\"0.05\"/><PARAM id=\"personality\" value=\"0.7\"/>");

    for (const auto* attribute : { "x", "y", "radius" })
        for (const auto value : hugeMarkNumbers)
            for (const auto* size : storedSizes)
            {
                // With 3 attributes, 6 values and 5 sizes the body runs 90 times, so every failure
                // carries this label to show which combination it was.
                const auto label = juce::String (attribute) + " = " + juce::String ((double) value) + "," + size;
                const auto patient = "<PARAMETERS>" + parameters + hugeNumberMarks (attribute, value, size) + "</PARAMETERS>";
                // Read separately to keep the marks as stored. The expected positions below are
                // worked out from these and not from anything the editor has already changed.
                const auto stored = vexmora::readPatientDocumentText (patient);
                ASSERT_EQ (stored.marks.size(), (size_t) vexmora::zoneCount) << label;

                writePatient ("Huge", patient);
                EditorStateProbe::loadPreset (*editor, "Huge");
                ASSERT_EQ (EditorStateProbe::activePresetName (*editor), "Huge") << label;
                ASSERT_EQ (EditorStateProbe::marks (*editor).size(), (size_t) vexmora::zoneCount) << label;

                // A mark off the brain lands on its zone's nearest pixel, as a stray mark does.
                const auto scale = vexmora::markScaleFor (48, 36, stored.storedWidth.value_or (48), stored.storedHeight.value_or (36));
                for (int zone = 0; zone < vexmora::zoneCount; ++zone)
                {
                    const auto& mark = EditorStateProbe::marks (*editor)[(size_t) zone];
                    const auto scaled = vexmora::scaledMark (stored.marks[(size_t) zone], scale);
                    // A scaled point that is still on the brain is kept, even between pixels.
                    // Otherwise a plain search through the pixels of that zone gives the answer
                    // the editor must match exactly.
                    const auto expected = EditorStateProbe::isBrainPixel (*editor, { scaled.x, scaled.y })
                                            ? juce::Point<float> (scaled.x, scaled.y)
                                            : damagetest::nearestListedPixel (EditorStateProbe::zonePixels (*editor)[(size_t) zone],
                                                                              scaled.x, scaled.y).toFloat();
                    EXPECT_EQ (juce::Point<float> (mark.x, mark.y), expected) << label << ", zone " << zone;
                }

                for (int zone = 0; zone < vexmora::zoneCount; ++zone)
                {
                    const auto parameterNow = parameterValue (processor, zone);
                    EXPECT_TRUE (parameterNow >= 0.0f && parameterNow <= 1.0f) << label << ", zone " << zone;
                }

                juce::Image drawn (juce::Image::ARGB, 48, 36, true);
                {
                    // The inner block ends the graphics context before the cached picture is
                    // examined.
                    juce::Graphics g (drawn);
                    EditorStateProbe::drawDamagedBrain (*editor, g, 1.0f, 0, 0);
                }
                // Drawing must leave a cache the size of the brain, however large the marks are.
                EXPECT_EQ (EditorStateProbe::damagedBrainCache (*editor).getBounds(), EditorStateProbe::brainImage (*editor).getBounds())
                    << label;

                // The same marks as a host restores them: kept where they are, measured and drawn.
                auto state = juce::ValueTree::fromXml (patient);
                // The restored state names the small skin, so the editor stays on the same 48 x 36
                // brain.
                state.setProperty (vexmora::stateNames::activeSkin, "patient-test-small", nullptr);
                juce::MemoryBlock blob;
                // Packs the state in the binary form that a host stores and later hands to
                // setStateInformation.
                processor.copyXmlToBinary (*state.createXml(), blob);
                processor.setStateInformation (blob.getData(), (int) blob.getSize());
                // The editor picks up a restored state from its timer. No message loop runs in the
                // test, so the callback is made by hand.
                EditorStateProbe::timerCallback (*editor);
                ASSERT_EQ (EditorStateProbe::marks (*editor).size(), (size_t) vexmora::zoneCount) << label;
                // Unlike loading a patient, a host restore neither scales nor moves the marks, so
                // x equals the stored number exactly even when it is far off the brain.
                EXPECT_EQ (EditorStateProbe::marks (*editor)[0].x, stored.marks[0].x) << label;

                juce::Image redrawn (juce::Image::ARGB, 48, 36, true);
                juce::Graphics g (redrawn);
                // Drawn once more because these marks are still at their huge positions and sizes,
                // which the loaded ones no longer were.
                EditorStateProbe::drawDamagedBrain (*editor, g, 1.0f, 0, 0);
            }
}
