/*
 * Turns a patient snapshot into XML text and reads such text back. Writing appends a marks element
 * and a Base64 PNG to the state tree's XML. Reading goes from file to text to parsed root, and a
 * failure on the way is handed on as empty text or a null root until it ends as a document that is
 * not valid. The root is then split: a stripped copy becomes the state tree, while marks and
 * picture text come from the untouched original. The picture stays text until decodeBrainImage is
 * called, so a caller that has no use for it skips the decoding.
 */
#include "patients/PatientDocument.h"

#include "engine/StateNames.h"
#include "input/InputLimits.h"
#include "input/NumberReading.h"
#include "input/TextDecoding.h"
#include "skins/ImageDecoding.h"

namespace vexmora
{
namespace
{
namespace markProperty = stateNames::markProperty;

const juce::String stateTypeName { stateNames::stateType };
const juce::String marksTagName { stateNames::damageMarks };
const juce::String markTagName { stateNames::mark };
const juce::String imageTagName { "BrainImage" };

bool hasTag (const juce::XmlElement& element, const juce::String& tagName)
{
    return element.getTagName().equalsIgnoreCase (tagName);
}

// Null when there is no such child. Among duplicates the last wins, which suits
// buildPatientDocument: it appends its elements behind whatever the state already holds.
const juce::XmlElement* lastChildTagged (const juce::XmlElement& parent, const juce::String& tagName)
{
    const juce::XmlElement* found = nullptr;

    for (auto* child : parent.getChildIterator())
        if (hasTag (*child, tagName))
            found = child;

    return found;
}

// Keeps a missing attribute apart from a stored number, so that applyPatientDocument can fall back
// on the current brain size.
std::optional<int> intAttribute (const juce::XmlElement& element, const char* name)
{
    if (! element.hasAttribute (name))
        return {};

    return readInt (element.getStringAttribute (name));
}

float floatAttribute (const juce::XmlElement& element, const char* name)
{
    return markNumberFrom (readDouble (element.getStringAttribute (name)));
}

// Yields a mark whatever the element holds. The zone is not range-checked here; moveMarksOntoZones
// passes over values outside its zones.
DamageMark readMark (const juce::XmlElement& element)
{
    DamageMark mark;
    mark.zone = readInt (element.getStringAttribute (markProperty::zone));
    mark.x = floatAttribute (element, markProperty::x);
    mark.y = floatAttribute (element, markProperty::y);
    mark.radius = floatAttribute (element, markProperty::radius);
    mark.strength = floatAttribute (element, markProperty::strength);
    mark.seed = readInt (element.getStringAttribute (markProperty::seed));
    return mark;
}

// This also strips the Base64 text from BrainImage, so the state tree does not carry the picture
// along.
void deleteTextNodesRecursively (juce::XmlElement& element)
{
    element.deleteAllTextElements();

    for (auto* child : element.getChildIterator())
        deleteTextNodesRecursively (*child);
}

/** The root as the processor should hold it: DamageMarks children dropped, and text nodes
    (which a value tree cannot hold) removed up front rather than left to the conversion. */
juce::ValueTree stateWithoutMarks (const juce::XmlElement& root)
{
    // Works on a copy because readPatientDocument still takes the marks and the picture text from
    // root afterwards.
    juce::XmlElement copy (root);

    for (auto* child = copy.getFirstChildElement(); child != nullptr;)
    {
        // Fetched first, since removing the child also deletes it, along with its link to the next
        // one.
        auto* next = child->getNextElement();
        if (hasTag (*child, marksTagName))
            copy.removeChildElement (child, true);
        child = next;
    }

    deleteTextNodesRecursively (copy);
    return juce::ValueTree::fromXml (copy);
}
} // namespace

juce::String buildPatientDocument (const PatientSnapshot& snapshot)
{
    auto root = snapshot.state.createXml();
    if (root == nullptr)
        return {};

    auto* marksElement = root->createNewChildElement (marksTagName);
    marksElement->setAttribute ("brainWidth", snapshot.brainWidth);
    marksElement->setAttribute ("brainHeight", snapshot.brainHeight);

    // Prepended from the last, as appending walks the whole list each time.
    for (auto it = snapshot.marks.rbegin(); it != snapshot.marks.rend(); ++it)
    {
        const auto& mark = *it;
        auto* markElement = new juce::XmlElement (markTagName);
        // The parent owns the element from here on. Marks A, B, C are handled as C, B, A and each
        // lands in front, so the file lists A, B, C.
        marksElement->prependChildElement (markElement);
        markElement->setAttribute (markProperty::zone, (int) mark.zone);
        markElement->setAttribute (markProperty::x, (double) mark.x);
        markElement->setAttribute (markProperty::y, (double) mark.y);
        markElement->setAttribute (markProperty::radius, (double) mark.radius);
        markElement->setAttribute (markProperty::strength, (double) mark.strength);
        markElement->setAttribute (markProperty::seed, (int) mark.seed);
    }

    juce::XmlElement* imageElement = nullptr;

    if (snapshot.damagedBrain.isValid())
    {
        juce::MemoryOutputStream png (256);

        // When encoding fails, the document goes without a new picture, but state and marks are
        // still written.
        if (juce::PNGImageFormat().writeImageToStream (snapshot.damagedBrain, png))
        {
            imageElement = root->createNewChildElement (imageTagName);
            imageElement->setAttribute ("skin", snapshot.skinName);
            // Base64 spends four characters on three bytes: a PNG of 3,000,000 bytes adds
            // 4,000,000 to the text.
            imageElement->addTextElement (juce::Base64::toBase64 (png.getData(), png.getDataSize()));
        }
    }

    // Measured below in UTF-8 bytes rather than characters, because the reader's limit applies to
    // the size of the file.
    auto text = root->toString();

    // A file too large to be read back would lose the whole patient: the picture goes instead,
    // and a loader rebuilds it from the marks.
    if (imageElement != nullptr && (std::int64_t) text.getNumBytesAsUTF8() > limits::largestPatientFileBytes)
    {
        // This deletes the element, so imageElement is dangling afterwards, and the finished text
        // has to be built again without it.
        root->removeChildElement (imageElement, true);
        text = root->toString();
    }

    return text;
}

PatientDocument readPatientDocument (const juce::XmlElement& root)
{
    PatientDocument document;
    // Returns with valid still false, before anything is taken from a foreign XML file.
    if (! hasTag (root, stateTypeName))
        return document;

    document.valid = true;
    document.state = stateWithoutMarks (root);

    // A document without this element stays valid, with empty sizes and no marks.
    if (const auto* marksElement = lastChildTagged (root, marksTagName))
    {
        document.storedWidth = intAttribute (*marksElement, "brainWidth");
        document.storedHeight = intAttribute (*marksElement, "brainHeight");

        for (auto* child : marksElement->getChildIterator())
        {
            // Equality is enough because the list grows by one at a time. The first marks in the
            // file are kept, and children with other tags do not count.
            if (document.marks.size() == limits::mostMarks)
                break;

            if (hasTag (*child, markTagName))
                document.marks.push_back (readMark (*child));
        }
    }

    if (const auto* imageElement = lastChildTagged (root, imageTagName))
    {
        // Says only that the element exists; its text may still fail to decode, which
        // applyPatientDocument tests separately.
        document.hasImage = true;
        document.imageSkin = imageElement->getStringAttribute ("skin");
        document.imageText = imageElement->getAllSubText();
    }

    return document;
}

PatientDocument readPatientDocumentText (const juce::String& text)
{
    if (const auto root = parseXmlText (text))
        return readPatientDocument (*root);

    return {};
}

PatientDocument readPatientDocumentFile (const juce::File& file)
{
    // A refused file arrives as empty text, which parses to no root, so it needs no check of its
    // own.
    return readPatientDocumentText (loadTextFile (file, limits::largestPatientFileBytes));
}

juce::Image decodeBrainImage (const juce::String& base64Text)
{
    juce::MemoryOutputStream bytes;
    // A failed conversion may leave some bytes in the stream; they are dropped here, so
    // decodeImage only gets a complete one.
    if (base64Text.isEmpty() || ! juce::Base64::convertFromBase64 (bytes, base64Text))
        return {};

    return decodeImage (bytes.getData(), bytes.getDataSize());
}
} // namespace vexmora
