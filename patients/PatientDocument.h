#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>

#include "canvas/DamageMark.h"

#include <optional>
#include <vector>

/** The patient file (.vxp) as text: the state tree's XML with the editor's marks, the brain size
    they were made on and a PNG of the damaged brain appended. */
namespace vexmora
{
/** What a patient file is built from. */
struct PatientSnapshot
{
    juce::ValueTree state;
    std::vector<DamageMark> marks;
    int brainWidth = 0;
    int brainHeight = 0;
    juce::String skinName;
    juce::Image damagedBrain;
};

/** The document text; empty when the state tree yields no XML (then nothing may be written). The
    picture is left out when the document would otherwise be too large for a reader to take. */
juce::String buildPatientDocument (const PatientSnapshot& snapshot);

/** The items a loader takes from a patient file. */
struct PatientDocument
{
    /** False for a file that cannot be read or parsed, or whose root is not the state type. */
    bool valid = false;
    /** The whole document as a state tree, without its DamageMarks children. */
    juce::ValueTree state;
    /** Size attributes of the last DamageMarks element; empty when it or the attribute is missing. */
    std::optional<int> storedWidth;
    std::optional<int> storedHeight;
    /** The Mark children of the last DamageMarks element, in document order. */
    std::vector<DamageMark> marks;
    bool hasImage = false;
    juce::String imageSkin;
    /** All text of the last BrainImage element, still Base64. */
    juce::String imageText;
};

PatientDocument readPatientDocument (const juce::XmlElement& root);
PatientDocument readPatientDocumentText (const juce::String& text);
/** Invalid for anything but a regular file of at most limits::largestPatientFileBytes. */
PatientDocument readPatientDocumentFile (const juce::File& file);

/** The stored picture, or a null image when the text is not strict Base64 or not an image. */
juce::Image decodeBrainImage (const juce::String& base64Text);
} // namespace vexmora
