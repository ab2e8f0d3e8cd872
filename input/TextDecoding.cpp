#include "input/TextDecoding.h"

#include "input/FileReading.h"
#include "input/InputLimits.h"

namespace vexmora
{
namespace
{
bool isContinuation (juce::uint8 byte)
{
    return (byte & 0xc0) == 0x80;
}

/** The length of the well-formed UTF-8 sequence at data (RFC 3629: no overlong forms, surrogates
    or code points above U+10FFFF), or 0 when none starts there. */
size_t wellFormedSequenceLength (const juce::uint8* data, size_t available)
{
    const auto lead = data[0];

    if (lead < 0x80)
        return 1;

    size_t length = 0;
    juce::uint8 secondLow = 0x80, secondHigh = 0xbf;

    if (lead >= 0xc2 && lead <= 0xdf)
        length = 2;
    else if (lead >= 0xe0 && lead <= 0xef)
    {
        length = 3;
        secondLow = lead == 0xe0 ? 0xa0 : 0x80;
        secondHigh = lead == 0xed ? 0x9f : 0xbf;
    }
    else if (lead >= 0xf0 && lead <= 0xf4)
    {
        length = 4;
        secondLow = lead == 0xf0 ? 0x90 : 0x80;
        secondHigh = lead == 0xf4 ? 0x8f : 0xbf;
    }
    else
        return 0;

    if (available < length || data[1] < secondLow || data[1] > secondHigh)
        return 0;

    for (size_t i = 2; i < length; ++i)
        if (! isContinuation (data[i]))
            return 0;

    return length;
}
bool isNameStart (juce::juce_wchar character)
{
    return character != '?' && character != '!' && character != '/' && ! juce::CharacterFunctions::isWhitespace (character);
}

/** True when, after the root element's start, some "<?...?>" is followed (past any white space)
    by anything but markup. */
bool hasProcessingInstructionBeforeText (const juce::String& text)
{
    auto rootStart = 0;
    for (rootStart = text.indexOfChar ('<'); rootStart >= 0 && ! isNameStart (text[rootStart + 1]);)
        rootStart = text.indexOfChar (rootStart + 1, '<');

    if (rootStart < 0)
        return false;

    for (auto start = text.indexOf (rootStart, "<?"); start >= 0; start = text.indexOf (start + 2, "<?"))
    {
        const auto end = text.indexOf (start + 2, "?>");
        if (end < 0)
            return false;

        auto next = end + 2;
        while (juce::CharacterFunctions::isWhitespace (text[next]))
            ++next;

        if (text[next] != 0 && text[next] != '<')
            return true;
    }

    return false;
}

/** The first "<!" followed by the word in any letter case, at or after from; the end of the text
    when there is none. Looks for '<' first: a case-blind search at every character is slow on
    megabytes of text. */
juce::String::CharPointerType findDeclaration (juce::String::CharPointerType from, const char* word)
{
    const juce::CharPointer_ASCII name (word);
    const auto nameLength = (int) name.length();

    for (auto at = juce::CharacterFunctions::find (from, (juce::juce_wchar) '<'); ! at.isEmpty();
         at = juce::CharacterFunctions::find (at + 1, (juce::juce_wchar) '<'))
        if (at[1] == '!' && (at + 2).compareIgnoreCaseUpTo (name, nameLength) == 0)
            return at;

    return from.findTerminatingNull();
}

/** True when a document type declaration declares entities. The framework's parser expands them
    recursively without a limit, so an entity that refers to itself overflows the stack. Nothing
    this program writes declares entities. */
bool declaresEntities (const juce::String& text)
{
    const auto doctype = findDeclaration (text.getCharPointer(), "DOCTYPE");
    return ! doctype.isEmpty() && ! findDeclaration (doctype, "ENTITY").isEmpty();
}
/** The framework's parser recurses once per element with content, so tens of thousands of nested
    elements overflow the stack. Each such element ends its start tag with a '>' that no '/'
    precedes, so counting those bounds the depth from above without following the parser's rules.
    The framework writes every '>' outside markup as "&gt;". */
bool hasMoreTagEndsThan (const juce::String& text, int limit)
{
    auto count = 0;
    juce::juce_wchar previous = 0;

    for (auto character = text.getCharPointer(); ! character.isEmpty(); ++character)
    {
        const auto current = *character;
        if (current == '>' && previous != '/' && ++count > limit)
            return true;
        previous = current;
    }

    return false;
}
} // namespace

std::unique_ptr<juce::XmlElement> parseXmlText (const juce::String& text)
{
    if (hasProcessingInstructionBeforeText (text) || declaresEntities (text)
        || hasMoreTagEndsThan (text, limits::mostXmlTagEnds))
        return {};

    return juce::parseXML (text);
}

juce::String utf8TextFromBytes (const void* data, size_t size)
{
    const auto* bytes = static_cast<const juce::uint8*> (data);

    if (bytes == nullptr)
        return {};

    juce::MemoryOutputStream repaired (size + 1);
    size_t position = 0, wellFormedFrom = 0;

    // Well-formed runs are copied whole: byte by byte, megabytes of text take a long time.
    while (position < size && bytes[position] != 0)
    {
        if (const auto length = wellFormedSequenceLength (bytes + position, size - position))
        {
            position += length;
            continue;
        }

        repaired.write (bytes + wellFormedFrom, position - wellFormedFrom);
        repaired << "\xef\xbf\xbd";
        wellFormedFrom = ++position;
    }

    repaired.write (bytes + wellFormedFrom, position - wellFormedFrom);
    return juce::String::fromUTF8 (static_cast<const char*> (repaired.getData()), (int) repaired.getDataSize());
}

juce::String loadTextFile (const juce::File& file, std::int64_t largestSize)
{
    const auto bytes = readRegularFile (file, largestSize);

    if (! bytes.has_value())
        return {};

    const auto* data = static_cast<const juce::uint8*> (bytes->getData());
    const auto size = bytes->getSize();

    // UTF-16 text is converted unit by unit by the framework, which cannot overrun.
    if (size >= 2 && (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (data)
                      || juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (data)))
        return juce::String::createStringFromData (data, (int) size);

    if (size >= 3 && juce::CharPointer_UTF8::isByteOrderMark (data))
        return utf8TextFromBytes (data + 3, size - 3);

    return utf8TextFromBytes (data, size);
}

std::unique_ptr<juce::XmlElement> parseStateBlobXml (const void* data, int sizeInBytes)
{
    constexpr juce::uint32 magic = 0x21324356; // "VC2!"

    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != magic)
        return {};

    const auto storedLength = (int) juce::ByteOrder::littleEndianInt (static_cast<const char*> (data) + 4);

    if (storedLength <= 0)
        return {};

    return parseXmlText (utf8TextFromBytes (static_cast<const char*> (data) + 8,
                                              (size_t) juce::jmin (sizeInBytes - 8, storedLength)));
}
} // namespace vexmora
