/*
 * Works out which editor pixels must be redrawn when one view follows another. A change of tool,
 * panel, help, percentage setting or preset name gives the whole editor at once; otherwise the old
 * and new places of the moving parts are collected, along with the brain and the patient panel
 * where their content changed. The box functions without internal linkage give the geometry for
 * drawing too, so drawing and invalidation have to keep using the same ones or stale pixels
 * remain.
 */
#include "canvas/RepaintAreas.h"

#include "canvas/DamageRender.h"
#include "canvas/DesignSpace.h"
#include "canvas/EditorFace.h"
#include "canvas/FaceLayout.h"

namespace vexmora
{
namespace
{
/** A margin of editor pixels around each drawn box, for antialiased edges and rounding. */
constexpr int margin = 2;

/** Rows of a tool picture taken together: fewer, wider areas for the window to gather and copy. */
constexpr int outlineBandHeight = 96;

juce::Rectangle<int> toolBox (const EditorView& view, const DesignSpace& space)
{
    // An empty box stands for a pointer outside, so entering and leaving count as a move from or
    // to nothing.
    return view.pointerInside ? toolPictureBox (view.tool, view.pointer, space) : juce::Rectangle<int>();
}

/** Where the tool's picture shows in its box, placed as the editor draws it. A resampled pixel also
    reaches into its neighbours, so each part grows by a picture pixel before the margin. */
juce::RectangleList<int> toolPictureAreas (juce::Rectangle<int> box, const PictureOutline& outline)
{
    juce::RectangleList<int> areas;
    if (box.isEmpty() || outline.bounds.isEmpty())
        return areas;

    // Centred placement keeps the picture's proportions: a 100 x 200 picture in a 300 x 400 box at
    // the origin is doubled and starts at x = 50.
    const auto toBox = juce::RectanglePlacement (juce::RectanglePlacement::centred)
                           .getTransformToFit (outline.bounds.toFloat(), box.toFloat());
    // With that placement, a part at (10, 20) of size 30 x 40 grows to (9, 19) and 32 x 42, maps
    // to (68, 38) and 64 x 84, and ends as (66, 36) and 68 x 88.
    for (const auto& part : outline.visible)
        areas.add (part.expanded (1).toFloat().transformedBy (toBox).getSmallestIntegerContainer().expanded (margin));
    return areas;
}

juce::Rectangle<int> hoverBoxArea (const EditorView& view, const DesignSpace& space)
{
    if (! showsHoverBox (view))
        return {};

    const auto origin = hoverBoxOrigin (space.toDesign (view.pointer));
    return hoverBoxIn (space, origin).getSmallestIntegerContainer().expanded (margin);
}

juce::String hoverBoxText (const EditorView& view)
{
    // A hidden box has an empty text, so zone figures that change while it is hidden cause no
    // repaint.
    return showsHoverBox (view) ? view.zoneTexts[(size_t) view.hoverZone] : juce::String();
}

bool changesTheWholePicture (const EditorView& shown, const EditorView& next)
{
    // Pointer, hover zone, zone texts and the brain flag are left out because areasThatChange
    // handles them with smaller areas. A new EditorView field needs a place here or there.
    return shown.tool != next.tool || shown.helpVisible != next.helpVisible || shown.optionsOpen != next.optionsOpen
        || shown.patientPanelOpen != next.patientPanelOpen || shown.showPercentage != next.showPercentage
        || shown.presetName != next.presetName;
}

void addMoved (juce::RectangleList<int>& areas, juce::Rectangle<int> before, juce::Rectangle<int> after, bool looksDifferent)
{
    // A box that stays put is still redrawn when its text differs. When it appears or vanishes,
    // one of the two rectangles is empty and adds nothing.
    if (before == after && ! looksDifferent)
        return;

    areas.add (before);
    areas.add (after);
}
} // namespace

juce::Rectangle<int> toolPictureBox (ToolKind tool, juce::Point<float> editorPointer, const DesignSpace& space)
{
    const auto pointer = space.toDesign (editorPointer);
    // The offsets are added in design units, before scaling. With the pointer at design (500, 400)
    // the hammer's box starts at (478, 350); the scalpel's offset of -387 equals its height, so
    // its bottom edge lies at the pointer.
    const auto inHand = [&] (DesignBox box) { return space.rounded (pointer.x + box.x, pointer.y + box.y, box.width, box.height); };

    switch (tool)
    {
        case ToolKind::hammer: return inHand (face::hammerInHand);
        case ToolKind::scalpel: return inHand (face::scalpelInHand);
        case ToolKind::none: break;
    }
    return {};
}

bool showsHoverBox (const EditorView& view)
{
    // The range check turns away -1, meaning no zone, and is what makes indexing zoneTexts by
    // hoverZone valid in hoverBoxText.
    return view.showPercentage && view.pointerInside && ! view.optionsOpen && ! view.patientPanelOpen
        && juce::isPositiveAndBelow (view.hoverZone, (int) view.zoneTexts.size());
}

juce::Rectangle<float> hoverBoxIn (const DesignSpace& space, juce::Point<float> designOrigin)
{
    return space.toEditor (designOrigin.x, designOrigin.y, 260, 58);
}

PictureOutline outlineOf (const juce::Image& picture)
{
    // A null image has empty bounds, for which toolPictureAreas returns no areas.
    return { picture.getBounds(), visibleBands (picture, outlineBandHeight) };
}

juce::RectangleList<int> areasThatChange (const EditorView& shown, const EditorView& next, const ToolOutlines& tools,
                                          int editorWidth, int editorHeight)
{
    const juce::Rectangle<int> editor (editorWidth, editorHeight);
    if (changesTheWholePicture (shown, next))
        return editor;

    const auto space = DesignSpace::forEditorSize (editorWidth, editorHeight);
    juce::RectangleList<int> areas;

    const auto shownTool = toolBox (shown, space), nextTool = toolBox (next, space);
    // The boxes are whole pixels, so a pointer move too small to shift the rounded box asks for
    // nothing.
    if (shownTool != nextTool)
    {
        // One outline serves both places, since a change of tool has already returned the whole
        // editor. Without a tool both boxes are empty and equal, so this branch is not reached.
        const auto& outline = next.tool == ToolKind::hammer ? tools.hammer : tools.scalpel;
        areas.add (toolPictureAreas (shownTool, outline));
        areas.add (toolPictureAreas (nextTool, outline));
    }
    addMoved (areas, hoverBoxArea (shown, space), hoverBoxArea (next, space), hoverBoxText (shown) != hoverBoxText (next));

    if (next.brainChanged)
        areas.add (space.rounded (face::brain).expanded (margin));

    // Looking at the next view is enough: opening or closing the panel has already returned the
    // whole editor.
    if (next.patientPanelOpen && shown.zoneTexts != next.zoneTexts)
        areas.add (space.rounded (face::patientPanel).expanded (margin));

    // The tool's box can hang over the editor's edges, and the margins can too.
    areas.clipTo (editor);
    return areas;
}
} // namespace vexmora
