#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The "Save patient" dialog, built and answered without the editor so both can be checked headless. */
namespace vexmora
{
/** Result codes of the dialog's two buttons. */
inline constexpr int saveDialogSaveResult = 1;
inline constexpr int saveDialogCancelResult = 0;

/** Black on white, with a name box offering the current patient's name. */
std::unique_ptr<juce::AlertWindow> makeSaveDialog (const juce::String& initialName);

/** The dialog's name box, or nullptr when it has none. */
juce::TextEditor* findNameEditor (const juce::AlertWindow& dialog);

/** The trimmed name to save for a dialog answer given its name box; empty for Cancel, a blank
    name or a missing box. */
juce::String nameToSave (int result, const juce::TextEditor* nameEditor);
} // namespace vexmora
