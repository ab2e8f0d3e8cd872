#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "canvas/ChangeGestures.h"
#include "canvas/DamageMark.h"
#include "canvas/EditorFace.h"
#include "canvas/MarksFingerprint.h"
#include "canvas/RepaintAreas.h"
#include "engine/PluginProcessor.h"
#include "engine/StateNames.h"
#include "skins/SkinIni.h"

#include <array>
#include <memory>
#include <vector>

namespace vexmora
{
struct PatientDocument;
}

/** The whole user interface: one component that draws the skin and the damaged brain itself and
    decodes every press from its position. All geometry lives in a 1536 x 864 design space. */
class VexmoraAudioProcessorEditor : public juce::AudioProcessorEditor,
                                    private juce::Timer
{
public:
    explicit VexmoraAudioProcessorEditor (VexmoraAudioProcessor& processor);
    ~VexmoraAudioProcessorEditor() override;

    //==============================================================================
    // Component overrides
    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    /** The tests' one way inside (tests/support/EditorStateProbe.h). */
    friend struct EditorStateProbe;

    void timerCallback() override;

    //==============================================================================
    // Design space
    float designScale() const;
    juce::Point<int> designOffset() const;
    juce::Point<float> toDesign (juce::Point<float> editorPoint) const;

    //==============================================================================
    // Damage marks model
    bool isBrainPixel (juce::Point<float> brainPoint) const;
    void rebuildZoneField (int zone);
    void updateZoneDamage (int zone);
    void syncMarksToState();
    void loadMarksFromState();
    vexmora::MarksFingerprint computeMarksFingerprint() const;
    void fitMarksToParameters();
    void invalidateDamageRender();

    //==============================================================================
    // Damage tools
    void handleToolPress (const juce::MouseEvent& event);
    void applyTool (juce::Point<float> editorPoint, bool heal);

    //==============================================================================
    // Drawing
    void drawDamagedBrain (juce::Graphics& g, float scale, int x, int y);
    void drawHelpBox (juce::Graphics& g, float x, float y, float width, float height, const juce::String& text);
    void drawPresetNameBox (juce::Graphics& g);
    void drawActiveTool (juce::Graphics& g);
    void drawPatientPanel (juce::Graphics& g);
    void drawHoverBox (juce::Graphics& g);
    void drawHelpOverlay (juce::Graphics& g);
    void drawOptionsPanel (juce::Graphics& g);
    void rebuildDamagedBrainCache();
    /** Makes the face fit the editor's size and the context's display scale. */
    void prepareFace (juce::Graphics& g);
    float zoneParameterValue (int zone) const;

    //==============================================================================
    // Repainting
    vexmora::EditorView currentView() const;
    /** Asks for the areas whose picture differs from the view last asked for. */
    void repaintWhatChanged();
    void repaintWholeEditor();
    /** Where repaint requests go: the component's own repaint; replaceable so that tests and
        benchmarks see the areas each change asks for. */
    std::function<void (juce::Rectangle<int>)> requestRepaint { [this] (juce::Rectangle<int> area) { repaint (area); } };

    //==============================================================================
    // Skins
    juce::File chooseStartupSkin();
    void followActiveSkin();
    void loadSkin (const juce::File& folder);
    void showSkinMenu();
    void onSkinMenuResult (int result, const juce::Array<juce::File>& skinFolders);
    juce::PopupMenu buildSkinMenu (const juce::Array<juce::File>& skinFolders) const;
    /** Shows a folder in the system's file browser; replaceable so tests stay headless. */
    std::function<void (const juce::File&)> revealFolder { [] (const juce::File& folder) { folder.revealToUser(); } };

    //==============================================================================
    // Patient files
    juce::File getSkinPresetsFolder() const;
    void showSaveDialog();
    void savePreset (const juce::String& rawName);
    void showPresetMenu();
    /** The patient menu with "Default" first; fills presetNames, indexed by item ID. */
    juce::PopupMenu buildPresetMenu (juce::StringArray& presetNames);
    void addPresetItems (juce::PopupMenu& menu, const juce::File& folder, const juce::String& prefix,
                         int& nextItemId, juce::StringArray& presetNames);
    void loadPreset (const juce::String& name);
    /** What taking a patient file did beyond its state and marks. */
    struct PatientLoadOutcome;
    void resetToDefaults();
    /** Takes the state, marks and picture of an accepted patient file; the applied skin stays. */
    PatientLoadOutcome applyPatientDocument (const vexmora::PatientDocument& document);

    //==============================================================================
    // Members, in the order the editor is built (and destroyed in reverse).
    VexmoraAudioProcessor& processorRef;

    juce::File skinFolder;
    juce::String skinName { vexmora::stateNames::defaultSkin };

    juce::Image backgroundImage, patientImage, brainImage, patientFileBackgroundImage, settingsIcon, helpIcon,
        noHelpIcon, hammerImage, hammerActiveImage, scalpelImage, scalpelActiveImage, savePresetImage,
        openPatientFileImage, tickboxImage, tickboxOnImage, crossImage;
    /** Those pictures in the order of vexmora::skinImagePaths, the files they are loaded from. */
    static const std::array<juce::Image VexmoraAudioProcessorEditor::*, 16> skinPictures;

    juce::Colour backgroundColour = vexmora::SkinSettings().backgroundColour;
    juce::Colour bloodColour = vexmora::SkinSettings().bloodColour;
    juce::Colour patientFileTextColour = vexmora::SkinSettings().patientFileTextColour;
    juce::String patientFileTitle = vexmora::SkinSettings().patientFileTitle;
    std::array<juce::String, 6> zoneNames = vexmora::SkinSettings().zoneNames;
    std::array<std::vector<juce::Point<int>>, 6> zonePixels;

    std::array<juce::Slider, 6> zoneSliders;
    std::array<std::unique_ptr<juce::SliderParameterAttachment>, 6> sliderAttachments;
    juce::ComponentBoundsConstrainer aspectConstrainer;

    ToolKind toolKind = ToolKind::none;
    std::vector<DamageMark> marks;
    juce::Point<float> lastPointer;
    bool pointerInside = false;
    bool repeatApply = false;
    bool repeatHeal = false;
    juce::Point<float> lastCutPoint;
    bool hasLastCutPoint = false;
    bool helpVisible = false;
    bool optionsOpen = false;
    bool patientPanelOpen = false;
    bool showPercentage = true;
    int hoverZone = -1;
    juce::String presetDisplayName { vexmora::stateNames::defaultPreset };
    juce::String activePresetName { vexmora::stateNames::defaultPreset };
    vexmora::MarksFingerprint marksFingerprint;
    /** Tells the timer when the state's marks may have changed, so an idle tick reads none of them. */
    vexmora::StateMarksWatch marksWatch { processorRef.valueTreeState.state };
    juce::String lastSeenActiveSkin;
    juce::Image damagedBrainCache;
    /** The skin's pictures resampled for the current size and display scale. */
    vexmora::EditorFace face;
    vexmora::EditorView requestedView;
    vexmora::ToolOutlines toolOutlines;
    bool cacheDirty = true;
    std::array<std::vector<float>, 6> zoneFields;
    std::array<bool, 6> zoneFieldStale { true, true, true, true, true, true };
    juce::int64 lastRepaintMs = 0;
    /** The host's change gestures around the parameter changes of a stroke or a patient load. */
    vexmora::ChangeGestures changeGestures { processorRef.valueTreeState };

    void repaintIfThrottleAllows();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VexmoraAudioProcessorEditor)
};
