/*
 * Builds the dialog that asks for a patient name and turns its answer into the name to save. The
 * caller owns the dialog, and its name box is found again through one shared id. The result code
 * and that box then go to nameToSave, where an empty string means there is nothing to save.
 */
#include "patients/SaveDialog.h"

namespace vexmora
{
namespace
{
const juce::Colour paper { 0xffffffff };
const juce::Colour ink { 0xff000000 };
const char* const nameEditorId = "name";
} // namespace

std::unique_ptr<juce::AlertWindow> makeSaveDialog (const juce::String& initialName)
{
    auto dialog = std::make_unique<juce::AlertWindow> ("Save patient", "Enter a name for this patient preset:",
                                                       juce::MessageBoxIconType::QuestionIcon);
    dialog->setColour (juce::AlertWindow::backgroundColourId, paper);
    dialog->setColour (juce::AlertWindow::textColourId, ink);
    dialog->setColour (juce::AlertWindow::outlineColourId, ink);

    dialog->addTextEditor (nameEditorId, initialName, "Patient name:", false);

    // The box exists only once addTextEditor has run, so its colours are set after that.
    if (auto* nameEditor = findNameEditor (*dialog))
    {
        nameEditor->setColour (juce::TextEditor::backgroundColourId, paper);
        nameEditor->setColour (juce::TextEditor::textColourId, ink);
        nameEditor->setColour (juce::TextEditor::outlineColourId, ink);
        // A selection should not stand out from the background.
        nameEditor->setColour (juce::TextEditor::highlightColourId, paper);
        nameEditor->setColour (juce::TextEditor::highlightedTextColourId, ink);
    }

    dialog->addButton ("Save", saveDialogSaveResult, juce::KeyPress (juce::KeyPress::returnKey));
    dialog->addButton ("Cancel", saveDialogCancelResult, juce::KeyPress (juce::KeyPress::escapeKey));
    return dialog;
}

juce::TextEditor* findNameEditor (const juce::AlertWindow& dialog)
{
    return dialog.getTextEditor (nameEditorId);
}

juce::String nameToSave (int result, const juce::TextEditor* nameEditor)
{
    // A result other than Save counts as Cancel, and the box is not read then.
    if (result != saveDialogSaveResult || nameEditor == nullptr)
        return {};

    return nameEditor->getText().trim();
}
} // namespace vexmora
