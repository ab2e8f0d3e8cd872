/*
 * Flattens the children of a marks tree into one list of property values, and keeps a flag that
 * says when building and comparing such a list is worth the work. Equality tries the raw values
 * first and falls back to walking both texts in step, so no whole string is built for a
 * comparison. The watch raises its flag from tree callbacks; the owner takes the flag, builds a
 * new fingerprint and compares it with the one it holds.
 */
#include "canvas/MarksFingerprint.h"

#include "canvas/DamageModel.h"
#include "engine/StateNames.h"

#include <cstring>
#include <string>

namespace vexmora
{
namespace
{
constexpr size_t valuesPerChild = 6;

const juce::Identifier damageMarksType { stateNames::damageMarks };

/** Values that must print alike: same type and same content, a double to the last bit. */
bool sameValue (const juce::var& a, const juce::var& b)
{
    if (a.isInt() && b.isInt())
        return (int) a == (int) b;

    if (a.isDouble() && b.isDouble())
    {
        const auto x = (double) a, y = (double) b;
        // Bits are compared because == would call 0.0 and -0.0 equal although their texts may
        // differ.
        return std::memcmp (&x, &y, sizeof (double)) == 0;
    }

    if (a.isString() && b.isString())
        return a.toString() == b.toString();

    // Mixed types are left undecided: false merely sends operator== on to the texts, where int 1
    // and the string "1" both print as 1 and match.
    return false;
}
} // namespace

/** Walks a fingerprint's text as UTF-8 bytes, one value (with its separator) at a time. */
class FingerprintText
{
public:
    explicit FingerprintText (const MarksFingerprint& fingerprint) : values (fingerprint.values) {}

    /** The bytes not yet taken of the current piece; empty at the end of the text. */
    std::pair<const char*, size_t> rest()
    {
        // Even an empty value yields a piece with its separator, so an empty rest can only mean
        // the end of the text. Value 5 ends the first child with ";", value 6 starts the next one
        // and gets ":".
        while (offset == piece.size() && next < values.size())
        {
            const auto text = values[next].toString() + (next % valuesPerChild == valuesPerChild - 1 ? ";" : ":");
            piece.assign (text.toRawUTF8(), text.getNumBytesAsUTF8());
            offset = 0;
            ++next;
        }

        return { piece.data() + offset, piece.size() - offset };
    }

    void take (size_t bytes) { offset += bytes; }

private:
    // Held by reference, so the fingerprint must outlive the walk.
    const std::vector<juce::var>& values;
    size_t next = 0;
    std::string piece;
    size_t offset = 0;
};

MarksFingerprint::MarksFingerprint (const juce::ValueTree& damageMarks)
{
    namespace mark = stateNames::markProperty;
    // Both tables share one index, and their order fixes the order of the text. A missing property
    // takes its default, so it matches one explicitly set to that value.
    static const juce::Identifier names[valuesPerChild] { mark::zone, mark::x, mark::y, mark::radius, mark::strength, mark::seed };
    static const juce::var defaults[valuesPerChild] { 0, 0.0, 0.0, 0.0, 1.0, 0 };

    values.reserve ((size_t) damageMarks.getNumChildren() * valuesPerChild);

    for (const auto& child : damageMarks)
        for (size_t i = 0; i < valuesPerChild; ++i)
            values.push_back (child.getProperty (names[i], defaults[i]));
}

juce::String MarksFingerprint::toString() const
{
    // A stream, because appending to one long String rescans it each time.
    juce::MemoryOutputStream text;
    FingerprintText walk (*this);

    for (auto piece = walk.rest(); piece.second > 0; piece = walk.rest())
    {
        text.write (piece.first, piece.second);
        walk.take (piece.second);
    }

    return text.toUTF8();
}

bool MarksFingerprint::operator== (const MarksFingerprint& other) const
{
    if (values.size() == other.values.size()
        && std::equal (values.begin(), values.end(), other.values.begin(), sameValue))
        return true;

    // Otherwise the texts decide, compared piece by piece up to the first difference.
    FingerprintText mine (*this), theirs (other);

    // Pieces may differ in length: "a:b:" against "a:" takes two bytes from both, then compares
    // the remaining "b:" with the other side's next piece.
    for (;;)
    {
        const auto a = mine.rest(), b = theirs.rest();
        const auto common = std::min (a.second, b.second);

        // Nothing in common means at least one text has ended; they are equal only if both have.
        if (common == 0)
            return a.second == b.second;

        if (std::memcmp (a.first, b.first, common) != 0)
            return false;

        mine.take (common);
        theirs.take (common);
    }
}

StateMarksWatch::StateMarksWatch (juce::ValueTree& stateToWatch) : state (stateToWatch)
{
    // Registers on the caller's own ValueTree object, not on a copy, because JUCE reports a
    // redirect to listeners of the object that was assigned to. That object must outlive the
    // watch.
    state.addListener (this);
}

StateMarksWatch::~StateMarksWatch()
{
    state.removeListener (this);
}

void StateMarksWatch::noteChangeUnder (const juce::ValueTree& parent)
{
    // The first test catches a whole marks tree being added, removed or moved in the state, the
    // second a single mark inside one.
    if (parent == state || parent.hasType (damageMarksType))
        changed = true;
}

void StateMarksWatch::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier&)
{
    // The tree passed in is the one whose property was set, so its parent tells whether it is a
    // mark. The state's own properties fail this test.
    if (tree.getParent().hasType (damageMarksType))
        changed = true;
}

void StateMarksWatch::valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree&)
{
    noteChangeUnder (parent);
}

void StateMarksWatch::valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree&, int)
{
    noteChangeUnder (parent);
}

void StateMarksWatch::valueTreeChildOrderChanged (juce::ValueTree& parent, int, int)
{
    noteChangeUnder (parent);
}

void StateMarksWatch::valueTreeRedirected (juce::ValueTree&)
{
    // A replaced state sends no callbacks for its individual children, so the flag is raised
    // without looking.
    changed = true;
}
} // namespace vexmora
