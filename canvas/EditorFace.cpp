#include "canvas/EditorFace.h"

namespace vexmora
{
ScaledPicture scalePictureIntoBox (const juce::Image& picture, juce::Rectangle<int> box,
                                   juce::RectanglePlacement placement, float displayScale,
                                   juce::Rectangle<int> visibleArea)
{
    if (picture.isNull() || box.isEmpty())
        return {};

    // The transform drawImageWithin would use, for a box at the origin, on screen pixels.
    const auto toScreen = placement.getTransformToFit (picture.getBounds().toFloat(), box.withZeroOrigin().toFloat())
                              .scaled (displayScale);
    const auto visible = (visibleArea.toFloat() * displayScale).getSmallestIntegerContainer();
    const auto covered = picture.getBounds().toFloat().transformedBy (toScreen).getSmallestIntegerContainer()
                             .getIntersection (visible);
    if (covered.isEmpty())
        return {};

    juce::Image pixels (juce::Image::ARGB, covered.getWidth(), covered.getHeight(), true);
    {
        juce::Graphics g (pixels);
        g.drawImageTransformed (picture, toScreen.translated ((float) -covered.getX(), (float) -covered.getY()));
    }
    return { pixels, covered.getPosition() };
}

void drawScaledPicture (juce::Graphics& g, const ScaledPicture& picture, juce::Point<int> boxOrigin, float displayScale)
{
    if (picture.pixels.isNull())
        return;

    const juce::Graphics::ScopedSaveState saved (g);
    g.setOpacity (1.0f);

    if (! exactlyEqual (displayScale, 1.0f))
        g.addTransform (juce::AffineTransform::scale (1.0f / displayScale));

    g.drawImageAt (picture.pixels, juce::roundToInt ((float) boxOrigin.x * displayScale) + picture.offset.x,
                   juce::roundToInt ((float) boxOrigin.y * displayScale) + picture.offset.y);
}

void EditorFace::prepareFor (Key newKey)
{
    if (newKey == currentKey)
        return;

    currentKey = newKey;
    wall = {};
    pictures = {};
    brain = {};
}

bool EditorFace::Wall::isMadeOf (juce::Colour newFill, const juce::Image& newBackground, const juce::Image& newPatient) const
{
    return picture.pixels.isValid() && fill == newFill && background == newBackground && patient == newPatient;
}

void EditorFace::drawWall (juce::Graphics& g, juce::Colour fill, const juce::Image& background, juce::Rectangle<int> backgroundBox,
                           const juce::Image& patient, juce::Rectangle<int> patientBox)
{
    if (! wall.isMadeOf (fill, background, patient))
    {
        const auto scale = currentKey.displayScale;
        const juce::Rectangle<int> editor (currentKey.width, currentKey.height);
        const auto size = (editor.toFloat() * scale).getSmallestIntegerContainer();
        juce::Image pixels (juce::Image::ARGB, juce::jmax (1, size.getWidth()), juce::jmax (1, size.getHeight()), true);
        {
            juce::Graphics layer (pixels);
            layer.addTransform (juce::AffineTransform::scale (scale));
            layer.fillAll (fill);
            drawScaledPicture (layer, scalePictureIntoBox (background, backgroundBox, juce::RectanglePlacement::centred, scale,
                                                           editor - backgroundBox.getPosition()),
                               backgroundBox.getPosition(), scale);
            drawScaledPicture (layer, scalePictureIntoBox (patient, patientBox, juce::RectanglePlacement::centred, scale,
                                                           patientBox.withZeroOrigin()),
                               patientBox.getPosition(), scale);
        }
        wall = { fill, background, patient, { pixels, {} } };
    }

    drawScaledPicture (g, wall.picture, {}, currentKey.displayScale);
}

void EditorFace::draw (juce::Graphics& g, FacePicture slot, const juce::Image& picture, juce::Rectangle<int> box,
                       juce::RectanglePlacement placement)
{
    auto& made = pictures[(size_t) slot];
    if (picture.isNull())
        return;

    // The key fixes every box's size, so only a new picture makes this one anew.
    if (picture != made.source)
        made = { picture, scalePictureIntoBox (picture, box, placement, currentKey.displayScale, box.withZeroOrigin()) };

    drawScaledPicture (g, made.picture, box.getPosition(), currentKey.displayScale);
}

void EditorFace::drawBrain (juce::Graphics& g, const juce::Image& damagedBrain, juce::Rectangle<int> box)
{
    if (damagedBrain.isNull())
        return;

    // The brain is also drawn outside paint, into boxes of other sizes.
    if (damagedBrain != brain.source || box.withZeroOrigin() != brain.box.withZeroOrigin())
        brain = { damagedBrain, box,
                  scalePictureIntoBox (damagedBrain, box, juce::RectanglePlacement::stretchToFit, currentKey.displayScale,
                                       box.withZeroOrigin()) };

    drawScaledPicture (g, brain.picture, box.getPosition(), currentKey.displayScale);
}
} // namespace vexmora
