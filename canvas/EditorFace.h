#pragma once

#include "input/ExactCompare.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

namespace vexmora
{
/** Where a picture is not fully transparent: bands of `bandHeight` rows, each cut to the columns from
    its first to its last pixel that is not, in the picture's own pixels. Tools and icons are mostly
    transparent around a diagonal or round shape. A picture without alpha is one band. */
std::vector<juce::Rectangle<int>> visibleBands (const juce::Image& picture, int bandHeight);

/** A picture resampled once into the screen pixels it covers inside a box, so that a repaint copies
    it instead of resampling it again. */
struct ScaledPicture
{
    struct Piece
    {
        juce::Image pixels;
        /** Where `pixels` start, in screen pixels from the box's top left corner. */
        juce::Point<int> offset;
    };

    /** The whole resampled picture, and where it starts in screen pixels from the box's corner. */
    juce::Image pixels;
    juce::Point<int> offset;
    /** Parts of `pixels` that together hold every pixel that is not fully transparent; blending such
        a pixel leaves the screen as it was, so the rest is not drawn. */
    std::vector<Piece> pieces;
};

/** What `drawImageWithin` puts into a box of this size at a display scale, as screen pixels relative
    to the box, cut to `visibleArea` (in the box's own units, relative to the box). */
ScaledPicture scalePictureIntoBox (const juce::Image& picture, juce::Rectangle<int> box,
                                   juce::RectanglePlacement placement, float displayScale,
                                   juce::Rectangle<int> visibleArea);

/** Makes `scaled` what scalePictureIntoBox gives for `picture`, where it was made with the same
    arguments from a picture of the same size that differs only in `changedRows`: only the screen
    rows those can reach are resampled again, each whole, so their pixels come out the same. */
void rescaleRows (ScaledPicture& scaled, const juce::Image& picture, juce::Range<int> changedRows, juce::Rectangle<int> box,
                  juce::RectanglePlacement placement, float displayScale, juce::Rectangle<int> visibleArea);

/** The rows in which two pictures of one size and format differ; empty where none does. */
juce::Range<int> rowsThatDiffer (const juce::Image& before, const juce::Image& after);

/** Draws a picture scaled for `displayScale` at its box. Where the context's own scale is that display
    scale, this copies pixels. */
void drawScaledPicture (juce::Graphics& g, const ScaledPicture& picture, juce::Point<int> boxOrigin, float displayScale);

/** The skin pictures the editor places, one slot for each place (a picture drawn at two places, or two
    pictures at one place, have a slot each). */
enum class FacePicture
{
    hammer, scalpel, settings, help, noHelp, savePreset, patientTab, hammerActive,
    scalpelActive, patientFileBackground, patientFileCross, optionsCross, tickbox, tickboxOn, count
};

/** The editor's pictures at one editor size and display scale: each resampled on its first paint and
    copied on every paint after it, until its place gets another picture (a new skin, a new damaged
    brain) or a box of another size. */
class EditorFace
{
public:
    struct Key
    {
        int width = 0, height = 0;
        float displayScale = 0.0f;

        bool operator== (const Key& other) const
        {
            return width == other.width && height == other.height && exactlyEqual (displayScale, other.displayScale);
        }
        bool operator!= (const Key& other) const { return ! operator== (other); }
    };

    /** Forgets every picture made for another editor size or display scale. */
    void prepareFor (Key newKey);

    /** The wall behind everything: the fill, then the background and the patient pictures in their
        boxes, composed once into one picture of the editor's size. */
    void drawWall (juce::Graphics& g, juce::Colour fill, const juce::Image& background, juce::Rectangle<int> backgroundBox,
                   const juce::Image& patient, juce::Rectangle<int> patientBox);

    void draw (juce::Graphics& g, FacePicture slot, const juce::Image& picture, juce::Rectangle<int> box,
               juce::RectanglePlacement placement = juce::RectanglePlacement::centred);

    /** The damaged brain, stretched into its box. */
    void drawBrain (juce::Graphics& g, const juce::Image& damagedBrain, juce::Rectangle<int> box);

    const Key& key() const { return currentKey; }

    /** For tests that show a stale face is caught: takes a key without forgetting any picture. */
    void relabel (Key newKey) { currentKey = newKey; }

private:
    struct Slot
    {
        juce::Image source;
        ScaledPicture picture;
    };

    struct BrainSlot
    {
        juce::Image source;
        juce::Rectangle<int> box;
        ScaledPicture picture;
    };

    struct Wall
    {
        juce::Colour fill;
        juce::Image background, patient;
        ScaledPicture picture;

        bool isMadeOf (juce::Colour, const juce::Image& background, const juce::Image& patient) const;
    };

    Key currentKey;
    Wall wall;
    std::array<Slot, (size_t) FacePicture::count> pictures;
    BrainSlot brain;
};
} // namespace vexmora
