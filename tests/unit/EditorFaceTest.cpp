#include "canvas/DesignSpace.h"
#include "canvas/EditorFace.h"
#include "skins/SkinAssets.h"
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

struct FaceSize
{
    int width, height;
    float displayScale;
};

const Placing placings[] {
    { "background.png", { 0, 0, 1536, 1153 }, juce::RectanglePlacement::centred },
    { "patient.png", { 535, 320, 530, 544 }, juce::RectanglePlacement::centred },
    { "brain.png", { 585, 330, 400, 333 }, juce::RectanglePlacement::stretchToFit },
    { "tools/hammer_active.png", { 751.3f, 402.7f, 347, 475 }, juce::RectanglePlacement::centred },
    { "icons/help.png", { 105, 0, 73, 87 }, juce::RectanglePlacement::centred },
    { "patient_file_bg.png", { 1206, 68, 330, 764 }, juce::RectanglePlacement::stretchToFit },
};

class ScaledPictures : public ::testing::TestWithParam<FaceSize>
{
};

// Resampling once and copying must look like resampling on every paint, at every size and scale.
TEST_P (ScaledPictures, LookLikeTheWindowsOwnResamplingWithinOneStepPerChannel)
{
    const auto size = GetParam();
    const auto space = DesignSpace::forEditorSize (size.width, size.height);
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
        direct.clear (direct.getBounds(), wallGrey);
        copied.clear (copied.getBounds(), wallGrey);
        {
            juce::Graphics g (direct);
            g.addTransform (juce::AffineTransform::scale (size.displayScale));
            g.drawImageWithin (picture, box.getX(), box.getY(), box.getWidth(), box.getHeight(), placing.placement);
        }
        {
            juce::Graphics g (copied);
            g.addTransform (juce::AffineTransform::scale (size.displayScale));
            const auto scaled = vexmora::scalePictureIntoBox (picture, box, placing.placement, size.displayScale,
                                                              juce::Rectangle<int> (size.width, size.height) - box.getPosition());
            vexmora::drawScaledPicture (g, scaled, box.getPosition(), size.displayScale);
        }

        EXPECT_LE (differenceBetween (direct, copied).largestChannelStep, 1);
    }
}

INSTANTIATE_TEST_SUITE_P (EditorSizes, ScaledPictures,
                          ::testing::Values (FaceSize { 640, 360, 1.0f }, FaceSize { 800, 450, 1.0f }, FaceSize { 1600, 900, 1.0f },
                                             FaceSize { 640, 360, 2.0f }, FaceSize { 1600, 900, 2.0f }));
} // namespace
