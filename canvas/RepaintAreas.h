#pragma once

#include "canvas/DamageMark.h"
#include "canvas/DesignSpace.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

namespace vexmora
{
/** Everything the editor's picture depends on apart from its skin and its size. */
struct EditorView
{
    ToolKind tool = ToolKind::none;
    bool pointerInside = false;
    juce::Point<float> pointer;
    int hoverZone = -1;
    bool helpVisible = false;
    bool optionsOpen = false;
    bool patientPanelOpen = false;
    bool showPercentage = true;
    juce::String presetName;
    /** Each zone's deterioration as the hover box and the patient file write it. */
    std::array<juce::String, 6> zoneTexts;
    /** The damaged brain is drawn anew at the next paint. */
    bool brainChanged = false;
};

/** Where the editor draws the picture of the tool held under the pointer (editor pixels); empty
    without a tool. */
juce::Rectangle<int> toolPictureBox (ToolKind tool, juce::Point<float> editorPointer, const DesignSpace& space);

bool showsHoverBox (const EditorView& view);

/** Where the editor draws the hover box whose corner lies at `designOrigin`, in editor pixels. */
juce::Rectangle<float> hoverBoxIn (const DesignSpace& space, juce::Point<float> designOrigin);

/** The parts of a picture that are not fully transparent, in its own pixels: only they change the
    screen where the picture moves. */
struct PictureOutline
{
    juce::Rectangle<int> bounds;
    std::vector<juce::Rectangle<int>> visible;
};

PictureOutline outlineOf (const juce::Image& picture);

/** The outlines of the pictures that follow the pointer. */
struct ToolOutlines
{
    PictureOutline hammer, scalpel;
};

/** The editor areas (editor pixels) whose picture can differ between the view on screen and the next
    one: the old and new places of the tool under the pointer (where its picture shows) and of the
    hover box, the brain, the patient file's figures, or the whole editor when anything else changed. */
juce::RectangleList<int> areasThatChange (const EditorView& shown, const EditorView& next, const ToolOutlines& tools,
                                          int editorWidth, int editorHeight);
} // namespace vexmora
