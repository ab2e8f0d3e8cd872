#include <gtest/gtest.h>

#include "canvas/DamageModel.h"
#include "canvas/PluginEditor.h"
#include "engine/Parameters.h"
#include "engine/StateNames.h"
#include "skins/SkinLocations.h"
#include "skins/SkinPreviewMenuItem.h"
#include "SkinTestSupport.h"

namespace
{
/** A brain whose left half is opaque and right half fully transparent, with one faint pixel. */
juce::Image halfBrain (int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear ({ 0, 0, width / 2, height }, juce::Colour (0xFF805040));
    image.setPixelAt (width - 1, height - 1, juce::Colour (0x01FFFFFF));
    return image;
}

/** A skin folder with every image, a help icon in colour and a skin.ini. */
juce::File makeFullSkin (const juce::File& folder, int brainWidth, int brainHeight)
{
    skintest::makeSkin (folder);
    skintest::writePng (folder.getChildFile ("brain.png"), halfBrain (brainWidth, brainHeight));

    for (const auto* path : { "patient.png", "patient_file_bg.png", "icons/settings.png", "icons/no_help.png",
                              "tools/hammer.png", "tools/hammer_active.png", "tools/scalpel.png", "tools/scalpel_active.png",
                              "buttons/save_preset.png", "buttons/open_patient_file.png", "buttons/tickbox.png",
                              "buttons/tickbox_on.png", "buttons/cross.png" })
        skintest::writePng (folder.getChildFile (path), skintest::solidImage (6, 5, juce::Colour (0xFF3366CC)));

    auto help = skintest::solidImage (8, 8, juce::Colour (0xFF20C040));
    help.setPixelAt (1, 1, juce::Colour (0x80FF0000));
    help.setPixelAt (2, 2, juce::Colours::transparentBlack);
    skintest::writePng (folder.getChildFile ("icons/help.png"), help);

    folder.getChildFile ("skin.ini").replaceWithText ("background = ff101112\n"
                                                      "blood = ff202122\n"
                                                      "patient_file_text_color = ff303132\n"
                                                      "patient_file_title = Chart\n"
                                                      "zone_1_name = Fear\n"
                                                      "zone_6_name = Self\n");
    return folder;
}

class SkinEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        editor = std::make_unique<VexmoraAudioProcessorEditor> (processor);
        editor->revealFolder = [this] (const juce::File& folder) { revealed.add (folder); };
    }

    void TearDown() override { editor.reset(); }

    juce::String activeSkin() const { return processor.valueTreeState.state.getProperty (vexmora::stateNames::activeSkin).toString(); }
    juce::File selectionFile() const { return places.applicationData().getChildFile ("Vexmora/selection.vxs"); }

    const skintest::ScopedTemporaryHome places;
    VexmoraAudioProcessor processor;
    std::unique_ptr<VexmoraAudioProcessorEditor> editor;
    juce::Array<juce::File> revealed;
};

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
    editor->zoneFieldStale.fill (false);
    editor->cacheDirty = false;
    editor->damagedBrainCache = skintest::solidImage (4, 4, juce::Colours::red);

    editor->loadSkin (folder);

    EXPECT_EQ (editor->skinFolder, folder);
    EXPECT_EQ (editor->skinName, "vxtest-ward");
    EXPECT_EQ (activeSkin(), "vxtest-ward");

    for (const auto* image : { &editor->backgroundImage, &editor->patientImage, &editor->patientFileBackgroundImage,
                               &editor->settingsIcon, &editor->helpIcon, &editor->noHelpIcon, &editor->hammerImage,
                               &editor->hammerActiveImage, &editor->scalpelImage, &editor->scalpelActiveImage,
                               &editor->savePresetImage, &editor->openPatientFileImage, &editor->tickboxImage,
                               &editor->tickboxOnImage, &editor->crossImage })
        EXPECT_TRUE (image->isValid());

    EXPECT_EQ (editor->brainImage.getBounds(), juce::Rectangle<int> (40, 30));
    EXPECT_EQ (editor->patientImage.getBounds(), juce::Rectangle<int> (6, 5));
    EXPECT_EQ (editor->noHelpIcon.getPixelAt (0, 0).getARGB(), 0xFF3366CCu) << "only the help icon is recoloured";

    EXPECT_EQ (editor->backgroundColour.getARGB(), 0xFF101112u);
    EXPECT_EQ (editor->bloodColour.getARGB(), 0xFF202122u);
    EXPECT_EQ (editor->patientFileTextColour.getARGB(), 0xFF303132u);
    EXPECT_EQ (editor->patientFileTitle, "Chart");
    EXPECT_EQ (editor->zoneNames[0], "Fear");
    EXPECT_EQ (editor->zoneNames[1], "Attention Regulation");
    EXPECT_EQ (editor->zoneNames[5], "Self");

    // The opaque left half plus the one faint pixel, each under its own zone, in reading order.
    EXPECT_EQ (totalPixels (editor->zonePixels), (size_t) (20 * 30 + 1));
    for (size_t zone = 0; zone < editor->zonePixels.size(); ++zone)
    {
        const auto& pixels = editor->zonePixels[zone];
        for (size_t i = 0; i < pixels.size(); ++i)
        {
            EXPECT_EQ (vexmora::zoneAt ((float) pixels[i].x / 40.0f, (float) pixels[i].y / 30.0f), (int) zone);
            if (i > 0)
            {
                EXPECT_TRUE (pixels[i - 1].y < pixels[i].y || (pixels[i - 1].y == pixels[i].y && pixels[i - 1].x < pixels[i].x));
            }
        }
    }

    for (const auto stale : editor->zoneFieldStale)
        EXPECT_TRUE (stale);
    EXPECT_TRUE (editor->cacheDirty);
    EXPECT_FALSE (editor->damagedBrainCache.isValid());
}

TEST_F (SkinEditorTest, HelpIconBecomesABlackSilhouette)
{
    editor->loadSkin (makeFullSkin (places.userSkins().getChildFile ("vxtest-ward"), 10, 10));

    struct Case { int x, y; juce::uint8 alpha; };
    for (const auto& pixel : { Case { 0, 0, 255 }, Case { 1, 1, 0x80 }, Case { 2, 2, 0 }, Case { 7, 7, 255 } })
    {
        const auto colour = editor->helpIcon.getPixelAt (pixel.x, pixel.y);
        EXPECT_EQ (colour.getAlpha(), pixel.alpha) << pixel.x;
        EXPECT_EQ (colour.getRed() | colour.getGreen() | colour.getBlue(), 0) << pixel.x;
    }
}

TEST_F (SkinEditorTest, SwitchingSkinsReplacesEverythingAndKeepsMarks)
{
    editor->loadSkin (makeFullSkin (places.userSkins().getChildFile ("vxtest-big"), 80, 60));

    // A bare skin: background only, no skin.ini.
    const auto bare = skintest::makeSkin (places.userSkins().getChildFile ("vxtest-bare"));
    editor->marks = { DamageMark { 1, 70.0f, 50.0f, 42.0f, 1.0f, 31 } };
    const auto parameterBefore = processor.valueTreeState.getRawParameterValue ("memory")->load();
    const auto seenBefore = editor->lastSeenActiveSkin;

    editor->loadSkin (bare);

    EXPECT_EQ (editor->skinName, "vxtest-bare");
    EXPECT_FALSE (editor->brainImage.isValid());
    EXPECT_FALSE (editor->helpIcon.isValid());
    EXPECT_FALSE (editor->crossImage.isValid());
    EXPECT_EQ (totalPixels (editor->zonePixels), (size_t) 0);
    EXPECT_EQ (editor->backgroundColour.getARGB(), 0xFFFFFFFFu);
    EXPECT_EQ (editor->bloodColour.getARGB(), 0xFF9D101Bu);
    EXPECT_EQ (editor->patientFileTitle, "Patient file");
    EXPECT_EQ (editor->zoneNames[0], "Emotion Regulation");

    ASSERT_EQ (editor->marks.size(), (size_t) 1);
    EXPECT_EQ (editor->marks[0].x, 70.0f);
    EXPECT_EQ (processor.valueTreeState.getRawParameterValue ("memory")->load(), parameterBefore);
    EXPECT_EQ (editor->lastSeenActiveSkin, seenBefore);
    EXPECT_FALSE (selectionFile().exists()) << "loadSkin never remembers the choice";
}

TEST_F (SkinEditorTest, FolderWithoutBackgroundChangesNothing)
{
    const auto folder = makeFullSkin (places.userSkins().getChildFile ("vxtest-ward"), 20, 20);
    editor->loadSkin (folder);

    const auto broken = makeFullSkin (places.userSkins().getChildFile ("vxtest-broken"), 30, 30);
    broken.getChildFile ("background.png").deleteFile();
    editor->loadSkin (broken);
    editor->loadSkin (places.root.getChildFile ("missing"));
    editor->loadSkin ({});

    EXPECT_EQ (editor->skinFolder, folder);
    EXPECT_EQ (editor->skinName, "vxtest-ward");
    EXPECT_EQ (activeSkin(), "vxtest-ward");
    EXPECT_EQ (editor->brainImage.getWidth(), 20);
    EXPECT_EQ (editor->patientFileTitle, "Chart");
}

TEST_F (SkinEditorTest, UndecodableOrEmptyImagesLoadAsNull)
{
    const auto folder = makeFullSkin (places.userSkins().getChildFile ("vxtest-odd"), 20, 20);
    folder.getChildFile ("brain.png").replaceWithText ("not an image at all");
    folder.getChildFile ("patient.png").replaceWithData (nullptr, 0);
    folder.getChildFile ("icons/help.png").deleteFile();
    folder.getChildFile ("icons/help.png").createDirectory();

    // Decoded by content: a JPEG under a .png name still loads.
    folder.getChildFile ("buttons/cross.png").deleteFile();
    {
        juce::FileOutputStream stream (folder.getChildFile ("buttons/cross.png"));
        juce::JPEGImageFormat().writeImageToStream (skintest::solidImage (9, 7, juce::Colours::red), stream);
    }

    editor->loadSkin (folder);

    EXPECT_EQ (editor->skinName, "vxtest-odd");
    EXPECT_FALSE (editor->brainImage.isValid());
    EXPECT_FALSE (editor->patientImage.isValid());
    EXPECT_FALSE (editor->helpIcon.isValid());
    EXPECT_EQ (editor->crossImage.getBounds(), juce::Rectangle<int> (9, 7));
    EXPECT_TRUE (editor->tickboxImage.isValid());
    EXPECT_EQ (totalPixels (editor->zonePixels), (size_t) 0);
}

TEST_F (SkinEditorTest, ApplyingTheSameSkinTwiceEqualsOnce)
{
    const auto folder = makeFullSkin (places.userSkins().getChildFile ("vxtest-ward"), 24, 18);
    editor->loadSkin (folder);
    const auto pixelsOnce = editor->zonePixels;
    const auto namesOnce = editor->zoneNames;

    editor->loadSkin (folder);

    EXPECT_EQ (editor->zonePixels, pixelsOnce);
    EXPECT_EQ (editor->zoneNames, namesOnce);
    EXPECT_EQ (editor->skinName, "vxtest-ward");
}

TEST_F (SkinEditorTest, TimerFollowsAChangedActiveSkinOnce)
{
    const auto ward = makeFullSkin (places.userSkins().getChildFile ("vxtest-ward"), 20, 20);
    const auto night = makeFullSkin (places.userSkins().getChildFile ("vxtest-night"), 30, 20);
    editor->loadSkin (ward);
    editor->lastSeenActiveSkin = "vxtest-ward";

    processor.valueTreeState.state.setProperty (vexmora::stateNames::activeSkin, "VXTEST-NIGHT", nullptr);
    editor->timerCallback();
    EXPECT_EQ (editor->skinFolder, night);
    EXPECT_EQ (editor->lastSeenActiveSkin, "VXTEST-NIGHT");
    EXPECT_EQ (activeSkin(), "vxtest-night") << "loadSkin writes the folder's own name";

    // A name without a folder keeps the skin and is not retried until the property changes.
    processor.valueTreeState.state.setProperty (vexmora::stateNames::activeSkin, "vxtest-later", nullptr);
    editor->timerCallback();
    EXPECT_EQ (editor->skinFolder, night);
    EXPECT_EQ (editor->lastSeenActiveSkin, "vxtest-later");

    const auto later = skintest::makeSkin (places.userSkins().getChildFile ("vxtest-later"));
    editor->timerCallback();
    EXPECT_EQ (editor->skinFolder, night);

    processor.valueTreeState.state.setProperty (vexmora::stateNames::activeSkin, "vxtest-ward", nullptr);
    editor->timerCallback();
    processor.valueTreeState.state.setProperty (vexmora::stateNames::activeSkin, "vxtest-later", nullptr);
    editor->timerCallback();
    EXPECT_EQ (editor->skinFolder, later);
}

TEST_F (SkinEditorTest, HostRestoreOfActiveSkinReachesTheOpenEditor)
{
    makeFullSkin (places.userSkins().getChildFile ("vxtest-ward"), 20, 20);
    const auto night = makeFullSkin (places.userSkins().getChildFile ("vxtest-night"), 30, 20);

    VexmoraAudioProcessor source;
    source.valueTreeState.state.setProperty (vexmora::stateNames::activeSkin, "vxtest-night", nullptr);
    juce::MemoryBlock blob;
    source.getStateInformation (blob);
    processor.setStateInformation (blob.getData(), (int) blob.getSize());

    editor->timerCallback();
    EXPECT_EQ (editor->skinFolder, night);
}

TEST_F (SkinEditorTest, NewEditorTakesTheSelectedSkinOverTheState)
{
    const auto night = makeFullSkin (places.userSkins().getChildFile ("vxtest-night"), 30, 20);
    makeFullSkin (places.userSkins().getChildFile ("vxtest-light"), 20, 20);
    vexmora::writeSelection (places.applicationData(), "VXTEST-NIGHT");
    processor.valueTreeState.state.setProperty (vexmora::stateNames::activeSkin, "vxtest-light", nullptr);
    processor.getParameters()[0]->setValueNotifyingHost (0.5f);

    editor.reset();
    editor = std::make_unique<VexmoraAudioProcessorEditor> (processor);

    EXPECT_EQ (editor->skinFolder, night);
    EXPECT_EQ (editor->skinName, "vxtest-night");
    EXPECT_EQ (activeSkin(), "vxtest-night");
    EXPECT_EQ (editor->lastSeenActiveSkin, "vxtest-night");
    EXPECT_FLOAT_EQ (processor.getParameters()[0]->getValue(), 0.5f) << "a state with activeSkin keeps its parameters";
}

TEST_F (SkinEditorTest, FirstEditorCreatesTheVexmoraFolderButNoSelection)
{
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
    const auto twin = skintest::makeSkin (places.workingDirectorySkins().getChildFile ("vxtest-plain"));
    editor->loadSkin (plain);

    const auto folders = vexmora::listSkinFolders();
    ASSERT_TRUE (folders.contains (twin));
    const auto menu = editor->buildSkinMenu (folders);

    int index = 0;
    bool sawSeparator = false;
    bool sawOpenFolder = false;

    for (juce::PopupMenu::MenuItemIterator items (menu); items.next();)
    {
        const auto& item = items.getItem();

        if (index < folders.size())
        {
            const auto& folder = folders.getReference (index);
            const auto isCurrent = folder == plain;
            EXPECT_EQ (item.itemID, index + 1);
            EXPECT_EQ (item.text, folder.getFileName());
            EXPECT_TRUE (item.isEnabled);

            if (folder == withPreview)
            {
                auto* row = dynamic_cast<SkinPreviewMenuItem*> (item.customComponent.get());
                ASSERT_NE (row, nullptr);
                int width = 0, height = 0;
                row->getIdealSize (width, height);
                EXPECT_EQ (width, 320);
                EXPECT_EQ (height, 88);
                EXPECT_EQ (row->skinName, "vxtest-preview");
                EXPECT_EQ (row->preview.getWidth(), 224);
                EXPECT_FALSE (row->isCurrentSkin);
            }
            else if (folder == badPreview || folder == plain || folder == twin)
            {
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
    EXPECT_EQ (index, folders.size() + 2);
}

TEST_F (SkinEditorTest, SkinMenuWithoutSkinsHoldsOnlyOpenSkinsFolder)
{
    const auto menu = editor->buildSkinMenu ({});
    juce::PopupMenu::MenuItemIterator items (menu);

    ASSERT_TRUE (items.next());
    EXPECT_EQ (items.getItem().itemID, 1000);
    EXPECT_FALSE (items.next());
}

TEST_F (SkinEditorTest, ChoosingASkinAppliesAndRemembersIt)
{
    const auto ward = makeFullSkin (places.userSkins().getChildFile ("vxtest-ward"), 20, 20);
    const auto night = makeFullSkin (places.userSkins().getChildFile ("vxtest-night"), 30, 20);
    const juce::Array<juce::File> folders { ward, night };

    editor->onSkinMenuResult (2, folders);
    EXPECT_EQ (editor->skinFolder, night);
    EXPECT_EQ (selectionFile().loadFileAsString(), "vxtest-night\r\n");

    // A folder that vanished while the menu was open: nothing applied, the name still written.
    ward.deleteRecursively();
    editor->onSkinMenuResult (1, folders);
    EXPECT_EQ (editor->skinFolder, night);
    EXPECT_EQ (selectionFile().loadFileAsString(), "vxtest-ward\r\n");

    for (const auto result : { 0, -1, 3, 999 })
    {
        editor->onSkinMenuResult (result, folders);
        EXPECT_EQ (editor->skinFolder, night) << result;
        EXPECT_EQ (selectionFile().loadFileAsString(), "vxtest-ward\r\n") << result;
    }

    EXPECT_TRUE (revealed.isEmpty());
}

TEST_F (SkinEditorTest, ChoosingTheLaterTwinIsUndoneByTheNextTick)
{
    const auto first = makeFullSkin (places.userSkins().getChildFile ("vxtest-twin"), 20, 20);
    const auto second = makeFullSkin (places.workingDirectorySkins().getChildFile ("vxtest-twin"), 30, 20);
    const auto ward = makeFullSkin (places.userSkins().getChildFile ("vxtest-ward"), 20, 20);
    editor->loadSkin (ward);
    editor->lastSeenActiveSkin = "vxtest-ward";

    editor->onSkinMenuResult (2, { first, second });
    EXPECT_EQ (editor->skinFolder, second);

    editor->timerCallback();
    EXPECT_EQ (editor->skinFolder, first) << "only the name is remembered";
}

TEST_F (SkinEditorTest, OpenSkinsFolderCreatesAndRevealsWithoutSelection)
{
    const auto ward = makeFullSkin (places.workingDirectorySkins().getChildFile ("vxtest-ward"), 20, 20);
    editor->loadSkin (ward);

    editor->onSkinMenuResult (1000, { ward });

    EXPECT_TRUE (places.userSkins().isDirectory());
    EXPECT_EQ (revealed, juce::Array<juce::File> { places.userSkins() });
    EXPECT_FALSE (selectionFile().exists());
    EXPECT_EQ (editor->skinFolder, ward);
}
