#pragma once

#include <juce_graphics/juce_graphics.h>

/** A box in design units. */
struct DesignBox
{
    float x, y, width, height;
};

/** The 1536 x 864 design canvas fitted, centred, into an editor of a given pixel size. */
struct DesignSpace
{
    static constexpr float width = 1536.0f;
    static constexpr float height = 864.0f;

    float scale = 1.0f;
    int offsetX = 0;
    int offsetY = 0;

    static DesignSpace forEditorSize (int editorWidth, int editorHeight);

    /** Editor pixel point to design units. */
    juce::Point<float> toDesign (juce::Point<float> editorPoint) const;

    /** Design point to editor pixels, in floats (x·s + offX, y·s + offY). */
    juce::Point<float> toEditor (float designX, float designY) const;
    juce::Rectangle<float> toEditor (float x, float y, float w, float h) const;
    juce::Rectangle<float> toEditor (DesignBox box) const { return toEditor (box.x, box.y, box.width, box.height); }

    /** A box whose position and size are each rounded after scaling, offsets added afterwards. */
    juce::Rectangle<int> rounded (float x, float y, float w, float h) const;
    juce::Rectangle<int> rounded (DesignBox box) const { return rounded (box.x, box.y, box.width, box.height); }

    /** A box whose position (offset included) and size are each truncated after scaling. */
    juce::Rectangle<int> truncated (float x, float y, float w, float h) const;
};
