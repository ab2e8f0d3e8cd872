/*
 * Builds the editor, lays it out and keeps it in step with the processor from a timer. A tick
 * follows the active skin, reloads marks that the host replaced, repeats a held tool and finally
 * asks for a repaint if the brain picture is out of date. Repaints work by difference: a snapshot
 * of the view is compared with the one last requested, and the areas that differ are invalidated.
 * The zone sliders are transparent and ignore the mouse; they tie the parameters to components
 * lying over the brain.
 */
#include "canvas/PluginEditor.h"

#include "engine/Parameters.h"
#include "engine/StateNames.h"
#include "patients/PresetNames.h"
#include "skins/SkinLocations.h"
#include "canvas/DamageRender.h"
#include "canvas/DesignSpace.h"
#include "canvas/FaceLayout.h"
#include "canvas/ToolRules.h"

using vexmora::tools::idleTimerMs;
using vexmora::tools::repaintThrottleMs;

VexmoraAudioProcessorEditor::VexmoraAudioProcessorEditor (VexmoraAudioProcessor& owner)
    : AudioProcessorEditor (owner), processorRef (owner)
{
    setSize (800, 450);
    setResizable (true, true);
    setResizeLimits (640, 360, 1600, 900);
    // The limits are repeated here because setConstrainer puts this object in place of the
    // editor's default constrainer, which is the one setResizeLimits configures.
    aspectConstrainer.setFixedAspectRatio (16.0 / 9.0);
    aspectConstrainer.setSizeLimits (640, 360, 1600, 900);
    setConstrainer (&aspectConstrainer);

    auto& state = processorRef.valueTreeState.state;

    // A fresh instance, never shown with a skin, starts undamaged.
    if (! state.hasProperty (vexmora::stateNames::activeSkin))
        processorRef.resetParametersToZero();

    skinFolder = chooseStartupSkin();
    loadSkin (skinFolder);

    loadMarksFromState();
    // Taken straight after loading. The watch starts out raised, so the first tick compares
    // against this and reloads nothing if the marks are still the same.
    marksFingerprint = computeMarksFingerprint();

    lastSeenActiveSkin = vexmora::activeSkinOf (state);
    activePresetName = state.getProperty (vexmora::stateNames::activePreset, vexmora::stateNames::defaultPreset).toString();
    presetDisplayName = vexmora::presetDisplayNameFor (activePresetName);

    startTimer (idleTimerMs);

    for (size_t i = 0; i < zoneSliders.size(); ++i)
    {
        auto& slider = zoneSliders[i];
        slider.setRange (0.0, 1.0, 0.001);
        slider.setSliderStyle (juce::Slider::LinearVertical);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        slider.setAlpha (0.0f);
        // Presses must fall through to the editor, which decodes them by position.
        slider.setInterceptsMouseClicks (false, false);
        addAndMakeVisible (slider);

        // An unknown parameter ID gives null and leaves this slider without an attachment.
        if (auto* parameter = processorRef.valueTreeState.getParameter (vexmora::parameters::ids[i]))
            sliderAttachments[i] = std::make_unique<juce::SliderParameterAttachment> (
                *parameter, slider, processorRef.valueTreeState.undoManager);
    }

    // setSize has already run this once, before the preset name and marks were loaded; running it
    // again renews the view snapshot that later repaints are compared with.
    resized();
}

VexmoraAudioProcessorEditor::~VexmoraAudioProcessorEditor()
{
    // Stops ticks before the members they use are destroyed.
    stopTimer();
}

float VexmoraAudioProcessorEditor::designScale() const
{
    return DesignSpace::forEditorSize (getWidth(), getHeight()).scale;
}

juce::Point<int> VexmoraAudioProcessorEditor::designOffset() const
{
    const auto space = DesignSpace::forEditorSize (getWidth(), getHeight());
    return { space.offsetX, space.offsetY };
}

juce::Point<float> VexmoraAudioProcessorEditor::toDesign (juce::Point<float> editorPoint) const
{
    return DesignSpace::forEditorSize (getWidth(), getHeight()).toDesign (editorPoint);
}

void VexmoraAudioProcessorEditor::resized()
{
    const auto space = DesignSpace::forEditorSize (getWidth(), getHeight());
    const auto& area = vexmora::face::zoneSliders;
    // The scaled size is cut to whole pixels before it is divided: at scale 0.5 the width 400
    // gives 200 and cells of 100, the height 333 gives 166 and cells of 55.
    const auto cellWidth = (int) (area.width * space.scale) / 2;
    const auto cellHeight = (int) (area.height * space.scale) / 3;
    const auto left = space.offsetX + (int) (area.x * space.scale);
    const auto top = space.offsetY + (int) (area.y * space.scale);

    // Two columns, filled row by row: slider 3 lands in column 1, row 1.
    for (int i = 0; i < (int) zoneSliders.size(); ++i)
        zoneSliders[(size_t) i].setBounds (left + (i % 2) * cellWidth, top + (i / 2) * cellHeight, cellWidth, cellHeight);

    // A resized component is repainted whole by the framework.
    requestedView = currentView();
}

void VexmoraAudioProcessorEditor::timerCallback()
{
    // There is no peer until the editor sits in a window, so a pending reset is left waiting until
    // then.
    if (getPeer() != nullptr)
        processorRef.deliverPendingZeroReset();

    followActiveSkin();

    // The flag is cleared before the marks are read, so a change arriving during the read raises
    // it again for the next tick. A raised flag alone reloads nothing; the fingerprint must differ
    // as well.
    if (marksWatch.takeChange())
    {
        const auto fingerprint = computeMarksFingerprint();
        if (fingerprint != marksFingerprint)
        {
            // The host replaced the state: a stroke still held goes on from it in new gestures.
            changeGestures.endAll();
            loadMarksFromState();
            marksFingerprint = fingerprint;
            invalidateDamageRender();
        }
    }

    // Keeps a held tool working while the pointer rests. Healing wins if both flags are set.
    if (repeatHeal)
        applyTool (lastPointer, true);
    else if (repeatApply)
        applyTool (lastPointer, false);

    // The flag is not cleared here, so a repaint refused by the throttle is tried again on a later
    // tick.
    if (cacheDirty)
        repaintIfThrottleAllows();
}

void VexmoraAudioProcessorEditor::repaintIfThrottleAllows()
{
    const auto now = juce::Time::currentTimeMillis();
    // The last time starts at 0, so the first call passes. Calls that come too early are dropped,
    // not queued.
    if (now - lastRepaintMs >= repaintThrottleMs)
    {
        lastRepaintMs = now;
        repaintWhatChanged();
    }
}

vexmora::EditorView VexmoraAudioProcessorEditor::currentView() const
{
    // Positional, so the values must follow the field order of EditorView. The empty braces stand
    // for the zone texts, filled in below.
    vexmora::EditorView view { toolKind, pointerInside, lastPointer, hoverZone, helpVisible, optionsOpen,
                               patientPanelOpen, showPercentage, presetDisplayName, {}, cacheDirty || damagedBrainCache.isNull() };

    for (int zone = 0; zone < vexmora::zoneCount; ++zone)
        view.zoneTexts[(size_t) zone] = vexmora::deteriorationText (zoneParameterValue (zone));

    return view;
}

void VexmoraAudioProcessorEditor::repaintWhatChanged()
{
    const auto next = currentView();
    const auto areas = vexmora::areasThatChange (requestedView, next, toolOutlines, getWidth(), getHeight());
    // The baseline is the view last requested, not last painted. Moving from A to B to C before a
    // paint asks for A and B, then B and C, so no old place is left behind.
    requestedView = next;

    for (const auto& area : areas)
        requestRepaint (area);
}

void VexmoraAudioProcessorEditor::repaintWholeEditor()
{
    // Renewing the baseline keeps the next comparison from asking for these changes again.
    requestedView = currentView();
    requestRepaint (getLocalBounds());
}
