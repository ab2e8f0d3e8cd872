#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <memory>

/** Text from outside the program (host state blobs, patient files, skin.ini, the selection file).
    The framework's UTF-8 reading trusts every lead byte and steps past the end of a string whose
    last sequence is cut short, so broken UTF-8 is repaired before any of it becomes a String. */
namespace vexmora
{
/** The bytes as text up to the first zero byte: well-formed UTF-8 sequences are kept as they are,
    every byte of a malformed one becomes U+FFFD. */
juce::String utf8TextFromBytes (const void* data, size_t size);

/** A file's text read the way File::loadFileAsString reads it (UTF-16 and UTF-8 byte-order marks
    honoured), with malformed UTF-8 repaired; empty when readRegularFile refuses the file
    (input/FileReading.h) or it holds more than largestSize bytes. */
juce::String loadTextFile (const juce::File& file, std::int64_t largestSize);

/** The framework's XML parse of the text, or null. What the framework's parser cannot survive is
    refused instead: a processing instruction inside the root element followed by text (as in
    <a><?p?>x</a>) loops it forever, and an entity declared in terms of itself, or elements nested
    tens of thousands deep, overflow its stack. For that, a document with more than
    limits::mostXmlTagEnds tag ends other than "/>" (about 500 elements that hold content) is
    refused; elements without content, such as the damage marks, are not counted. */
std::unique_ptr<juce::XmlElement> parseXmlText (const juce::String& text);

/** The XML of a host state blob, read as AudioProcessor::getXmlFromBinary reads it (magic, stored
    length, text cut at the end of the data), with malformed UTF-8 repaired; null when unreadable. */
std::unique_ptr<juce::XmlElement> parseStateBlobXml (const void* data, int sizeInBytes);
} // namespace vexmora
