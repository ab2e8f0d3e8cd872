/*
 * Loads each shipped skin into a real editor and holds the result against the expected values in
 * shippedSkins and the design boxes in drawnImages. The fixture builds a processor, an editor on
 * top of it and then loads the skin, and the tests read the editor's images, colours, texts and
 * zones through EditorStateProbe. A further skin is covered once it has an entry in shippedSkins.
 * The last test needs no editor and checks how the skin folders are found.
 */
#include <gtest/gtest.h>

#include "canvas/FaceLayout.h"
#include "canvas/PluginEditor.h"
#include "skins/SkinAssets.h"
#include "skins/SkinLocations.h"
#include "SkinTestSupport.h"
#include "tests/support/EditorStateProbe.h"

#include <algorithm>

namespace
{
juce::File shippedSkinsFolder()
{
    return juce::File (VEXMORA_SHIPPED_FILES_DIR).getChildFile ("skins");
}

struct ShippedSkin
{
    // Serves as folder name, as the name the editor must report and as the suffix of the test's
    // name, for which GoogleTest accepts only letters, digits and underscores.
    const char* name;
    int brainWidth, brainHeight;
    juce::uint32 background, blood, patientFileText;
    const char* patientFileTitle;
    std::array<const char*, 6> zoneNames;
};

const ShippedSkin shippedSkins[] = {
    { "default", 480, 400, 0xFFE3EAED, 0xFF9D101B, 0xFF20272B, "Patient file",
      { "Emotion Regulation", "Attention Regulation", "Spatial Perception", "Auditory Processing", "Comprehension",
        "Personality Regulation" } },
    { "night_ward", 400, 333, 0xFF111A24, 0xFFD01A2E, 0xFF1B2B3A, "Night chart",
      { "Mood Control", "Attention Span", "Sense of Space", "Hearing and Timing", "Understanding", "Character" } },
};

// GoogleTest finds this through the namespace of ShippedSkin, so it has to stay beside the struct.
// Without it, a failure would print the struct's raw bytes.
void PrintTo (const ShippedSkin& skin, std::ostream* os)
{
    *os << skin.name;
}

namespace face = vexmora::face;

/** Design box each image is drawn into; its images must keep the box's shape and be large enough
    for the largest editor (1600 wide, scale 1600 / 1536) so nothing is upscaled. */
struct DrawnImage
{
    // A function rather than an image, because the table is built before any editor exists; each
    // test calls it with its own editor. The path only labels failures.
    juce::Image& (*member) (VexmoraAudioProcessorEditor&);
    const char* path;
    DesignBox box;
};

const DrawnImage drawnImages[] = {
    { &EditorStateProbe::backgroundImage, "background.png", face::background },
    { &EditorStateProbe::patientImage, "patient.png", face::patient },
    { &EditorStateProbe::brainImage, "brain.png", face::brain },
    { &EditorStateProbe::patientFileBackgroundImage, "patient_file_bg.png", face::patientPanel },
    { &EditorStateProbe::settingsIcon, "icons/settings.png", face::settingsIcon },
    { &EditorStateProbe::helpIcon, "icons/help.png", face::helpIcon },
    { &EditorStateProbe::noHelpIcon, "icons/no_help.png", face::helpIcon },
    { &EditorStateProbe::hammerImage, "tools/hammer.png", face::hammer },
    { &EditorStateProbe::hammerActiveImage, "tools/hammer_active.png", face::hammerInHand },
    { &EditorStateProbe::scalpelImage, "tools/scalpel.png", face::scalpel },
    { &EditorStateProbe::scalpelActiveImage, "tools/scalpel_active.png", face::scalpelInHand },
    { &EditorStateProbe::savePresetImage, "buttons/save_preset.png", face::saveButton },
    { &EditorStateProbe::openPatientFileImage, "buttons/open_patient_file.png", face::patientTab },
    { &EditorStateProbe::tickboxImage, "buttons/tickbox.png", face::percentageTickbox },
    { &EditorStateProbe::tickboxOnImage, "buttons/tickbox_on.png", face::percentageTickbox },
    { &EditorStateProbe::crossImage, "buttons/cross.png", face::optionsCross },
};

constexpr float largestScale = 1600.0f / 1536.0f;

class ShippedSkinsTest : public ::testing::TestWithParam<ShippedSkin>
{
protected:
    void SetUp() override
    {
        processor = std::make_unique<VexmoraAudioProcessor>();
        editor = std::make_unique<VexmoraAudioProcessorEditor> (*processor);
        folder = shippedSkinsFolder().getChildFile (GetParam().name);
        EditorStateProbe::loadSkin (*editor, folder);
    }

    // Members are destroyed in reverse order, so the editor goes before the processor it was built
    // on, and both go before the temporary home. Reordering these lines would break that.
    skintest::ScopedTemporaryHome temporary;
    std::unique_ptr<VexmoraAudioProcessor> processor;
    std::unique_ptr<VexmoraAudioProcessorEditor> editor;
    juce::File folder;
};

// Takes a point in design units and scales it to the image, so the checks hold for any resolution:
// 24 of 347 in an image 694 wide is column 48. A point on the far edge lands one past the last
// pixel and is clamped back. The image must be valid, as an empty one has no pixel to clamp to.
int alphaAt (const juce::Image& image, float designX, float designY, float boxWidth, float boxHeight)
{
    const auto x = juce::roundToInt (designX / boxWidth * (float) image.getWidth());
    const auto y = juce::roundToInt (designY / boxHeight * (float) image.getHeight());
    return image.getPixelAt (juce::jlimit (0, image.getWidth() - 1, x), juce::jlimit (0, image.getHeight() - 1, y))
        .getAlpha();
}
} // namespace

TEST_P (ShippedSkinsTest, EveryImageDecodesWithTheShapeAndSizeOfItsBox)
{
    ASSERT_TRUE (vexmora::isSkinFolder (folder));
    EXPECT_EQ (EditorStateProbe::skinName (*editor), juce::String (GetParam().name));

    for (const auto& drawn : drawnImages)
    {
        SCOPED_TRACE (drawn.path);
        const auto& image = drawn.member (*editor);
        ASSERT_TRUE (image.isValid());

        // Dividing one aspect by the other makes the 1 % tolerance relative, equal for wide and
        // tall boxes. With the shape fixed, checking the width below is enough. A box 240 wide is
        // drawn at up to 250, so 249 passes, the one pixel allowing for rounding.
        const auto imageAspect = (float) image.getWidth() / (float) image.getHeight();
        EXPECT_NEAR (imageAspect / (drawn.box.width / drawn.box.height), 1.0f, 0.01f);

        // The brain is exempt from the size rule; its exact size is checked against shippedSkins
        // in BrainHasHardAlphaAndSixSubstantialZones.
        if (drawn.member != &EditorStateProbe::brainImage)
        {
            EXPECT_GE (image.getWidth(), juce::roundToInt (drawn.box.width * largestScale) - 1);
        }
    }

    const auto preview = vexmora::loadSkinImage (folder, "preview.png");
    ASSERT_TRUE (preview.isValid());
    EXPECT_GE (preview.getWidth(), 112);
    EXPECT_GE (preview.getHeight(), 63);
}

TEST_P (ShippedSkinsTest, SkinIniGivesTheIntendedColoursAndTexts)
{
    const auto& skin = GetParam();
    EXPECT_EQ (EditorStateProbe::backgroundColour (*editor).getARGB(), skin.background);
    EXPECT_EQ (EditorStateProbe::bloodColour (*editor).getARGB(), skin.blood);
    EXPECT_EQ (EditorStateProbe::patientFileTextColour (*editor).getARGB(), skin.patientFileText);
    EXPECT_EQ (EditorStateProbe::patientFileTitle (*editor), juce::String (skin.patientFileTitle));

    // The names are read as UTF-8 explicitly, because a juce::String made from a plain char
    // pointer expects ASCII.
    for (size_t zone = 0; zone < 6; ++zone)
        EXPECT_EQ (EditorStateProbe::zoneNames (*editor)[zone], juce::String (juce::CharPointer_UTF8 (skin.zoneNames[zone]))) << zone;
}

TEST_P (ShippedSkinsTest, BrainHasHardAlphaAndSixSubstantialZones)
{
    const auto& brain = EditorStateProbe::brainImage (*editor);
    ASSERT_EQ (brain.getWidth(), GetParam().brainWidth);
    ASSERT_EQ (brain.getHeight(), GetParam().brainHeight);

    size_t opaque = 0;
    for (int y = 0; y < brain.getHeight(); ++y)
        for (int x = 0; x < brain.getWidth(); ++x)
        {
            const auto alpha = brain.getPixelAt (x, y).getAlpha();
            ASSERT_TRUE (alpha == 0 || alpha == 255) << "partial alpha at " << x << ", " << y;
            opaque += alpha == 255 ? 1 : 0;
        }

    // The smallest count starts at the number of opaque pixels, which no zone should exceed. As
    // long as zones do not overlap, a total equal to that number means no opaque pixel is without
    // a zone.
    size_t largest = 0, smallest = opaque, total = 0;
    for (const auto& pixels : EditorStateProbe::zonePixels (*editor))
    {
        largest = std::max (largest, pixels.size());
        smallest = std::min (smallest, pixels.size());
        total += pixels.size();
    }

    EXPECT_EQ (total, opaque);
    // Needed besides the ratio below, which would hold if all zones were empty. With a largest
    // zone of 30000 pixels, the smallest must have 3000. In a 480 x 400 image, more than 96000
    // pixels must be opaque.
    EXPECT_GT (smallest, 0u);
    EXPECT_GE (smallest * 10, largest);
    // The brain fills most of its box, so a hammer blow is a real but partial bite of a zone.
    EXPECT_GT (opaque, (size_t) (brain.getWidth() * brain.getHeight()) / 2);
}

TEST_P (ShippedSkinsTest, ActiveToolsMeetThePointerWhereTheyStrike)
{
    const auto& hammer = EditorStateProbe::hammerActiveImage (*editor);
    const auto& scalpel = EditorStateProbe::scalpelActiveImage (*editor);
    ASSERT_TRUE (hammer.isValid() && scalpel.isValid());

    // The mallet's face is centred 22 right of and 50 below the box's corner, with nothing further left.
    EXPECT_EQ (alphaAt (hammer, 24.0f, 50.0f, 347, 475), 255);
    EXPECT_EQ (alphaAt (hammer, 12.0f, 50.0f, 347, 475), 0);
    EXPECT_EQ (alphaAt (hammer, 24.0f, 2.0f, 347, 475), 0);

    // The blade's tip is in the bottom-left corner: blade just above-right of it, air around it.
    EXPECT_GT (alphaAt (scalpel, 6.0f, 381.0f, 400, 387), 128);
    EXPECT_EQ (alphaAt (scalpel, 40.0f, 387.0f, 400, 387), 0);
    EXPECT_EQ (alphaAt (scalpel, 0.0f, 340.0f, 400, 387), 0);
}

INSTANTIATE_TEST_SUITE_P (Shipped, ShippedSkinsTest, ::testing::ValuesIn (shippedSkins),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (ShippedDefaultSkin, IsTheDefaultCandidateAboveAModuleFolder)
{
    const auto repository = juce::File (VEXMORA_SHIPPED_FILES_DIR).getParentDirectory();
    vexmora::SkinPlaces places;
    places.moduleFile = repository.getChildFile ("targets/Vexmora");
    // Only an unused name, with no folder made there, so the default skin must be found by way of
    // the module's path.
    places.workingDirectory = juce::File::createTempFile ("vexmora-no-skins");

    EXPECT_EQ (vexmora::findDefaultSkinFolder (places), shippedSkinsFolder().getChildFile ("default"));
    // The folder's name is in lower case, so the lookup has to ignore case even where the file
    // system does not.
    EXPECT_TRUE (vexmora::findSkinFolderByName ("NIGHT_WARD", places).isDirectory());
}
