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

    if (auto* nameEditor = dialog->getTextEditor (nameEditorId))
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

juce::String nameToSave (int result, const juce::AlertWindow& dialog)
{
    if (result != saveDialogSaveResult)
        return {};

    const auto* nameEditor = dialog.getTextEditor (nameEditorId);
    return nameEditor != nullptr ? nameEditor->getText().trim() : juce::String();
}
} // namespace vexmora
