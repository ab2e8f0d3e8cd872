/*
 * Paints the editor from back to front: wall, brain, tools and icons, the preset name, the held
 * tool, open panels, the hover box and last the help overlay. Layout is given in design units and
 * turned into pixels through a DesignSpace made from the component's current size. Pictures go
 * through the shared face, which keeps resampled copies, while text and outlines are drawn afresh.
 * The damaged brain has a cache of its own, rebuilt during painting when cacheDirty is set or the
 * cache is null.
 */
#include "canvas/PluginEditor.h"

#include "canvas/DamageRender.h"
#include "canvas/DesignSpace.h"
#include "canvas/FaceLayout.h"
#include "canvas/Fonts.h"
#include "engine/Parameters.h"

using vexmora::FacePicture;

namespace
{
const juce::Colour nameBoxFill { 0xFFDCE8F2 };
const juce::Colour darkInk { 0xFF20272B };
// The first byte of each colour is alpha: 0xEE is 238 of 255, about 93 percent, so a little of the
// brain shows through the hover box.
const juce::Colour hoverBoxFill { 0xEEA9A9A9 };
const juce::Colour helpBoxFill { 0x22101820 };
const std::array<juce::Colour, 6> helpOverlayColours { juce::Colour (0x99FF3030), juce::Colour (0x993050FF),
                                                       juce::Colour (0x9930D830), juce::Colour (0x99D060E8),
                                                       juce::Colour (0x996C4030), juce::Colour (0x99506060) };
// Indexed by zone like the colours above, so both arrays must keep the same order.
const std::array<const char*, 6> helpOverlayLabels { "Emotion", "Memory", "Space", "Time", "Comprehension", "Personality" };

const char* const hammerHelp = "HAMMER\n\nOne punch per press.\n\nLarge holes.\n\nRelease before striking again.";
const char* const scalpelHelp = "SCALPEL\n\nThin cuts.\n\nDrag to slice.\n\nRight-click heals.";

DesignSpace designSpaceOf (const juce::Component& component)
{
    return DesignSpace::forEditorSize (component.getWidth(), component.getHeight());
}

void drawTextIn (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> box, juce::Justification justification)
{
    // The last argument turns ellipses off, so text too long for its box is not shortened with
    // dots.
    g.drawText (text, box, justification, false);
}
} // namespace

void VexmoraAudioProcessorEditor::paint (juce::Graphics& g)
{
    const auto space = designSpaceOf (*this);
    // Has to run before the first picture is drawn, so that nothing resampled for another size or
    // display scale is used.
    prepareFace (g);

    face.drawWall (g, backgroundColour, backgroundImage, space.rounded (vexmora::face::background), patientImage,
                   space.rounded (vexmora::face::patient));
    const auto brainBox = space.rounded (vexmora::face::brain);
    drawDamagedBrain (g, space.scale, brainBox.getX(), brainBox.getY());

    // The chosen tool is missing from its resting place because drawActiveTool shows it at the
    // pointer instead.
    if (toolKind != ToolKind::hammer)
        face.draw (g, FacePicture::hammer, hammerImage, space.rounded (vexmora::face::hammer));
    if (toolKind != ToolKind::scalpel)
        face.draw (g, FacePicture::scalpel, scalpelImage, space.rounded (vexmora::face::scalpel));

    face.draw (g, FacePicture::settings, settingsIcon, space.rounded (vexmora::face::settingsIcon));
    // The two help icons have a slot each, so switching between them does not push the other's
    // resampled copy out.
    face.draw (g, helpVisible ? FacePicture::noHelp : FacePicture::help, helpVisible ? noHelpIcon : helpIcon,
               space.rounded (vexmora::face::helpIcon));
    face.draw (g, FacePicture::savePreset, savePresetImage, space.rounded (vexmora::face::saveButton));
    if (! patientPanelOpen)
        face.draw (g, FacePicture::patientTab, openPatientFileImage, space.rounded (vexmora::face::patientTab));

    drawPresetNameBox (g);
    // Drawn before the panels, so an open panel covers the tool where they overlap.
    drawActiveTool (g);

    if (optionsOpen)
        drawOptionsPanel (g);
    if (patientPanelOpen)
        drawPatientPanel (g);

    drawHoverBox (g);

    if (helpVisible)
        drawHelpOverlay (g);
}

void VexmoraAudioProcessorEditor::drawDamagedBrain (juce::Graphics& g, float scale, int x, int y)
{
    if (brainImage.isNull())
        return;

    // Rebuilding here rather than at each edit means that several edits between two paints cost
    // one render.
    if (cacheDirty || damagedBrainCache.isNull())
        rebuildDamagedBrainCache();

    prepareFace (g);
    // Width and height are rounded separately from the position, which matches how
    // DesignSpace::rounded sizes a box.
    face.drawBrain (g, damagedBrainCache, { x, y, juce::roundToInt (vexmora::face::brain.width * scale),
                                            juce::roundToInt (vexmora::face::brain.height * scale) });
}

// The key includes the display scale, so moving the editor to a screen with another scale drops
// the resampled pictures even though the component's size is the same. With an unchanged key
// nothing is forgotten, so the drawing methods can call this again within one paint.
void VexmoraAudioProcessorEditor::prepareFace (juce::Graphics& g)
{
    face.prepareFor ({ getWidth(), getHeight(), g.getInternalContext().getPhysicalPixelScaleFactor() });
}

void VexmoraAudioProcessorEditor::rebuildDamagedBrainCache()
{
    // The renderer reads the fields as they are, so stale ones are refilled before the input is
    // put together. Current fields return at once, which keeps the cost to the zones that changed.
    for (int zone = 0; zone < vexmora::parameters::count; ++zone)
        rebuildZoneField (zone);

    // The input refers to the editor's image, fields and marks without copying them, so it must
    // not outlive this call. The zone values are its own and are filled in below.
    vexmora::DamageRenderInput input { brainImage, zonePixels, zoneFields, {}, marks, bloodColour };
    for (int zone = 0; zone < vexmora::parameters::count; ++zone)
        input.zoneValues[(size_t) zone] = zoneParameterValue (zone);

    damagedBrainCache = vexmora::renderDamagedBrain (input);
    cacheDirty = false;
}

// Loads the parameter's atomic value. An index out of range or a parameter that is not found gives
// 0, which is the value of an undamaged zone.
float VexmoraAudioProcessorEditor::zoneParameterValue (int zone) const
{
    if (zone < 0 || zone >= vexmora::parameters::count)
        return 0.0f;

    const auto* value = processorRef.valueTreeState.getRawParameterValue (vexmora::parameters::ids[(size_t) zone]);
    return value != nullptr ? value->load() : 0.0f;
}

void VexmoraAudioProcessorEditor::drawPresetNameBox (juce::Graphics& g)
{
    const auto space = designSpaceOf (*this);
    const auto box = space.toEditor (vexmora::face::nameBox);
    const auto corner = 5.0f * space.scale;

    g.setColour (nameBoxFill);
    g.fillRoundedRectangle (box, corner);
    g.setColour (darkInk);
    // The outline never gets thinner than one pixel: at scale 0.25 the scaled width would be 0.75,
    // so 1 is used.
    g.drawRoundedRectangle (box, corner, juce::jmax (3.0f * space.scale, 1.0f));

    g.setFont (vexmora::makeFont ("Georgia", 20.0f * space.scale, true));
    drawTextIn (g, presetDisplayName, space.truncated (585, 20, 300, 40), juce::Justification::centred);

    juce::Path dropDownMark;
    dropDownMark.startNewSubPath (space.toEditor (895, 31));
    dropDownMark.lineTo (space.toEditor (910, 31));
    dropDownMark.lineTo (space.toEditor (902.5f, 42));
    g.strokePath (dropDownMark, juce::PathStrokeType (2.5f * space.scale, juce::PathStrokeType::curved,
                                                      juce::PathStrokeType::rounded));
}

// Draws nothing while the pointer is outside, since lastPointer then still holds the last position
// inside. With no tool chosen neither branch applies.
void VexmoraAudioProcessorEditor::drawActiveTool (juce::Graphics& g)
{
    if (! pointerInside)
        return;

    const auto box = vexmora::toolPictureBox (toolKind, lastPointer, designSpaceOf (*this));
    prepareFace (g);

    if (toolKind == ToolKind::hammer)
        face.draw (g, FacePicture::hammerActive, hammerActiveImage, box);
    else if (toolKind == ToolKind::scalpel)
        face.draw (g, FacePicture::scalpelActive, scalpelActiveImage, box);
}

void VexmoraAudioProcessorEditor::drawPatientPanel (juce::Graphics& g)
{
    const auto space = designSpaceOf (*this);
    prepareFace (g);

    // Stretched rather than fitted, so the background fills the whole panel and the text laid out
    // below stays on it.
    face.draw (g, FacePicture::patientFileBackground, patientFileBackgroundImage, space.rounded (vexmora::face::patientPanel),
               juce::RectanglePlacement::stretchToFit);

    g.setColour (darkInk);
    g.setFont (vexmora::makeFont ("Georgia", 32.0f * space.scale, true));
    drawTextIn (g, patientFileTitle, space.truncated (1230, 92, 270, 44), juce::Justification::centred);
    face.draw (g, FacePicture::patientFileCross, crossImage, space.rounded (vexmora::face::patientPanelCross));

    g.setFont (vexmora::makeFont ("Georgia", 21.0f * space.scale, false));
    g.setColour (patientFileTextColour);

    for (int zone = 0; zone < (int) zoneNames.size(); ++zone)
    {
        // Rows are 72 units apart: zone 2 starts at 175 + 144 = 319, and its value is drawn 31
        // units lower, at 350.
        const auto top = 175.0f + 72.0f * (float) zone;
        const auto percentage = showPercentage ? vexmora::deteriorationText (zoneParameterValue (zone)) : juce::String ("--");
        drawTextIn (g, zoneNames[(size_t) zone], space.truncated (1252, top, 250, 30), juce::Justification::left);
        drawTextIn (g, percentage, space.truncated (1252, top + 31, 250, 29), juce::Justification::right);
    }
}

void VexmoraAudioProcessorEditor::drawHoverBox (juce::Graphics& g)
{
    const auto view = currentView();
    // This check must stay ahead of the drawing, because hoverZone is -1 off the brain and is used
    // as an array index below.
    if (! vexmora::showsHoverBox (view))
        return;

    const auto space = designSpaceOf (*this);
    // The origin stays in design units, and both the box and its texts are derived from it, so
    // they move together.
    const auto origin = vexmora::hoverBoxOrigin (space.toDesign (lastPointer));
    const auto box = vexmora::hoverBoxIn (space, origin);
    const auto corner = 5.0f * space.scale;

    g.setColour (hoverBoxFill);
    g.fillRoundedRectangle (box, corner);
    g.setColour (juce::Colours::black);
    g.drawRoundedRectangle (box, corner, juce::jmax (2.0f * space.scale, 1.0f));

    g.setFont (vexmora::makeFont ("Georgia", 16.0f * space.scale, true));
    drawTextIn (g, zoneNames[(size_t) hoverZone], space.truncated (origin.x + 8, origin.y + 5, 244, 24),
                juce::Justification::centred);
    g.setFont (vexmora::makeFont ("Georgia", 15.0f * space.scale, false));
    drawTextIn (g, view.zoneTexts[(size_t) hoverZone], space.truncated (origin.x + 8, origin.y + 29, 244, 22),
                juce::Justification::centred);
}

void VexmoraAudioProcessorEditor::drawHelpOverlay (juce::Graphics& g)
{
    const auto space = designSpaceOf (*this);
    const auto s = space.scale;
    const auto& brain = vexmora::face::brain;
    const auto zoneWidth = brain.width / 2.0f, zoneHeight = brain.height / 3.0f;

    // Zones run left to right and then down: zone 3 gives column 1 and row 1, the right half of
    // the middle row. The tiles are plain rectangles while zoneAt draws wavy borders, so near an
    // edge the tint is only a rough guide to the zone.
    for (int zone = 0; zone < (int) helpOverlayColours.size(); ++zone)
    {
        const auto column = (float) (zone % 2), row = (float) (zone / 2);

        g.setColour (helpOverlayColours[(size_t) zone]);
        g.fillRect (juce::Rectangle<float> ((brain.x + zoneWidth * column) * s + (float) space.offsetX,
                                            (brain.y + zoneHeight * row) * s + (float) space.offsetY,
                                            brain.width * s * 0.5f, brain.height * s / 3.0f));

        g.setColour (juce::Colours::white);
        g.setFont (vexmora::makeFont ("Arial", 14.0f * s, true));
        drawTextIn (g, helpOverlayLabels[(size_t) zone],
                    space.truncated (brain.x + 7.0f + zoneWidth * column, brain.y + 8.0f + zoneHeight * row, 185, 24),
                    juce::Justification::centred);
    }

    drawHelpBox (g, 205, 220, 220, 450, hammerHelp);
    drawHelpBox (g, 1115, 220, 150, 450, scalpelHelp);
}

// Position and size are in design units.
void VexmoraAudioProcessorEditor::drawHelpBox (juce::Graphics& g, float x, float y, float width, float height,
                                               const juce::String& text)
{
    const auto space = designSpaceOf (*this);
    const auto s = space.scale;
    const auto box = space.toEditor (x, y, width, height);

    g.setColour (helpBoxFill);
    g.fillRect (box);
    g.setColour (darkInk);
    g.drawRect (box, juce::jmax (3.0f * s, 1.0f));

    g.setFont (vexmora::makeFont ("Arial", 16.0f * s, true));
    // The y value is the baseline of the first line, not its top. Taking 24 units off the width
    // leaves 12 on each side, so a box 150 wide wraps its text at 126.
    g.drawMultiLineText (text, (int) ((x + 12.0f) * s + (float) space.offsetX),
                         (int) ((y + 12.0f) * s + (float) space.offsetY), (int) ((width - 24.0f) * s),
                         juce::Justification::left, 0.0f);
}
