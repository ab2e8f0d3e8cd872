/*
 * Resamples pictures to screen pixels once and copies the result on later paints.
 * scalePictureIntoBox turns a picture into an image in screen pixels plus the pieces of it worth
 * drawing, and drawScaledPicture puts those pieces on screen. EditorFace holds such results for
 * the wall, the slots and the brain, and makes one anew when its source is a different image. Only
 * the brain's box size is compared, so prepareFor must run with the new key before drawing
 * whenever the editor size or display scale changes.
 */
#include "canvas/EditorFace.h"

#include <cstring>

namespace vexmora
{
// bandHeight must be above 0 or the loop would not advance. A picture of 40 rows with height 16
// gives bands of rows 0 to 15, 16 to 31 and 32 to 39.
std::vector<juce::Rectangle<int>> visibleBands (const juce::Image& picture, int bandHeight)
{
    if (picture.isNull())
        return {};
    if (picture.getFormat() != juce::Image::ARGB)
        return { picture.getBounds() };

    std::vector<juce::Rectangle<int>> bands;
    const juce::Image::BitmapData data (picture, juce::Image::BitmapData::readOnly);

    for (int top = 0; top < data.height; top += bandHeight)
    {
        const auto bottom = juce::jmin (top + bandHeight, data.height);
        // Starting from an empty span, each row can only widen it, and the scans cover just the
        // columns that could still do so; a band without visible pixels keeps left >= right and is
        // dropped.
        auto left = data.width, right = 0;

        for (int y = top; y < bottom; ++y)
        {
            const auto* row = reinterpret_cast<const juce::uint32*> (data.getLinePointer (y));
            for (int x = 0; x < left; ++x)
                if (row[x] != 0)
                    left = x;
            for (int x = data.width - 1; x >= right; --x)
                if (row[x] != 0)
                    right = x + 1;
        }

        if (left < right)
            bands.emplace_back (left, top, right - left, bottom - top);
    }

    return bands;
}

namespace
{
/** Blending a fully transparent pixel leaves the screen as it was, so only the visible bands are kept. */
std::vector<ScaledPicture::Piece> visiblePieces (const juce::Image& pixels, juce::Point<int> offset)
{
    std::vector<ScaledPicture::Piece> pieces;
    // Clipped images share the pixels of the whole picture, so pieces cost no copy, but the bands
    // have to be found again when the pixels change.
    for (const auto& band : visibleBands (pixels, 16))
        pieces.push_back ({ pixels.getClippedImage (band), offset + band.getPosition() });
    return pieces;
}

/** How drawImageWithin would place a picture in a box at the origin, on screen pixels, and the
    screen pixels it covers there within the visible area. */
struct Resampling
{
    juce::AffineTransform toScreen;
    juce::Rectangle<int> covered;
};

Resampling resamplingOf (const juce::Image& picture, juce::Rectangle<int> box, juce::RectanglePlacement placement,
                         float displayScale, juce::Rectangle<int> visibleArea)
{
    // The box is taken at the origin, so the result does not depend on where it sits: a 100 x 100
    // picture in a 50 x 50 box at display scale 2 covers 100 x 100 screen pixels.
    const auto toScreen = placement.getTransformToFit (picture.getBounds().toFloat(), box.withZeroOrigin().toFloat())
                              .scaled (displayScale);
    const auto visible = (visibleArea.toFloat() * displayScale).getSmallestIntegerContainer();
    return { toScreen, picture.getBounds().toFloat().transformedBy (toScreen).getSmallestIntegerContainer().getIntersection (visible) };
}

void resampleInto (juce::Image& pixels, juce::Rectangle<int> area, const juce::Image& picture, const Resampling& resampling)
{
    juce::Graphics g (pixels);
    // The clip limits which pixels are touched while the transform stays that of the whole
    // picture, so a partial redraw uses the same sample positions.
    g.reduceClipRegion (area);
    g.drawImageTransformed (picture, resampling.toScreen.translated ((float) -resampling.covered.getX(),
                                                                     (float) -resampling.covered.getY()));
}
} // namespace

ScaledPicture scalePictureIntoBox (const juce::Image& picture, juce::Rectangle<int> box,
                                   juce::RectanglePlacement placement, float displayScale,
                                   juce::Rectangle<int> visibleArea)
{
    if (picture.isNull() || box.isEmpty())
        return {};

    const auto resampling = resamplingOf (picture, box, placement, displayScale, visibleArea);
    if (resampling.covered.isEmpty())
        return {};

    juce::Image pixels (juce::Image::ARGB, resampling.covered.getWidth(), resampling.covered.getHeight(), true);
    resampleInto (pixels, pixels.getBounds(), picture, resampling);
    return { pixels, resampling.covered.getPosition(), visiblePieces (pixels, resampling.covered.getPosition()) };
}

void rescaleRows (ScaledPicture& scaled, const juce::Image& picture, juce::Range<int> changedRows, juce::Rectangle<int> box,
                  juce::RectanglePlacement placement, float displayScale, juce::Rectangle<int> visibleArea)
{
    if (changedRows.isEmpty() || scaled.pixels.isNull())
        return;

    // A resampled pixel blends the picture rows on either side of where it falls.
    const auto resampling = resamplingOf (picture, box, placement, displayScale, visibleArea);
    // Widened by two picture rows on each side, then by one screen row: changed rows 10 and 11
    // become 8 to 13, which at scale 0.5 reach screen rows 4 to 6, so 3 to 7 are redrawn.
    const auto reached = juce::Rectangle<float> (0.0f, (float) changedRows.getStart() - 2.0f, (float) picture.getWidth(),
                                                 (float) changedRows.getLength() + 4.0f)
                             .transformedBy (resampling.toScreen)
                             .getSmallestIntegerContainer();
    const auto rows = scaled.pixels.getBounds().getIntersection (
        { 0, reached.getY() - resampling.covered.getY() - 1, scaled.pixels.getWidth(), reached.getHeight() + 2 });

    // Drawing blends, so old pixels left here would show through the translucent parts of the new
    // ones.
    scaled.pixels.clear (rows);
    resampleInto (scaled.pixels, rows, picture, resampling);
    scaled.pieces = visiblePieces (scaled.pixels, scaled.offset);
}

juce::Range<int> rowsThatDiffer (const juce::Image& before, const juce::Image& after)
{
    const juce::Image::BitmapData was (before, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData is (after, juce::Image::BitmapData::readOnly);
    // Bytes past the last pixel of a line are padding and may differ between equal pictures.
    const auto rowBytes = (size_t) (is.width * is.pixelStride);
    int first = -1, last = -1;

    for (int y = 0; y < is.height; ++y)
    {
        if (std::memcmp (was.getLinePointer (y), is.getLinePointer (y), rowBytes) != 0)
        {
            first = first < 0 ? y : first;
            last = y;
        }
    }

    // The range spans everything between the first and last difference: if rows 3 and 7 differ, it
    // holds 3 to 7, equal rows in between included.
    return first < 0 ? juce::Range<int>() : juce::Range<int> (first, last + 1);
}

void drawScaledPicture (juce::Graphics& g, const ScaledPicture& picture, juce::Point<int> boxOrigin, float displayScale)
{
    if (picture.pieces.empty())
        return;

    const juce::Graphics::ScopedSaveState saved (g);
    g.setOpacity (1.0f);

    // Cancels the context's display scale so that one image pixel meets one screen pixel.
    if (! exactlyEqual (displayScale, 1.0f))
        g.addTransform (juce::AffineTransform::scale (1.0f / displayScale));

    // Rounded to whole screen pixels so the copy needs no resampling: a box at 5 and scale 1.25
    // starts at 6, not 6.25.
    const juce::Point<int> origin (juce::roundToInt ((float) boxOrigin.x * displayScale),
                                   juce::roundToInt ((float) boxOrigin.y * displayScale));

    for (const auto& piece : picture.pieces)
    {
        const auto at = origin + piece.offset;
        if (g.clipRegionIntersects (piece.pixels.getBounds() + at))
            g.drawImageAt (piece.pixels, at.x, at.y);
    }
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

// Comparing images compares the shared pixel object, not its contents, so a picture edited in
// place would not be noticed. The validity check covers a wall not made yet, whose null pictures
// could match null arguments.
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
            // The visible area is the editor seen from the box: with the box at (100, 0) it starts
            // at x -100.
            drawScaledPicture (layer, scalePictureIntoBox (background, backgroundBox, juce::RectanglePlacement::centred, scale,
                                                           editor - backgroundBox.getPosition()),
                               backgroundBox.getPosition(), scale);
            drawScaledPicture (layer, scalePictureIntoBox (patient, patientBox, juce::RectanglePlacement::centred, scale,
                                                           patientBox.withZeroOrigin()),
                               patientBox.getPosition(), scale);
        }
        // Opaque, the wall is copied onto the screen instead of blended, which gives the same pixels.
        if (fill.isOpaque())
            pixels = pixels.convertedToFormat (juce::Image::RGB);

        wall = { fill, background, patient, { pixels, {}, visiblePieces (pixels, {}) } };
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

    const auto placement = juce::RectanglePlacement::stretchToFit;
    const auto scale = currentKey.displayScale;

    // The brain is also drawn outside paint, into boxes of other sizes. A stroke changes only some
    // of its rows, and only the screen rows they reach are resampled again.
    if (box.withZeroOrigin() != brain.box.withZeroOrigin() || ! brain.source.isValid()
        || damagedBrain.getBounds() != brain.source.getBounds() || damagedBrain.getFormat() != brain.source.getFormat())
    {
        // Also taken on the first paint and when size or format changes, which rowsThatDiffer
        // cannot compare. Only the box's size counts, so a moved box keeps its picture.
        brain = { damagedBrain, box, scalePictureIntoBox (damagedBrain, box, placement, scale, box.withZeroOrigin()) };
    }
    else if (damagedBrain != brain.source)
    {
        // Needs the old source, which is therefore replaced afterwards. An edited brain must
        // arrive as a new image: the same object changed in place compares equal and is not
        // resampled.
        rescaleRows (brain.picture, damagedBrain, rowsThatDiffer (brain.source, damagedBrain), box, placement, scale,
                     box.withZeroOrigin());
        brain.source = damagedBrain;
    }

    drawScaledPicture (g, brain.picture, box.getPosition(), scale);
}
} // namespace vexmora
