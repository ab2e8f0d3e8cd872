/*
 * Drives the editor's skin handling through EditorStateProbe, against skin folders written under a
 * temporary home. Loading a folder fills the images, settings and zone pixel lists and writes the
 * folder's name to the activeSkin property of the processor state. A timer tick compares that
 * property with lastSeenActiveSkin and looks the skin up by name when it has changed. A menu
 * choice loads the folder and also writes its name to the selection file, which a new editor
 * prefers over the state. The fixture builds a fresh processor and editor for each test, so what
 * one test leaves in memory can't reach another.
 */
#include <gtest/gtest.h>

#include "canvas/DamageModel.h"
#include "canvas/PluginEditor.h"
#include "engine/Parameters.h"
#include "engine/StateNames.h"
#include "skins/SkinLocations.h"
#include "skins/SkinPreviewMenuItem.h"
#include "SkinTestSupport.h"
#include "tests/support/EditorStateProbe.h"

namespace
{
/** A brain whose left half is opaque and right half fully transparent, with one faint pixel. */
juce::Image halfBrain (int width, int height)
{
    // The last argument clears the image to transparent, so pixels that are not written below
    // count as outside the brain.
    juce::Image image (juce::Image::ARGB, width, height, true);
    // Integer division sets the edge: a width of 40 gives columns 0 to 19, so a height of 30
    // yields 600 opaque pixels.
    image.clear ({ 0, 0, width / 2, height }, juce::Colour (0xFF805040));
    // Alpha 1 is the lowest that isn't fully transparent. A loader that used a higher threshold
    // for zone pixels would lose this one, and the total in the first test would be 600 instead of
    // 601.
    image.setPixelAt (width - 1, height - 1, juce::Colour (0x01FFFFFF));
    return image;
}

/** A skin folder with every image, a help icon in colour and a skin.ini. */
juce::File makeFullSkin (const juce::File& folder, int brainWidth, int brainHeight)
{
    // Supplies the folder and its background.png, without which loadSkin refuses the skin.
    // Everything written below is optional to the loader.
    skintest::makeSkin (folder);
    skintest::writePng (folder.getChildFile ("brain.png"), halfBrain (brainWidth, brainHeight));

    // These share one opaque colour and a 6 by 5 size. The unequal sides expose a swapped width
    // and height, and the size differs from the brain sizes used by the tests, so a mixed-up file
    // shows in the bounds.
    for (const auto* path : { "patient.png", "patient_file_bg.png", "icons/settings.png", "icons/no_help.png",
                              "tools/hammer.png", "tools/hammer_active.png", "tools/scalpel.png", "tools/scalpel_active.png",
                              "buttons/save_preset.png", "buttons/open_patient_file.png", "buttons/tickbox.png",
                              "buttons/tickbox_on.png", "buttons/cross.png" })
        skintest::writePng (folder.getChildFile (path), skintest::solidImage (6, 5, juce::Colour (0xFF3366CC)));

    // Three alpha levels go into this icon: opaque green, half-transparent red and fully
    // transparent. Recolouring has to clear the colour channels while leaving these alphas alone.
    auto help = skintest::solidImage (8, 8, juce::Colour (0xFF20C040));
    help.setPixelAt (1, 1, juce::Colour (0x80FF0000));
    help.setPixelAt (2, 2, juce::Colours::transparentBlack);
    skintest::writePng (folder.getChildFile ("icons/help.png"), help);

    // Zones 2 to 5 are left out on purpose, so that a test can see defaults beside values that
    // were read. The keys count from 1 and the zoneNames array from 0: zone_6_name ends up at
    // index 5.
    folder.getChildFile ("skin.ini").replaceWithText ("background = ff101112\n"
                                                      "blood = ff202122\n"
                                                      "patient_file_text_color = ff303132\n"
                                                      "patient_file_title = Chart\n"
                                                      "zone_1_name = Fear\n"
                                                      "zone_6_name = Self\n");
    return folder;
}

// Order of lifetime matters here. The temporary home is declared first, so it exists before the
// processor and editor look for folders and outlasts both. The editor refers to the processor and
// must go before it.
class SkinEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The constructor already picks a skin and prepares the application data folder, so files
        // that should influence it have to be written before an editor is built. Tests that need
        // this build a second one.
        editor = std::make_unique<VexmoraAudioProcessorEditor> (processor);
        // Replaces the action that shows a folder to the user with one that records it, so no file
        // browser opens during a run. The hook belongs to this editor object; an editor built
        // later in a test doesn't have it.
        EditorStateProbe::revealFolder (*editor) = [this] (const juce::File& folder) { revealed.add (folder); };
    }

    // Destroying the editor here, and not with the members, also puts it ahead of the revealed
    // array that its hook writes to. Members are destroyed in reverse order, which would take the
    // array first.
    void TearDown() override { editor.reset(); }

    // A state without the property gives an empty string, because a missing ValueTree property
    // converts to one.
    juce::String activeSkin() const { return processor.valueTreeState.state.getProperty (vexmora::stateNames::activeSkin).toString(); }
    // Just builds the path. Tests use its existence to tell whether a choice has been remembered.
    juce::File selectionFile() const { return places.applicationData().getChildFile ("Vexmora/selection.vxs"); }

    const skintest::ScopedTemporaryHome places;
    VexmoraAudioProcessor processor;
    std::unique_ptr<VexmoraAudioProcessorEditor> editor;
    juce::Array<juce::File> revealed;
};

// Adds up the lists without looking for duplicates, so a pixel filed under two zones would count
// twice and break an expected total.
size_t totalPixels (const vexmora::ZonePixelLists& lists)
{
    size_t total = 0;
    for (const auto& list : lists)
        total += list.size();
    return total;
}
} // namespace

TEST_F (SkinEditorTest, LoadSkinAppliesEveryImageSettingAndZonePixel)
{
    const auto folder = makeFullSkin (places.userSkins().getChildFile ("vxtest-ward"), 40, 30);
    // The flags and the cache start in the opposite state from the one expected at the end.
    // Otherwise the closing checks could pass on values left by the constructor, even if loadSkin
    // touched nothing.
    EditorStateProbe::zoneFieldStale (*editor).fill (false);
    EditorStateProbe::cacheDirty (*editor) = false;
    EditorStateProbe::damagedBrainCache (*editor) = skintest::solidImage (4, 4, juce::Colours::red);

    EditorStateProbe::loadSkin (*editor, folder);

    EXPECT_EQ (EditorStateProbe::skinFolder (*editor), folder);
    EXPECT_EQ (EditorStateProbe::skinName (*editor), "vxtest-ward");
    EXPECT_EQ (activeSkin(), "vxtest-ward");

    auto& e = *editor;
    using Probe = EditorStateProbe;
    // The brain image is missing from this list because its exact bounds are checked next, which
    // implies that it is valid.
    for (const auto* image : { &Probe::backgroundImage (e), &Probe::patientImage (e), &Probe::patientFileBackgroundImage (e),
                               &Probe::settingsIcon (e), &Probe::helpIcon (e), &Probe::noHelpIcon (e), &Probe::hammerImage (e),
                               &Probe::hammerActiveImage (e), &Probe::scalpelImage (e), &Probe::scalpelActiveImage (e),
                               &Probe::savePresetImage (e), &Probe::openPatientFileImage (e), &Probe::tickboxImage (e),
                               &Probe::tickboxOnImage (e), &Probe::crossImage (e) })
        EXPECT_TRUE (image->isValid());

    EXPECT_EQ (EditorStateProbe::brainImage (*editor).getBounds(), juce::Rectangle<int> (40, 30));
    EXPECT_EQ (EditorStateProbe::patientImage (*editor).getBounds(), juce::Rectangle<int> (6, 5));
    // Pixel (0, 0) still has the blue that was written to the file, so the black recolouring has
    // not spread to the other help icon.
    EXPECT_EQ (EditorStateProbe::noHelpIcon (*editor).getPixelAt (0, 0).getARGB(), 0xFF3366CCu) << "only the help icon is recoloured";

    EXPECT_EQ (EditorStateProbe::backgroundColour (*editor).getARGB(), 0xFF101112u);
    EXPECT_EQ (EditorStateProbe::bloodColour (*editor).getARGB(), 0xFF202122u);
    EXPECT_EQ (EditorStateProbe::patientFileTextColour (*editor).getARGB(), 0xFF303132u);
    EXPECT_EQ (EditorStateProbe::patientFileTitle (*editor), "Chart");
    EXPECT_EQ (EditorStateProbe::zoneNames (*editor)[0], "Fear");
    // zone_2_name isn't in the skin.ini, so this is the built-in name, sitting between values that
    // were read.
    EXPECT_EQ (EditorStateProbe::zoneNames (*editor)[1], "Attention Regulation");
    EXPECT_EQ (EditorStateProbe::zoneNames (*editor)[5], "Self");

    // The opaque left half plus the one faint pixel, each under its own zone, in reading order.
    EXPECT_EQ (totalPixels (EditorStateProbe::zonePixels (*editor)), (size_t) (20 * 30 + 1));
    // Each stored position is scaled to the 0 to 1 range and put through zoneAt again. Pixel (10,
    // 15), for instance, becomes 0.25 and 0.5, and the zone returned must be the index of the list
    // holding it.
    for (size_t zone = 0; zone < EditorStateProbe::zonePixels (*editor).size(); ++zone)
    {
        const auto& pixels = EditorStateProbe::zonePixels (*editor)[zone];
        for (size_t i = 0; i < pixels.size(); ++i)
        {
            EXPECT_EQ (vexmora::zoneAt ((float) pixels[i].x / 40.0f, (float) pixels[i].y / 30.0f), (int) zone);
            // The first entry has no predecessor to compare with.
            if (i > 0)
            {
                // The comparison is strict, so it rules out repeats as well as disorder: a later
                // pixel is on a lower row, or further right on the same row. Since zoneAt gives
                // one answer per position, a pixel can't sit in two lists either, and the total
                // above really counts distinct pixels.
                EXPECT_TRUE (pixels[i - 1].y < pixels[i].y || (pixels[i - 1].y == pixels[i].y && pixels[i - 1].x < pixels[i].x));
            }
        }
    }

    // Data derived from the old brain has to be marked for rebuilding, and the cached picture
    // dropped, or the editor could go on drawing the previous skin's brain.
    for (const auto stale : EditorStateProbe::zoneFieldStale (*editor))
        EXPECT_TRUE (stale);
    EXPECT_TRUE (EditorStateProbe::cacheDirty (*editor));
    EXPECT_FALSE (EditorStateProbe::damagedBrainCache (*editor).isValid());
}

TEST_F (SkinEditorTest, HelpIconBecomesABlackSilhouette)
{
    EditorStateProbe::loadSkin (*editor, makeFullSkin (places.userSkins().getChildFile ("vxtest-ward"), 10, 10));

    // The coordinates refer to the 8 by 8 help icon, not to the 10 by 10 brain. (1, 1) and (2, 2)
    // are the specially written pixels; (0, 0) and (7, 7) are opposite corners of the opaque green
    // area.
    struct Case { int x, y; juce::uint8 alpha; };
    for (const auto& pixel : { Case { 0, 0, 255 }, Case { 1, 1, 0x80 }, Case { 2, 2, 0 }, Case { 7, 7, 255 } })
    {
        const auto colour = EditorStateProbe::helpIcon (*editor).getPixelAt (pixel.x, pixel.y);
        EXPECT_EQ (colour.getAlpha(), pixel.alpha) << pixel.x;
        // The OR is zero just when all three channels are zero, so one check covers red, green and
        // blue. The half-transparent pixel was red before loading and would fail if it had been
        // left as it was.
        EXPECT_EQ (colour.getRed() | colour.getGreen() | colour.getBlue(), 0) << pixel.x;
    }
}

TEST_F (SkinEditorTest, SwitchingSkinsReplacesEverythingAndKeepsMarks)
{
    // Loads a complete skin first, so that every value checked after the switch had something
    // different to replace.
    EditorStateProbe::loadSkin (*editor, makeFullSkin (places.userSkins().getChildFile ("vxtest-big"), 80, 60));

    // A bare skin: background only, no skin.ini.
    const auto bare = skintest::makeSkin (places.userSkins().getChildFile ("vxtest-bare"));
    // The mark's x of 70 fits the 80 pixel wide brain. The next skin has no brain at all, which
    // makes this a strict test that marks are neither dropped nor rescaled on a switch.
    EditorStateProbe::marks (*editor) = { DamageMark { 1, 70.0f, 50.0f, 42.0f, 1.0f, 31 } };
    const auto parameterBefore = processor.valueTreeState.getRawParameterValue ("memory")->load();
    // Taken before the switch because loadSkin writes the activeSkin property but must leave this
    // record alone. Updating it is the job of the code that calls loadSkin.
    const auto seenBefore = EditorStateProbe::lastSeenActiveSkin (*editor);

    EditorStateProbe::loadSkin (*editor, bare);

    EXPECT_EQ (EditorStateProbe::skinName (*editor), "vxtest-bare");
    // Images that the new folder lacks become null. Keeping the earlier ones would mix two skins
    // on screen.
    EXPECT_FALSE (EditorStateProbe::brainImage (*editor).isValid());
    EXPECT_FALSE (EditorStateProbe::helpIcon (*editor).isValid());
    EXPECT_FALSE (EditorStateProbe::crossImage (*editor).isValid());
    EXPECT_EQ (totalPixels (EditorStateProbe::zonePixels (*editor)), (size_t) 0);
    // With no skin.ini, settings go back to the built-in defaults and not to the previous skin's
    // values: the background turns from ff101112 to opaque white, and the title from "Chart" to
    // "Patient file".
    EXPECT_EQ (EditorStateProbe::backgroundColour (*editor).getARGB(), 0xFFFFFFFFu);
    EXPECT_EQ (EditorStateProbe::bloodColour (*editor).getARGB(), 0xFF9D101Bu);
    EXPECT_EQ (EditorStateProbe::patientFileTitle (*editor), "Patient file");
    EXPECT_EQ (EditorStateProbe::zoneNames (*editor)[0], "Emotion Regulation");

    // ASSERT stops the test here if the list is empty, since the next line reads its first
    // element.
    ASSERT_EQ (EditorStateProbe::marks (*editor).size(), (size_t) 1);
    EXPECT_EQ (EditorStateProbe::marks (*editor)[0].x, 70.0f);
    EXPECT_EQ (processor.valueTreeState.getRawParameterValue ("memory")->load(), parameterBefore);
    EXPECT_EQ (EditorStateProbe::lastSeenActiveSkin (*editor), seenBefore);
    EXPECT_FALSE (selectionFile().exists()) << "loadSkin never remembers the choice";
}

TEST_F (SkinEditorTest, FolderWithoutBackgroundChangesNothing)
{
    const auto folder = makeFullSkin (places.userSkins().getChildFile ("vxtest-ward"), 20, 20);
    EditorStateProbe::loadSkin (*editor, folder);

    // This folder has everything except a background, and its brain is 30 pixels wide instead of
    // 20. If the loader read other images before noticing the missing background, the width check
    // below would reveal it.
    const auto broken = makeFullSkin (places.userSkins().getChildFile ("vxtest-broken"), 30, 30);
    broken.getChildFile ("background.png").deleteFile();
    EditorStateProbe::loadSkin (*editor, broken);
    // A path that doesn't exist and an empty File take the same way out as the folder without a
    // background: they return with the earlier skin, its name and the state property unchanged.
    EditorStateProbe::loadSkin (*editor, places.root.getChildFile ("missing"));
    EditorStateProbe::loadSkin (*editor, {});

    EXPECT_EQ (EditorStateProbe::skinFolder (*editor), folder);
    EXPECT_EQ (EditorStateProbe::skinName (*editor), "vxtest-ward");
    EXPECT_EQ (activeSkin(), "vxtest-ward");
    EXPECT_EQ (EditorStateProbe::brainImage (*editor).getWidth(), 20);
    EXPECT_EQ (EditorStateProbe::patientFileTitle (*editor), "Chart");
}

TEST_F (SkinEditorTest, UndecodableOrEmptyImagesLoadAsNull)
{
    // Starts from a complete skin and spoils some images in different ways, so that the intact
    // ones show whether a failure stays confined to its own image.
    const auto folder = makeFullSkin (places.userSkins().getChildFile ("vxtest-odd"), 20, 20);
    folder.getChildFile ("brain.png").replaceWithText ("not an image at all");
    folder.getChildFile ("patient.png").replaceWithData (nullptr, 0);
    folder.getChildFile ("icons/help.png").deleteFile();
    // A directory under the icon's name means the path exists but can't be read as an image, so a
    // check for existence alone would not be enough.
    folder.getChildFile ("icons/help.png").createDirectory();

    // Decoded by content: a JPEG under a .png name still loads.
    folder.getChildFile ("buttons/cross.png").deleteFile();
    {
        // The old PNG has to be deleted first because FileOutputStream continues at the end of an
        // existing file, and the decoder would still find the PNG at the start. The inner block
        // closes the stream, so the data is on disk before loadSkin reads it.
        juce::FileOutputStream stream (folder.getChildFile ("buttons/cross.png"));
        juce::JPEGImageFormat().writeImageToStream (skintest::solidImage (9, 7, juce::Colours::red), stream);
    }

    EditorStateProbe::loadSkin (*editor, folder);

    EXPECT_EQ (EditorStateProbe::skinName (*editor), "vxtest-odd");
    EXPECT_FALSE (EditorStateProbe::brainImage (*editor).isValid());
    EXPECT_FALSE (EditorStateProbe::patientImage (*editor).isValid());
    EXPECT_FALSE (EditorStateProbe::helpIcon (*editor).isValid());
    // The 9 by 7 size belongs to the JPEG; the PNG it replaced was 6 by 5.
    EXPECT_EQ (EditorStateProbe::crossImage (*editor).getBounds(), juce::Rectangle<int> (9, 7));
    EXPECT_TRUE (EditorStateProbe::tickboxImage (*editor).isValid());
    // Zone pixels come from the brain image, so a brain that fails to decode leaves the lists
    // empty and doesn't stop the rest of the skin from loading.
    EXPECT_EQ (totalPixels (EditorStateProbe::zonePixels (*editor)), (size_t) 0);
}

TEST_F (SkinEditorTest, ApplyingTheSameSkinTwiceEqualsOnce)
{
    const auto folder = makeFullSkin (places.userSkins().getChildFile ("vxtest-ward"), 24, 18);
    EditorStateProbe::loadSkin (*editor, folder);
    // These are copies, not references, so the second load can't change what it is compared with.
    // If loading appended to the lists instead of replacing them, the second set would be twice as
    // long.
    const auto pixelsOnce = EditorStateProbe::zonePixels (*editor);
    const auto namesOnce = EditorStateProbe::zoneNames (*editor);

    EditorStateProbe::loadSkin (*editor, folder);

    EXPECT_EQ (EditorStateProbe::zonePixels (*editor), pixelsOnce);
    EXPECT_EQ (EditorStateProbe::zoneNames (*editor), namesOnce);
    EXPECT_EQ (EditorStateProbe::skinName (*editor), "vxtest-ward");
}

TEST_F (SkinEditorTest, TimerFollowsAChangedActiveSkinOnce)
{
    const auto ward = makeFullSkin (places.userSkins().getChildFile ("vxtest-ward"), 20, 20);
    const auto night = makeFullSkin (places.userSkins().getChildFile ("vxtest-night"), 30, 20);
    EditorStateProbe::loadSkin (*editor, ward);
    // Set by hand because loadSkin leaves it alone. It puts the editor in the settled state where
    // the record and the property agree, so the next change is the one under test.
    EditorStateProbe::lastSeenActiveSkin (*editor) = "vxtest-ward";

    // The folder is named in lower case, so this also shows that the lookup by name ignores case.
    processor.valueTreeState.state.setProperty (vexmora::stateNames::activeSkin, "VXTEST-NIGHT", nullptr);
    // Called directly, so the test needs neither a running message loop nor any waiting.
    EditorStateProbe::timerCallback (*editor);
    EXPECT_EQ (EditorStateProbe::skinFolder (*editor), night);
    // The record holds the text as it was found in the property, while loadSkin puts the folder's
    // own spelling into the property itself.
    EXPECT_EQ (EditorStateProbe::lastSeenActiveSkin (*editor), "VXTEST-NIGHT");
    EXPECT_EQ (activeSkin(), "vxtest-night") << "loadSkin writes the folder's own name";

    // A name without a folder keeps the skin and is not retried until the property changes.
    processor.valueTreeState.state.setProperty (vexmora::stateNames::activeSkin, "vxtest-later", nullptr);
    EditorStateProbe::timerCallback (*editor);
    EXPECT_EQ (EditorStateProbe::skinFolder (*editor), night);
    EXPECT_EQ (EditorStateProbe::lastSeenActiveSkin (*editor), "vxtest-later");

    // The folder now exists, but the property still equals the name recorded at the last tick, so
    // no new lookup takes place and the night skin stays.
    const auto later = skintest::makeSkin (places.userSkins().getChildFile ("vxtest-later"));
    EditorStateProbe::timerCallback (*editor);
    EXPECT_EQ (EditorStateProbe::skinFolder (*editor), night);

    // Going to another skin and back makes the property differ from the record again. That
    // triggers a second lookup of the same name, which succeeds now that the folder is there.
    processor.valueTreeState.state.setProperty (vexmora::stateNames::activeSkin, "vxtest-ward", nullptr);
    EditorStateProbe::timerCallback (*editor);
    processor.valueTreeState.state.setProperty (vexmora::stateNames::activeSkin, "vxtest-later", nullptr);
    EditorStateProbe::timerCallback (*editor);
    EXPECT_EQ (EditorStateProbe::skinFolder (*editor), later);
}

TEST_F (SkinEditorTest, HostRestoreOfActiveSkinReachesTheOpenEditor)
{
    makeFullSkin (places.userSkins().getChildFile ("vxtest-ward"), 20, 20);
    const auto night = makeFullSkin (places.userSkins().getChildFile ("vxtest-night"), 30, 20);

    // A second processor produces the state, so the skin name reaches the tested one through the
    // saved bytes alone, as it would from a host session.
    VexmoraAudioProcessor source;
    source.valueTreeState.state.setProperty (vexmora::stateNames::activeSkin, "vxtest-night", nullptr);
    juce::MemoryBlock blob;
    source.getStateInformation (blob);
    processor.setStateInformation (blob.getData(), (int) blob.getSize());

    // Restoring only changes the state. The open editor picks the change up at its next tick, by
    // the same comparison as for any other change of the property.
    EditorStateProbe::timerCallback (*editor);
    EXPECT_EQ (EditorStateProbe::skinFolder (*editor), night);
}

TEST_F (SkinEditorTest, NewEditorTakesTheSelectedSkinOverTheState)
{
    const auto night = makeFullSkin (places.userSkins().getChildFile ("vxtest-night"), 30, 20);
    makeFullSkin (places.userSkins().getChildFile ("vxtest-light"), 20, 20);
    // Selection and state name different skins, so the result shows which has priority. The
    // upper-case spelling checks that the selection also finds its folder regardless of case.
    vexmora::writeSelection (places.applicationData(), "VXTEST-NIGHT");
    processor.valueTreeState.state.setProperty (vexmora::stateNames::activeSkin, "vxtest-light", nullptr);
    processor.getParameters()[0]->setValueNotifyingHost (0.5f);

    // Resetting first ensures that the old editor is gone before the new one is built. A plain
    // assignment would construct the new one while the old was still attached to the processor.
    editor.reset();
    editor = std::make_unique<VexmoraAudioProcessorEditor> (processor);

    EXPECT_EQ (EditorStateProbe::skinFolder (*editor), night);
    EXPECT_EQ (EditorStateProbe::skinName (*editor), "vxtest-night");
    EXPECT_EQ (activeSkin(), "vxtest-night");
    // After construction the record already matches the property, so the first tick finds no
    // change to follow.
    EXPECT_EQ (EditorStateProbe::lastSeenActiveSkin (*editor), "vxtest-night");
    EXPECT_FLOAT_EQ (processor.getParameters()[0]->getValue(), 0.5f) << "a state with activeSkin keeps its parameters";
}

TEST_F (SkinEditorTest, FirstEditorCreatesTheVexmoraFolderButNoSelection)
{
    // SetUp has already built the editor, so these checks describe the disk right after a first
    // opening. The user skins folder is still missing; it is created when the menu's folder entry
    // is chosen.
    EXPECT_TRUE (places.applicationData().getChildFile ("Vexmora").isDirectory());
    EXPECT_FALSE (places.userSkins().exists());
    EXPECT_FALSE (selectionFile().exists());
}

TEST_F (SkinEditorTest, SkinMenuListsEverySkinInListingOrder)
{
    const auto withPreview = makeFullSkin (places.userSkins().getChildFile ("vxtest-preview"), 10, 10);
    skintest::writePng (withPreview.getChildFile ("preview.png"), skintest::solidImage (224, 144, juce::Colours::orange));
    const auto badPreview = skintest::makeSkin (places.userSkins().getChildFile ("vxtest-badpreview"));
    badPreview.getChildFile ("preview.png").replaceWithText ("garbage");
    const auto plain = skintest::makeSkin (places.userSkins().getChildFile ("vxtest-plain"));
    // Has the same folder name as the current skin but another location, which shows whether the
    // menu compares paths or just names when it marks the current one.
    const auto twin = skintest::makeSkin (places.workingDirectorySkins().getChildFile ("vxtest-plain"));
    EditorStateProbe::loadSkin (*editor, plain);

    const auto folders = vexmora::listSkinFolders();
    ASSERT_TRUE (folders.contains (twin));
    const auto menu = EditorStateProbe::buildSkinMenu (*editor, folders);

    int index = 0;
    bool sawSeparator = false;
    bool sawOpenFolder = false;

    for (juce::PopupMenu::MenuItemIterator items (menu); items.next();)
    {
        const auto& item = items.getItem();

        // Rows come in three stretches: one per folder, then a separator, then the folder entry.
        // The listing may contain skins that this test didn't create; those get the general
        // checks, and the detailed ones apply to the four folders made above.
        if (index < folders.size())
        {
            const auto& folder = folders.getReference (index);
            const auto isCurrent = folder == plain;
            // Ids start at 1 because PopupMenu reports 0 when it is closed without a choice. The
            // result handler turns an id back into an index by subtracting 1.
            EXPECT_EQ (item.itemID, index + 1);
            EXPECT_EQ (item.text, folder.getFileName());
            EXPECT_TRUE (item.isEnabled);

            if (folder == withPreview)
            {
                // The cast gives null for a plain row or another component type, and the ASSERT
                // stops the test before row is dereferenced.
                auto* row = dynamic_cast<SkinPreviewMenuItem*> (item.customComponent.get());
                ASSERT_NE (row, nullptr);
                int width = 0, height = 0;
                row->getIdealSize (width, height);
                EXPECT_EQ (width, 320);
                EXPECT_EQ (height, 88);
                EXPECT_EQ (row->skinName, "vxtest-preview");
                // The picture keeps its own width of 224; the row's ideal size of 320 by 88 is
                // independent of it.
                EXPECT_EQ (row->preview.getWidth(), 224);
                EXPECT_FALSE (row->isCurrentSkin);
            }
            else if (folder == badPreview || folder == plain || folder == twin)
            {
                // A preview that is missing or can't be decoded leads to an ordinary text row. The
                // tick goes to the loaded folder alone, so the twin of the same name stays
                // unticked.
                EXPECT_EQ (item.customComponent, nullptr) << folder.getFullPathName();
                EXPECT_EQ (item.isTicked, isCurrent) << folder.getFullPathName();
            }
        }
        else if (item.isSeparator)
        {
            sawSeparator = true;
        }
        else
        {
            EXPECT_TRUE (sawSeparator);
            EXPECT_EQ (item.itemID, 1000);
            EXPECT_EQ (item.text, "Open skins folder");
            EXPECT_FALSE (item.isTicked);
            sawOpenFolder = true;
        }

        ++index;
    }

    EXPECT_TRUE (sawOpenFolder);
    // The extra two are the separator and the folder entry. With four folders listed, ids 1 to 4
    // are followed by those two rows and index ends at 6.
    EXPECT_EQ (index, folders.size() + 2);
}

TEST_F (SkinEditorTest, SkinMenuWithoutSkinsHoldsOnlyOpenSkinsFolder)
{
    const auto menu = EditorStateProbe::buildSkinMenu (*editor, {});
    juce::PopupMenu::MenuItemIterator items (menu);

    // With no folders there is no separator either, so the very first item is the folder entry.
    ASSERT_TRUE (items.next());
    EXPECT_EQ (items.getItem().itemID, 1000);
    EXPECT_FALSE (items.next());
}

TEST_F (SkinEditorTest, ChoosingASkinAppliesAndRemembersIt)
{
    const auto ward = makeFullSkin (places.userSkins().getChildFile ("vxtest-ward"), 20, 20);
    const auto night = makeFullSkin (places.userSkins().getChildFile ("vxtest-night"), 30, 20);
    const juce::Array<juce::File> folders { ward, night };

    // Result 2 is the second row, folders[1], which is the night skin.
    EditorStateProbe::onSkinMenuResult (*editor, 2, folders);
    EXPECT_EQ (EditorStateProbe::skinFolder (*editor), night);
    EXPECT_EQ (selectionFile().loadFileAsString(), "vxtest-night\r\n");

    // A folder that vanished while the menu was open: nothing applied, the name still written.
    ward.deleteRecursively();
    EditorStateProbe::onSkinMenuResult (*editor, 1, folders);
    EXPECT_EQ (EditorStateProbe::skinFolder (*editor), night);
    EXPECT_EQ (selectionFile().loadFileAsString(), "vxtest-ward\r\n");

    // 0 stands for a closed menu, 3 is the first value past the two folders, and 999 is just below
    // the folder entry's 1000. None may load a skin or rewrite the file, which still holds the
    // name from the previous step.
    for (const auto result : { 0, -1, 3, 999 })
    {
        EditorStateProbe::onSkinMenuResult (*editor, result, folders);
        EXPECT_EQ (EditorStateProbe::skinFolder (*editor), night) << result;
        EXPECT_EQ (selectionFile().loadFileAsString(), "vxtest-ward\r\n") << result;
    }

    EXPECT_TRUE (revealed.isEmpty());
}

TEST_F (SkinEditorTest, ChoosingTheLaterTwinIsUndoneByTheNextTick)
{
    const auto first = makeFullSkin (places.userSkins().getChildFile ("vxtest-twin"), 20, 20);
    const auto second = makeFullSkin (places.workingDirectorySkins().getChildFile ("vxtest-twin"), 30, 20);
    const auto ward = makeFullSkin (places.userSkins().getChildFile ("vxtest-ward"), 20, 20);
    EditorStateProbe::loadSkin (*editor, ward);
    // The record must differ from the twin's name, or the tick below would see no change and leave
    // the second folder loaded.
    EditorStateProbe::lastSeenActiveSkin (*editor) = "vxtest-ward";

    EditorStateProbe::onSkinMenuResult (*editor, 2, { first, second });
    EXPECT_EQ (EditorStateProbe::skinFolder (*editor), second);

    // The menu loaded the second folder by path, but the property carries just "vxtest-twin". The
    // tick finds that name new and resolves it to the first match, where user skins come before
    // those of the working directory.
    EditorStateProbe::timerCallback (*editor);
    EXPECT_EQ (EditorStateProbe::skinFolder (*editor), first) << "only the name is remembered";
}

TEST_F (SkinEditorTest, OpenSkinsFolderCreatesAndRevealsWithoutSelection)
{
    // The skin goes into the working directory location, so the user skins folder doesn't exist
    // yet and its appearance below can be put down to the menu entry.
    const auto ward = makeFullSkin (places.workingDirectorySkins().getChildFile ("vxtest-ward"), 20, 20);
    EditorStateProbe::loadSkin (*editor, ward);

    // 1000 is a command and not a row number, so it must be handled apart from the folder list,
    // which holds a single entry here.
    EditorStateProbe::onSkinMenuResult (*editor, 1000, { ward });

    EXPECT_TRUE (places.userSkins().isDirectory());
    EXPECT_EQ (revealed, juce::Array<juce::File> { places.userSkins() });
    EXPECT_FALSE (selectionFile().exists());
    EXPECT_EQ (EditorStateProbe::skinFolder (*editor), ward);
}
