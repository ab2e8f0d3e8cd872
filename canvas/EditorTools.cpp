/*
 * Turns mouse input into tool changes, damage and healing. A press is first matched against panels
 * and buttons; what is left goes to the tool icons and then to the brain, while a drag goes
 * straight to the brain. An edit changes the marks, then the zone's field, the parameter, the
 * state tree and the picture, in that order. The repeat flags and the last cut point belong to one
 * gesture and are cleared on release.
 */
#include "canvas/PluginEditor.h"

#include "canvas/DamageModel.h"
#include "canvas/ToolRules.h"

using vexmora::tools::PressTarget;

void VexmoraAudioProcessorEditor::handleToolPress (const juce::MouseEvent& event)
{
    if (const auto icon = vexmora::tools::toolIconAt (toDesign (event.position)))
    {
        toolKind = vexmora::tools::toggledTool (toolKind, *icon);
        // The system cursor is hidden while a tool is held, because the tool's own picture is
        // painted at the pointer.
        setMouseCursor (toolKind == ToolKind::none ? juce::MouseCursor::NormalCursor : juce::MouseCursor::NoCursor);
        repaintWholeEditor();
        return;
    }

    applyTool (event.position, event.mods.isRightButtonDown());
}

void VexmoraAudioProcessorEditor::applyTool (juce::Point<float> editorPoint, bool heal)
{
    const auto hit = vexmora::tools::brainHitAt (toDesign (editorPoint), brainImage.getWidth(), brainImage.getHeight());
    if (! hit.has_value())
        return;

    const auto zone = (size_t) hit->zone;
    auto fieldCanTakeChange = false;

    if (heal)
    {
        // Healing works on the whole zone, so unlike damage it does not need an opaque pixel under
        // the pointer. The field is then rebuilt, since carving can lower values but not raise
        // them.
        vexmora::tools::healZone (marks, hit->zone);
    }
    else
    {
        if (! isBrainPixel (hit->pixel))
            return;

        // Without a previous point in this gesture the tool gets no last cut, so a new stroke is
        // not tied to the one before.
        const auto lastCut = hasLastCutPoint ? std::optional<juce::Point<float>> (lastCutPoint) : std::nullopt;
        const auto change = vexmora::tools::damageWithTool (marks, toolKind, hit->zone, hit->pixel, lastCut, brainImage);

        if (toolKind == ToolKind::scalpel)
        {
            // Stored after the damage is done, because the call above needs the earlier point.
            // Dragging through A, B and C passes A along with B, then B along with C.
            lastCutPoint = hit->pixel;
            hasLastCutPoint = true;
        }

        // Marks that only gained ground go straight into an up-to-date field: the rebuild's result
        // at the cost of the touched marks instead of every mark of the zone.
        fieldCanTakeChange = change.onlyGrew
                          && vexmora::carveIntoCurrentField (zoneFields[zone], ! zoneFieldStale[zone], brainImage.getWidth(),
                                                             brainImage.getHeight(), marks, change.touchedMarks);
    }

    // Must be set before updateZoneDamage, which would otherwise count the old field as current.
    if (! fieldCanTakeChange)
        zoneFieldStale[zone] = true;

    // Begun before updateZoneDamage notifies the host, so that the parameter change falls inside
    // the gesture.
    changeGestures.begin (hit->zone);
    updateZoneDamage (hit->zone);
    syncMarksToState();
    cacheDirty = true;
    repaintIfThrottleAllows();
}

void VexmoraAudioProcessorEditor::mouseDown (const juce::MouseEvent& event)
{
    // A press means the last button went up, even when its release never reached the editor.
    changeGestures.endAll();

    // Cases that break reach the repaint at the end; those that return skip it. A press on the
    // patient panel's body is swallowed, so it does not strike the brain beneath.
    switch (vexmora::tools::pressTargetAt (toDesign (event.position), optionsOpen, patientPanelOpen))
    {
        case PressTarget::presetMenu:        showPresetMenu(); return;
        case PressTarget::saveDialog:        showSaveDialog(); return;
        case PressTarget::skinMenu:          showSkinMenu(); return;
        case PressTarget::patientPanelBody:  return;
        case PressTarget::closeOptionsPanel: optionsOpen = false; break;
        case PressTarget::closePatientPanel: patientPanelOpen = false; break;
        // Opening either panel closes the other, so these presses never leave both open.
        case PressTarget::settingsIcon:      optionsOpen = ! optionsOpen; patientPanelOpen = false; break;
        case PressTarget::openPatientPanel:  patientPanelOpen = true; optionsOpen = false; break;
        case PressTarget::showPercentageOption: showPercentage = ! showPercentage; break;
        case PressTarget::helpIcon:          helpVisible = ! helpVisible; break;

        case PressTarget::canvas:
        default:
        {
            const auto rightButton = event.mods.isRightButtonDown();
            lastPointer = event.position;
            repeatHeal = rightButton;
            // The hammer is left out of repeating: holding its button down gives one punch.
            repeatApply = ! rightButton && toolKind != ToolKind::hammer;
            hasLastCutPoint = false;

            handleToolPress (event);

            if (repeatHeal || repeatApply)
                startTimer (vexmora::tools::heldButtonTimerMs);
            return;
        }
    }

    repaintWholeEditor();
}

void VexmoraAudioProcessorEditor::mouseDrag (const juce::MouseEvent& event)
{
    const auto rightButton = event.mods.isRightButtonDown();

    lastPointer = event.position;

    // Set again on each drag, so the flags follow the button that is down now.
    if (rightButton)
        repeatHeal = true;
    else if (toolKind != ToolKind::hammer)
        repeatApply = true;

    // A drag is not a press: icons toggle only on the press that starts a gesture.
    if (! rightButton && toolKind != ToolKind::hammer)
        applyTool (event.position, false);
}

void VexmoraAudioProcessorEditor::mouseUp (const juce::MouseEvent&)
{
    repeatApply = false;
    repeatHeal = false;
    hasLastCutPoint = false;
    changeGestures.endAll();
    startTimer (vexmora::tools::idleTimerMs);
}

void VexmoraAudioProcessorEditor::mouseMove (const juce::MouseEvent& event)
{
    lastPointer = event.position;
    pointerInside = true;
    // Cleared first, so a point off the brain or on a transparent pixel leaves no zone hovered.
    hoverZone = -1;

    if (const auto hit = vexmora::tools::brainHitAt (toDesign (event.position), brainImage.getWidth(), brainImage.getHeight()))
        if (isBrainPixel (hit->pixel))
            hoverZone = hit->zone;

    // mouseExit restores the normal cursor, so it is hidden again once the pointer moves inside
    // with a tool held.
    if (toolKind != ToolKind::none)
        setMouseCursor (juce::MouseCursor::NoCursor);

    repaintWhatChanged();
}

void VexmoraAudioProcessorEditor::mouseExit (const juce::MouseEvent&)
{
    // The tool stays chosen; clearing this flag just stops its picture from being drawn.
    pointerInside = false;
    hoverZone = -1;
    setMouseCursor (juce::MouseCursor::NormalCursor);
    repaintWhatChanged();
}
