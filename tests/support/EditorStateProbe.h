/*
 * Forwards to the editor's members through static functions that take the editor as their first
 * argument and keep nothing themselves. Data members come back as references, so a test can both
 * read and set them in place, while member functions are called with the arguments unchanged.
 * Renaming a member in the editor breaks the build here, in one place, instead of in each test.
 * Where a member is private, the editor has to name this struct as a friend.
 */
#pragma once

#include "canvas/PluginEditor.h"

#include <vector>

/** The one way for tests, benchmarks and fuzz targets to look inside the editor or to set up a case
    that no mouse event, state or skin file reaches directly. Each function names the editor's own
    member and hands it out as it is (a reference, or the member function's result). */
struct EditorStateProbe
{
    using Editor = VexmoraAudioProcessorEditor;

    // Data members, as references.
    static auto& activePresetName (Editor& editor) { return editor.activePresetName; }
    // In this group `auto&` takes the member's type from the editor, so a changed type needs no
    // change here, and nothing is copied. The reference is valid only as long as the editor.
    // Writing through it runs none of the editor's functions: a test that needs a follow-up, such
    // as invalidateDamageRender or rebuildZoneField, calls it itself.
    static auto& aspectConstrainer (Editor& editor) { return editor.aspectConstrainer; }
    static auto& backgroundColour (Editor& editor) { return editor.backgroundColour; }
    static auto& backgroundImage (Editor& editor) { return editor.backgroundImage; }
    static auto& bloodColour (Editor& editor) { return editor.bloodColour; }
    static auto& brainImage (Editor& editor) { return editor.brainImage; }
    static auto& cacheDirty (Editor& editor) { return editor.cacheDirty; }
    static auto& crossImage (Editor& editor) { return editor.crossImage; }
    static auto& damagedBrainCache (Editor& editor) { return editor.damagedBrainCache; }
    static auto& face (Editor& editor) { return editor.face; }
    static auto& hammerActiveImage (Editor& editor) { return editor.hammerActiveImage; }
    static auto& hammerImage (Editor& editor) { return editor.hammerImage; }
    static auto& hasLastCutPoint (Editor& editor) { return editor.hasLastCutPoint; }
    static auto& helpIcon (Editor& editor) { return editor.helpIcon; }
    static auto& helpVisible (Editor& editor) { return editor.helpVisible; }
    static auto& hoverZone (Editor& editor) { return editor.hoverZone; }
    static auto& lastPointer (Editor& editor) { return editor.lastPointer; }
    static auto& lastRepaintMs (Editor& editor) { return editor.lastRepaintMs; }
    static auto& lastSeenActiveSkin (Editor& editor) { return editor.lastSeenActiveSkin; }
    static auto& marks (Editor& editor) { return editor.marks; }
    // This is the fingerprint the editor has stored; computeMarksFingerprint below returns the
    // result of a call, so a test can compare the two.
    static auto& marksFingerprint (Editor& editor) { return editor.marksFingerprint; }
    static auto& noHelpIcon (Editor& editor) { return editor.noHelpIcon; }
    static auto& openPatientFileImage (Editor& editor) { return editor.openPatientFileImage; }
    static auto& optionsOpen (Editor& editor) { return editor.optionsOpen; }
    static auto& patientFileBackgroundImage (Editor& editor) { return editor.patientFileBackgroundImage; }
    static auto& patientFileTextColour (Editor& editor) { return editor.patientFileTextColour; }
    static auto& patientFileTitle (Editor& editor) { return editor.patientFileTitle; }
    static auto& patientImage (Editor& editor) { return editor.patientImage; }
    static auto& patientPanelOpen (Editor& editor) { return editor.patientPanelOpen; }
    static auto& pointerInside (Editor& editor) { return editor.pointerInside; }
    static auto& presetDisplayName (Editor& editor) { return editor.presetDisplayName; }
    static auto& repeatApply (Editor& editor) { return editor.repeatApply; }
    static auto& repeatHeal (Editor& editor) { return editor.repeatHeal; }
    // Reads like an action but is a data member: this hands out the member itself and calls
    // nothing. The same holds for revealFolder, repeatApply and repeatHeal.
    static auto& requestRepaint (Editor& editor) { return editor.requestRepaint; }
    static auto& revealFolder (Editor& editor) { return editor.revealFolder; }
    static auto& savePresetImage (Editor& editor) { return editor.savePresetImage; }
    static auto& scalpelActiveImage (Editor& editor) { return editor.scalpelActiveImage; }
    static auto& scalpelImage (Editor& editor) { return editor.scalpelImage; }
    static auto& settingsIcon (Editor& editor) { return editor.settingsIcon; }
    static auto& showPercentage (Editor& editor) { return editor.showPercentage; }
    static auto& skinFolder (Editor& editor) { return editor.skinFolder; }
    static auto& skinName (Editor& editor) { return editor.skinName; }
    static auto& sliderAttachments (Editor& editor) { return editor.sliderAttachments; }
    static auto& tickboxImage (Editor& editor) { return editor.tickboxImage; }
    static auto& tickboxOnImage (Editor& editor) { return editor.tickboxOnImage; }
    static auto& toolKind (Editor& editor) { return editor.toolKind; }
    static auto& zoneFieldStale (Editor& editor) { return editor.zoneFieldStale; }
    static auto& zoneFields (Editor& editor) { return editor.zoneFields; }
    static auto& zoneNames (Editor& editor) { return editor.zoneNames; }
    static auto& zonePixels (Editor& editor) { return editor.zonePixels; }
    // A second overload for callers that hold a const editor; the other data members here can be
    // reached only through a non-const one.
    static const auto& zonePixels (const Editor& editor) { return editor.zonePixels; }
    static auto& zoneSliders (Editor& editor) { return editor.zoneSliders; }

    /** Every skin picture the editor holds. */
    static std::vector<juce::Image*> skinPictures (Editor& editor)
    {
        // Editor::skinPictures is a list of pointers to members, and `editor.*member` turns each
        // into the image of this editor. The result follows the order of that list, and a picture
        // added to the list appears here without a change. Nothing is filtered, so an image that
        // is not loaded is included too. The pointers are valid only while the editor exists.
        std::vector<juce::Image*> pictures;
        for (auto member : Editor::skinPictures)
            pictures.push_back (&(editor.*member));
        return pictures;
    }

    // Member functions, with the editor first.
    static void applyTool (Editor& editor, juce::Point<float> editorPoint, bool heal) { editor.applyTool (editorPoint, heal); }
    // presetNames is passed by non-const reference, so what the editor writes into it reaches the
    // caller. The menu is only returned, not shown.
    static juce::PopupMenu buildPresetMenu (Editor& editor, juce::StringArray& presetNames) { return editor.buildPresetMenu (presetNames); }
    // Takes the same kind of folder list as onSkinMenuResult, so a test can build the menu and
    // then pass in a result with that list, without opening a popup.
    static juce::PopupMenu buildSkinMenu (const Editor& editor, const juce::Array<juce::File>& skinFolders)
    {
        return editor.buildSkinMenu (skinFolders);
    }
    static vexmora::MarksFingerprint computeMarksFingerprint (const Editor& editor) { return editor.computeMarksFingerprint(); }
    static juce::Point<int> designOffset (const Editor& editor) { return editor.designOffset(); }
    static float designScale (const Editor& editor) { return editor.designScale(); }
    // Draws into whatever Graphics the caller gives, for example one over an image, so no window
    // is needed. The editor is not const here, so a test should not count on it being unchanged
    // afterwards.
    static void drawDamagedBrain (Editor& editor, juce::Graphics& g, float scale, int x, int y)
    {
        editor.drawDamagedBrain (g, scale, x, y);
    }
    static void drawOptionsPanel (Editor& editor, juce::Graphics& g) { editor.drawOptionsPanel (g); }
    static void fitMarksToParameters (Editor& editor) { editor.fitMarksToParameters(); }
    static juce::File getSkinPresetsFolder (const Editor& editor) { return editor.getSkinPresetsFolder(); }
    static void invalidateDamageRender (Editor& editor) { editor.invalidateDamageRender(); }
    // Takes a point of the brain, while applyTool and toDesign take a point of the editor. All of
    // them are Point<float>, so the compiler does not notice when they are mixed up.
    static bool isBrainPixel (const Editor& editor, juce::Point<float> brainPoint) { return editor.isBrainPixel (brainPoint); }
    static void loadMarksFromState (Editor& editor) { editor.loadMarksFromState(); }
    static void loadPreset (Editor& editor, const juce::String& name) { editor.loadPreset (name); }
    static void loadSkin (Editor& editor, const juce::File& folder) { editor.loadSkin (folder); }
    static void onSkinMenuResult (Editor& editor, int result, const juce::Array<juce::File>& skinFolders)
    {
        editor.onSkinMenuResult (result, skinFolders);
    }
    static void rebuildDamagedBrainCache (Editor& editor) { editor.rebuildDamagedBrainCache(); }
    // The zone number is passed on as it is, here and in updateZoneDamage, so the caller has to
    // keep it in range.
    static void rebuildZoneField (Editor& editor, int zone) { editor.rebuildZoneField (zone); }
    static void savePreset (Editor& editor, const juce::String& rawName) { editor.savePreset (rawName); }
    static void syncMarksToState (Editor& editor) { editor.syncMarksToState(); }
    // Does the work of one timer tick at once, on the calling thread, so a test does not have to
    // wait for the timer or run a message loop.
    static void timerCallback (Editor& editor) { editor.timerCallback(); }
    static juce::Point<float> toDesign (const Editor& editor, juce::Point<float> editorPoint) { return editor.toDesign (editorPoint); }
    static void updateZoneDamage (Editor& editor, int zone) { editor.updateZoneDamage (zone); }
};
