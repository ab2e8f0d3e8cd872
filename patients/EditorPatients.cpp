/*
 * Moves patients between files on disk and the open editor, and offers them through a save dialog
 * and a menu. A menu pick goes to loadPreset, which checks the file, hands it to
 * applyPatientDocument and then refreshes marks, zones and picture in a fixed order. Saving runs
 * the other way: savePreset turns the typed name into a target, gathers state, marks and picture,
 * and adopts the name only once the file is written. Dialog and menu answer later, so their
 * callbacks hold the editor through a SafePointer and leave it alone once it is gone.
 */
#include "canvas/PluginEditor.h"

#include "canvas/DamageModel.h"
#include "canvas/DesignSpace.h"
#include "canvas/FaceLayout.h"
#include "engine/Parameters.h"
#include "engine/StateNames.h"
#include "input/FileWriting.h"
#include "patients/PatientDocument.h"
#include "patients/PatientMarks.h"
#include "patients/PresetFolders.h"
#include "patients/PresetNames.h"
#include "patients/SaveDialog.h"
#include "skins/SkinLocations.h"

namespace
{
const juce::Identifier activeSkinProperty { vexmora::stateNames::activeSkin };
const juce::Identifier activePresetProperty { vexmora::stateNames::activePreset };

// Item ids double as indices into presetNames, and nextItemId is passed by reference so that
// numbering runs on through submenus and from one presets folder to the next. Starting at 2, a
// folder with two files uses 2 and 3, and the next file met gets 4. Submenus take no id.
void addEntries (juce::PopupMenu& menu, const std::vector<vexmora::PresetListEntry>& entries,
                 const juce::String& activePresetName, int& nextItemId, juce::StringArray& presetNames)
{
    for (const auto& entry : entries)
    {
        if (entry.isFolder())
        {
            juce::PopupMenu submenu;
            addEntries (submenu, entry.children, activePresetName, nextItemId, presetNames);
            menu.addSubMenu (entry.title, submenu, true);
            continue;
        }

        const auto itemId = nextItemId++;
        // StringArray::set appends when the index lies past the end, which would file the name
        // under a smaller id, so the array is padded first.
        while (presetNames.size() <= itemId)
            presetNames.add ({});

        presetNames.set (itemId, entry.relativeName);
        menu.addItem (itemId, entry.title, true, entry.relativeName == activePresetName);
    }
}
} // namespace

struct VexmoraAudioProcessorEditor::PatientLoadOutcome
{
    /** The file was made on another skin or brain size, so its marks are fitted to its parameters. */
    bool mismatch = false;
    // Set once damagedBrainCache holds the file's picture; loadPreset then leaves cacheDirty
    // false.
    bool imageLoaded = false;
};

void VexmoraAudioProcessorEditor::resetToDefaults()
{
    marks.clear();
    vexmora::parameters::resetToZero (processorRef.valueTreeState);
}

VexmoraAudioProcessorEditor::PatientLoadOutcome VexmoraAudioProcessorEditor::applyPatientDocument (const vexmora::PatientDocument& document)
{
    auto& parameters = processorRef.valueTreeState;
    PatientLoadOutcome outcome;
    marks.clear();

    // Read before replaceState brings in the file's own skin name, and written back after it, so
    // loading a patient keeps the skin in use.
    const auto previousSkin = parameters.state.getProperty (activeSkinProperty, skinName).toString();
    // A missing size counts as the current one and so causes no mismatch by itself.
    const auto storedWidth = document.storedWidth.value_or (brainImage.getWidth());
    const auto storedHeight = document.storedHeight.value_or (brainImage.getHeight());

    outcome.mismatch = ! document.hasImage || ! document.imageSkin.equalsIgnoreCase (previousSkin)
                    || storedWidth != brainImage.getWidth() || storedHeight != brainImage.getHeight();

    parameters.replaceState (vexmora::parameters::withUsableValues (document.state));
    parameters.state.setProperty (activeSkinProperty, previousSkin, nullptr);

    // Has to come before the scale, which reads the size of brainImage, and before the picture's
    // skin is compared with skinName.
    const auto previousSkinFolder = vexmora::findSkinFolderByName (previousSkin);
    if (previousSkinFolder != juce::File() && ! previousSkinFolder.getFileName().equalsIgnoreCase (skinName))
        loadSkin (previousSkinFolder);

    // From a stored 400 by 300 to a current 800 by 300 the scales are 2 and 1, and the radius
    // scale is 1.5: a mark at x 100 with radius 10 lands at x 200 with radius 15.
    const auto scale = vexmora::markScaleFor (brainImage.getWidth(), brainImage.getHeight(), storedWidth, storedHeight);
    for (const auto& mark : document.marks)
        marks.push_back (vexmora::scaledMark (mark, scale));

    // Runs on the scaled positions, because the zone pixels belong to the current image.
    vexmora::moveMarksOntoZones (marks, zonePixels, [this] (juce::Point<float> point) { return isBrainPixel (point); });

    // A picture made on another skin would show the wrong brain. It is skipped, imageLoaded stays
    // false and loadPreset marks the cache dirty.
    if (document.hasImage && document.imageSkin.equalsIgnoreCase (skinName))
    {
        const auto storedPicture = vexmora::decodeBrainImage (document.imageText);
        if (storedPicture.isValid())
        {
            damagedBrainCache = storedPicture;
            outcome.imageLoaded = true;
        }
    }

    return outcome;
}

juce::File VexmoraAudioProcessorEditor::getSkinPresetsFolder() const
{
    return vexmora::getSkinPresetsFolder (skinFolder);
}

void VexmoraAudioProcessorEditor::showSaveDialog()
{
    auto* dialog = vexmora::makeSaveDialog (presetDisplayName).release();
    juce::Component::SafePointer<VexmoraAudioProcessorEditor> editor (this);

    const auto answer = [dialog, editor] (int result)
    {
        // The dialog owns itself: whatever the answer, it goes away here.
        std::unique_ptr<juce::AlertWindow> owned (dialog);
        // Read while owned still keeps the dialog, and with it the name editor, alive.
        const auto name = vexmora::nameToSave (result, vexmora::findNameEditor (*owned));

        if (editor != nullptr && name.isNotEmpty())
            editor->savePreset (name);
    };

    // The last argument is false because the callback deletes the dialog; with true it would be
    // deleted twice.
    dialog->enterModalState (true, juce::ModalCallbackFunction::create (answer), false);
}

void VexmoraAudioProcessorEditor::savePreset (const juce::String& rawName)
{
    // Separators and other reserved characters become underscores before trimming: "a/b " is saved
    // as "a_b" and cannot point into a subfolder.
    const auto name = vexmora::patientFileNameFor (rawName);
    if (name.isEmpty())
        return;

    const auto target = vexmora::saveTargetIn (vexmora::getUserPresetsFolder(), name);
    if (target == juce::File())
        return;

    // The scratch image is thrown away. What matters is damagedBrainCache, which the snapshot
    // below stores and which may be stale or null until the brain is drawn.
    if ((cacheDirty || damagedBrainCache.isNull()) && brainImage.isValid())
    {
        juce::Image scratch (juce::Image::ARGB, brainImage.getWidth(), brainImage.getHeight(), true);
        juce::Graphics g (scratch);
        drawDamagedBrain (g, 1.0f, 0, 0);
    }

    const auto text = vexmora::buildPatientDocument ({ processorRef.valueTreeState.copyState(), marks, brainImage.getWidth(),
                                                       brainImage.getHeight(), skinName, damagedBrainCache });
    // Leaving here keeps the previous preset name on display, as the patient was not stored under
    // the new one.
    if (text.isEmpty() || ! vexmora::writeTextFile (target, text))
        return;

    activePresetName = name;
    presetDisplayName = vexmora::presetFileTitle (name);
    processorRef.valueTreeState.state.setProperty (activePresetProperty, activePresetName, nullptr);
    repaintWholeEditor();
}

juce::PopupMenu VexmoraAudioProcessorEditor::buildPresetMenu (juce::StringArray& presetNames)
{
    // Index 0 stays blank because a dismissed menu answers 0, which presetNameForMenuResult turns
    // into no name. Index 1 is the default entry, so files start at 2.
    presetNames = { "", vexmora::stateNames::defaultPreset };

    juce::PopupMenu menu;
    menu.addItem (1, vexmora::stateNames::defaultPreset, true, presetDisplayName == vexmora::stateNames::defaultPreset);

    auto nextItemId = 2;
    addPresetItems (menu, vexmora::getUserPresetsFolder(), {}, nextItemId, presetNames);
    addPresetItems (menu, getSkinPresetsFolder(), {}, nextItemId, presetNames);
    return menu;
}

void VexmoraAudioProcessorEditor::showPresetMenu()
{
    juce::StringArray presetNames;
    auto menu = buildPresetMenu (presetNames);

    const auto space = DesignSpace::forEditorSize (getWidth(), getHeight());
    const auto nameBox = localAreaToGlobal (space.rounded (vexmora::face::nameBox));

    juce::Component::SafePointer<VexmoraAudioProcessorEditor> editor (this);
    // The names are captured by copy, since the local array is gone by the time the menu answers.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea (nameBox),
                        [presetNames, editor] (int result)
                        {
                            const auto name = vexmora::presetNameForMenuResult (result, presetNames);
                            if (editor != nullptr && name.isNotEmpty())
                                editor->loadPreset (name);
                        });
}

void VexmoraAudioProcessorEditor::addPresetItems (juce::PopupMenu& menu, const juce::File& folder, const juce::String& prefix,
                                                  int& nextItemId, juce::StringArray& presetNames)
{
    addEntries (menu, vexmora::listPresets (folder, prefix), activePresetName, nextItemId, presetNames);
}

void VexmoraAudioProcessorEditor::loadPreset (const juce::String& name)
{
    const auto isDefault = vexmora::isDefaultPresetName (name);
    PatientLoadOutcome outcome;

    if (isDefault)
    {
        changeGestures.beginAll();
        resetToDefaults();
    }
    else
    {
        // The menu passes on only a relative name, so a regular file in the user's folder wins
        // over one of the same name in the skin's folder.
        const auto file = vexmora::patientFileFor (name, vexmora::getUserPresetsFolder(), getSkinPresetsFolder());
        const auto document = vexmora::readPatientDocumentFile (file);
        if (! document.valid)
            return;

        // Begun only after the early return, so an unreadable file changes nothing and leaves no
        // gesture open without its endAll.
        changeGestures.beginAll();
        outcome = applyPatientDocument (document);
    }

    activePresetName = name;
    presetDisplayName = vexmora::presetDisplayNameFor (name);
    // For a loaded file, replaceState has brought in whatever preset name was stored there, so the
    // property is set after it.
    processorRef.valueTreeState.state.setProperty (activePresetProperty, activePresetName, nullptr);

    zoneFieldStale.fill (true);
    // The tree read from a file comes without its DamageMarks children, so this has to follow
    // applyPatientDocument.
    syncMarksToState();

    // Marks from a file with a picture, made on the same skin and size, are kept as stored.
    if (isDefault || outcome.mismatch)
        fitMarksToParameters();

    for (int zone = 0; zone < vexmora::zoneCount; ++zone)
        updateZoneDamage (zone);

    changeGestures.endAll();
    cacheDirty = ! outcome.imageLoaded;
    repaintWholeEditor();
}
