/*
 * Holds the scaled pictures an editor paints from to what painting straight from the skin files
 * would give. One parameterised suite runs at several editor sizes and display scales: it paints
 * each sample picture both ways onto equal grey images and compares them, then checks that
 * resampling just the changed rows of a picture equals resampling all of it. A separate test
 * checks that the bands cut out of a picture lose no visible pixel. Boxes start in design units,
 * are rounded to logical pixels, and become physical pixels through the display scale.
 */
#include "canvas/DesignSpace.h"
#include "canvas/EditorFace.h"
#include "skins/SkinAssets.h"
#include "EditorSizes.h"
#include "ImageDifference.h"

#include <gtest/gtest.h>

namespace
{
const juce::File defaultSkin (juce::String (VEXMORA_SHIPPED_FILES_DIR) + "/skins/default");
const juce::Colour wallGrey { 0xFF7F868C };

struct Placing
{
    const char* picture;
    juce::Rectangle<float> designBox;
    juce::RectanglePlacement placement;
};

// Boxes are in design units. The background is 1153 high where a 16:9 editor shows 1536 x 864, so
// its lower part falls outside the window, and the hammer starts at a fractional position. A
// centred picture keeps its proportions inside its box, while stretchToFit fills the box.
const Placing placings[] {
    { "background.png", { 0, 0, 1536, 1153 }, juce::RectanglePlacement::centred },
    { "patient.png", { 535, 320, 530, 544 }, juce::RectanglePlacement::centred },
    { "brain.png", { 585, 330, 400, 333 }, juce::RectanglePlacement::stretchToFit },
    { "tools/hammer_active.png", { 751.3f, 402.7f, 347, 475 }, juce::RectanglePlacement::centred },
    { "icons/help.png", { 105, 0, 73, 87 }, juce::RectanglePlacement::centred },
    { "patient_file_bg.png", { 1206, 68, 330, 764 }, juce::RectanglePlacement::stretchToFit },
};

class ScaledPictures : public ::testing::TestWithParam<EditorSize>
{
};

// Resampling once and copying must look like resampling on every paint, at every size and scale.
TEST_P (ScaledPictures, LookLikeTheWindowsOwnResamplingWithinOneStepPerChannel)
{
    const auto size = GetParam();
    const auto space = DesignSpace::forEditorSize (size.width, size.height);
    // The images hold physical pixels: an editor of 640 x 360 at scale 2 needs 1280 x 720.
    const auto physicalWidth = juce::roundToInt ((float) size.width * size.displayScale);
    const auto physicalHeight = juce::roundToInt ((float) size.height * size.displayScale);

    for (const auto& placing : placings)
    {
        SCOPED_TRACE (placing.picture);
        const auto picture = vexmora::loadSkinImage (defaultSkin, placing.picture);
        ASSERT_TRUE (picture.isValid());
        const auto box = space.rounded (placing.designBox.getX(), placing.designBox.getY(), placing.designBox.getWidth(),
                                        placing.designBox.getHeight());

        juce::Image direct (juce::Image::ARGB, physicalWidth, physicalHeight, true);
        juce::Image copied (juce::Image::ARGB, physicalWidth, physicalHeight, true);
        // Both images start from the same opaque colour, so half-transparent edges are compared as
        // they look after blending.
        direct.clear (direct.getBounds(), wallGrey);
        copied.clear (copied.getBounds(), wallGrey);
        {
            juce::Graphics g (direct);
            // Lets the drawing calls below keep using logical pixels on an image of physical ones.
            g.addTransform (juce::AffineTransform::scale (size.displayScale));
            g.drawImageWithin (picture, box.getX(), box.getY(), box.getWidth(), box.getHeight(), placing.placement);
        }
        {
            juce::Graphics g (copied);
            g.addTransform (juce::AffineTransform::scale (size.displayScale));
            // The last argument is the editor's area seen from the box's own corner: a box at (10,
            // 20) in an 800 x 450 editor gives (-10, -20, 800, 450).
            const auto scaled = vexmora::scalePictureIntoBox (picture, box, placing.placement, size.displayScale,
                                                              juce::Rectangle<int> (size.width, size.height) - box.getPosition());
            vexmora::drawScaledPicture (g, scaled, box.getPosition(), size.displayScale);
        }

        EXPECT_LE (differenceBetween (direct, copied).largestChannelStep, 1);
    }
}

// These cases run from 640 / 1536 = 0.42 to 3200 / 1536 = 2.08 physical pixels per design unit, so
// pictures are scaled by widely different amounts.
INSTANTIATE_TEST_SUITE_P (EditorSizes, ScaledPictures,
                          ::testing::Values (EditorSize { 640, 360, 1.0f }, EditorSize { 800, 450, 1.0f }, EditorSize { 1600, 900, 1.0f },
                                             EditorSize { 640, 360, 2.0f }, EditorSize { 1600, 900, 2.0f }),
                          EditorSizeName());

/** The picture a scaled picture puts onto a plain wall. */
juce::Image shownOnAWall (const vexmora::ScaledPicture& scaled, juce::Rectangle<int> box, float displayScale)
{
    // The image starts at the editor's origin, because the picture is drawn at the box's position,
    // and ends 8 logical pixels beyond the box, so that paint spilling over its right or bottom
    // edge would show. A box ending at (512, 345) at scale 2 gives 1040 x 706.
    const auto size = ((box.getBottomRight() + juce::Point<int> (8, 8)).toFloat() * displayScale).roundToInt();
    juce::Image screen (juce::Image::ARGB, size.x, size.y, true);
    screen.clear (screen.getBounds(), wallGrey);
    juce::Graphics g (screen);
    g.addTransform (juce::AffineTransform::scale (displayScale));
    vexmora::drawScaledPicture (g, scaled, box.getPosition(), displayScale);
    return screen;
}

juce::Image withRowsPainted (const juce::Image& picture, juce::Rectangle<int> area, juce::Colour colour)
{
    // A juce::Image shares its pixels when copied by value, so painting without createCopy would
    // change the caller's picture too.
    auto changed = picture.createCopy();
    juce::Graphics g (changed);
    g.setColour (colour);
    g.fillRect (area);
    return changed;
}

// A stroke changes some rows of the damaged brain; resampling only the screen rows they reach must
// give what resampling the whole brain gives, pixel for pixel, at the top, in the middle and at the
// bottom, at both display scales.
TEST_P (ScaledPictures, ResampledAgainInChangedRowsTheBrainIsWhatAWholeResamplingGives)
{
    const auto size = GetParam();
    const auto space = DesignSpace::forEditorSize (size.width, size.height);
    const auto box = space.rounded (585, 330, 400, 333);
    const auto placement = juce::RectanglePlacement::stretchToFit;
    const auto brain = vexmora::loadSkinImage (defaultSkin, "brain.png");
    ASSERT_TRUE (brain.isValid());

    // Four rows or more, so that even the smallest editor samples one of them.
    for (const auto& changedArea : { juce::Rectangle<int> (40, 0, 90, 4), { 150, 180, 60, 4 }, { 200, 370, 120, 30 },
                                     { 0, 395, 480, 5 } })
    {
        SCOPED_TRACE (changedArea.toString());
        const auto changed = withRowsPainted (brain, changedArea, juce::Colours::darkred.withAlpha (0.8f));
        // Starts as the resampled undamaged brain; rescaleRows then brings it up to date in place,
        // told by rowsThatDiffer which rows of the source changed.
        auto updated = vexmora::scalePictureIntoBox (brain, box, placement, size.displayScale, box.withZeroOrigin());
        vexmora::rescaleRows (updated, changed, vexmora::rowsThatDiffer (brain, changed), box, placement, size.displayScale,
                              box.withZeroOrigin());
        const auto whole = vexmora::scalePictureIntoBox (changed, box, placement, size.displayScale, box.withZeroOrigin());

        EXPECT_EQ (differenceBetween (updated.pixels, whole.pixels).differingPixels, 0);
        EXPECT_EQ (differenceBetween (shownOnAWall (updated, box, size.displayScale),
                                      shownOnAWall (whole, box, size.displayScale)).differingPixels, 0);
        // Shows that the stroke reaches the screen at all. Without this, the two checks above
        // would also pass if rescaleRows did nothing and the change had been lost in the
        // resampling.
        EXPECT_GT (differenceBetween (shownOnAWall (whole, box, size.displayScale),
                                      shownOnAWall (vexmora::scalePictureIntoBox (brain, box, placement, size.displayScale,
                                                                                  box.withZeroOrigin()),
                                                    box, size.displayScale)).differingPixels, 0);
    }
}

// Only fully transparent pixels are left out of a picture's pieces.
TEST (VisibleBands, HoldEveryPixelThatIsNotFullyTransparent)
{
    for (const auto* name : { "tools/hammer_active.png", "tools/scalpel_active.png", "brain.png", "icons/help.png" })
    {
        SCOPED_TRACE (name);
        const auto picture = vexmora::loadSkinImage (defaultSkin, name);
        ASSERT_TRUE (picture.isValid());
        const auto bands = vexmora::visibleBands (picture, 16);

        // Starts fully transparent, so a visible pixel that no band holds stays missing and counts
        // as a difference. Overlapping bands would blend half-transparent pixels twice and show up
        // as well.
        juce::Image covered (juce::Image::ARGB, picture.getWidth(), picture.getHeight(), true);
        {
            juce::Graphics g (covered);
            for (const auto& band : bands)
                g.drawImageAt (picture.getClippedImage (band), band.getX(), band.getY());
        }
        EXPECT_EQ (differenceBetween (covered, picture).differingPixels, 0);

        auto area = 0;
        for (const auto& band : bands)
            area += band.getWidth() * band.getHeight();
        // A single band over the whole picture would pass the check above, so the bands must also
        // leave something out.
        EXPECT_LT (area, picture.getWidth() * picture.getHeight());
    }
}
} // namespace
