#pragma once

#include "canvas/PluginEditor.h"

/** The one way for tests, benchmarks and fuzz targets to look inside the editor or to set up a case
    that no mouse event, state or skin file reaches directly. Each function names the editor's own
    member and hands it out as it is (a reference, or the member function's result). */
struct EditorStateProbe
{
    // Data members, as references.
    static auto& activePresetName (VexmoraAudioProcessorEditor& editor) { return editor.activePresetName; }
    static auto& aspectConstrainer (VexmoraAudioProcessorEditor& editor) { return editor.aspectConstrainer; }
    static auto& backgroundColour (VexmoraAudioProcessorEditor& editor) { return editor.backgroundColour; }
    static auto& backgroundImage (VexmoraAudioProcessorEditor& editor) { return editor.backgroundImage; }
    static auto& bloodColour (VexmoraAudioProcessorEditor& editor) { return editor.bloodColour; }
    static auto& brainImage (VexmoraAudioProcessorEditor& editor) { return editor.brainImage; }
    static auto& cacheDirty (VexmoraAudioProcessorEditor& editor) { return editor.cacheDirty; }
    static auto& crossImage (VexmoraAudioProcessorEditor& editor) { return editor.crossImage; }
    static auto& damagedBrainCache (VexmoraAudioProcessorEditor& editor) { return editor.damagedBrainCache; }
    static auto& face (VexmoraAudioProcessorEditor& editor) { return editor.face; }
    static auto& hammerActiveImage (VexmoraAudioProcessorEditor& editor) { return editor.hammerActiveImage; }
    static auto& hammerImage (VexmoraAudioProcessorEditor& editor) { return editor.hammerImage; }
    static auto& hasLastCutPoint (VexmoraAudioProcessorEditor& editor) { return editor.hasLastCutPoint; }
    static auto& helpIcon (VexmoraAudioProcessorEditor& editor) { return editor.helpIcon; }
    static auto& helpVisible (VexmoraAudioProcessorEditor& editor) { return editor.helpVisible; }
    static auto& hoverZone (VexmoraAudioProcessorEditor& editor) { return editor.hoverZone; }
    static auto& lastPointer (VexmoraAudioProcessorEditor& editor) { return editor.lastPointer; }
    static auto& lastRepaintMs (VexmoraAudioProcessorEditor& editor) { return editor.lastRepaintMs; }
    static auto& lastSeenActiveSkin (VexmoraAudioProcessorEditor& editor) { return editor.lastSeenActiveSkin; }
    static auto& marks (VexmoraAudioProcessorEditor& editor) { return editor.marks; }
    static auto& marksFingerprint (VexmoraAudioProcessorEditor& editor) { return editor.marksFingerprint; }
    static auto& noHelpIcon (VexmoraAudioProcessorEditor& editor) { return editor.noHelpIcon; }
    static auto& openPatientFileImage (VexmoraAudioProcessorEditor& editor) { return editor.openPatientFileImage; }
    static auto& optionsOpen (VexmoraAudioProcessorEditor& editor) { return editor.optionsOpen; }
    static auto& patientFileBackgroundImage (VexmoraAudioProcessorEditor& editor) { return editor.patientFileBackgroundImage; }
    static auto& patientFileTextColour (VexmoraAudioProcessorEditor& editor) { return editor.patientFileTextColour; }
    static auto& patientFileTitle (VexmoraAudioProcessorEditor& editor) { return editor.patientFileTitle; }
    static auto& patientImage (VexmoraAudioProcessorEditor& editor) { return editor.patientImage; }
    static auto& patientPanelOpen (VexmoraAudioProcessorEditor& editor) { return editor.patientPanelOpen; }
    static auto& pointerInside (VexmoraAudioProcessorEditor& editor) { return editor.pointerInside; }
    static auto& presetDisplayName (VexmoraAudioProcessorEditor& editor) { return editor.presetDisplayName; }
    static auto& repeatApply (VexmoraAudioProcessorEditor& editor) { return editor.repeatApply; }
    static auto& repeatHeal (VexmoraAudioProcessorEditor& editor) { return editor.repeatHeal; }
    static auto& requestRepaint (VexmoraAudioProcessorEditor& editor) { return editor.requestRepaint; }
    static auto& revealFolder (VexmoraAudioProcessorEditor& editor) { return editor.revealFolder; }
    static auto& savePresetImage (VexmoraAudioProcessorEditor& editor) { return editor.savePresetImage; }
    static auto& scalpelActiveImage (VexmoraAudioProcessorEditor& editor) { return editor.scalpelActiveImage; }
    static auto& scalpelImage (VexmoraAudioProcessorEditor& editor) { return editor.scalpelImage; }
    static auto& settingsIcon (VexmoraAudioProcessorEditor& editor) { return editor.settingsIcon; }
    static auto& showPercentage (VexmoraAudioProcessorEditor& editor) { return editor.showPercentage; }
    static auto& skinFolder (VexmoraAudioProcessorEditor& editor) { return editor.skinFolder; }
    static auto& skinName (VexmoraAudioProcessorEditor& editor) { return editor.skinName; }
    static auto& sliderAttachments (VexmoraAudioProcessorEditor& editor) { return editor.sliderAttachments; }
    static auto& tickboxImage (VexmoraAudioProcessorEditor& editor) { return editor.tickboxImage; }
    static auto& tickboxOnImage (VexmoraAudioProcessorEditor& editor) { return editor.tickboxOnImage; }
    static auto& toolKind (VexmoraAudioProcessorEditor& editor) { return editor.toolKind; }
    static auto& zoneFieldStale (VexmoraAudioProcessorEditor& editor) { return editor.zoneFieldStale; }
    static auto& zoneFields (VexmoraAudioProcessorEditor& editor) { return editor.zoneFields; }
    static auto& zoneNames (VexmoraAudioProcessorEditor& editor) { return editor.zoneNames; }
    static auto& zonePixels (VexmoraAudioProcessorEditor& editor) { return editor.zonePixels; }
    static const auto& zonePixels (const VexmoraAudioProcessorEditor& editor) { return editor.zonePixels; }
    static auto& zoneSliders (VexmoraAudioProcessorEditor& editor) { return editor.zoneSliders; }

    // Member functions, with the editor first.
    static void applyTool (VexmoraAudioProcessorEditor& editor, juce::Point<float> editorPoint, bool heal) { editor.applyTool (editorPoint, heal); }
    static juce::PopupMenu buildPresetMenu (VexmoraAudioProcessorEditor& editor, juce::StringArray& presetNames) { return editor.buildPresetMenu (presetNames); }
    static juce::PopupMenu buildSkinMenu (const VexmoraAudioProcessorEditor& editor, const juce::Array<juce::File>& skinFolders) { return editor.buildSkinMenu (skinFolders); }
    static vexmora::MarksFingerprint computeMarksFingerprint (const VexmoraAudioProcessorEditor& editor) { return editor.computeMarksFingerprint(); }
    static juce::Point<int> designOffset (const VexmoraAudioProcessorEditor& editor) { return editor.designOffset(); }
    static float designScale (const VexmoraAudioProcessorEditor& editor) { return editor.designScale(); }
    static void drawDamagedBrain (VexmoraAudioProcessorEditor& editor, juce::Graphics& g, float scale, int x, int y) { editor.drawDamagedBrain (g, scale, x, y); }
    static void drawOptionsPanel (VexmoraAudioProcessorEditor& editor, juce::Graphics& g) { editor.drawOptionsPanel (g); }
    static void fitMarksToParameters (VexmoraAudioProcessorEditor& editor) { editor.fitMarksToParameters(); }
    static juce::File getSkinPresetsFolder (const VexmoraAudioProcessorEditor& editor) { return editor.getSkinPresetsFolder(); }
    static void invalidateDamageRender (VexmoraAudioProcessorEditor& editor) { editor.invalidateDamageRender(); }
    static bool isBrainPixel (const VexmoraAudioProcessorEditor& editor, juce::Point<float> brainPoint) { return editor.isBrainPixel (brainPoint); }
    static void loadMarksFromState (VexmoraAudioProcessorEditor& editor) { editor.loadMarksFromState(); }
    static void loadPreset (VexmoraAudioProcessorEditor& editor, const juce::String& name) { editor.loadPreset (name); }
    static void loadSkin (VexmoraAudioProcessorEditor& editor, const juce::File& folder) { editor.loadSkin (folder); }
    static void onSkinMenuResult (VexmoraAudioProcessorEditor& editor, int result, const juce::Array<juce::File>& skinFolders) { editor.onSkinMenuResult (result, skinFolders); }
    static void rebuildDamagedBrainCache (VexmoraAudioProcessorEditor& editor) { editor.rebuildDamagedBrainCache(); }
    static void rebuildZoneField (VexmoraAudioProcessorEditor& editor, int zone) { editor.rebuildZoneField (zone); }
    static void savePreset (VexmoraAudioProcessorEditor& editor, const juce::String& rawName) { editor.savePreset (rawName); }
    static void syncMarksToState (VexmoraAudioProcessorEditor& editor) { editor.syncMarksToState(); }
    static void timerCallback (VexmoraAudioProcessorEditor& editor) { editor.timerCallback(); }
    static juce::Point<float> toDesign (const VexmoraAudioProcessorEditor& editor, juce::Point<float> editorPoint) { return editor.toDesign (editorPoint); }
    static void updateZoneDamage (VexmoraAudioProcessorEditor& editor, int zone) { editor.updateZoneDamage (zone); }
};
