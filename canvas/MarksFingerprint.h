#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <vector>

/** How the editor notices that the state's marks were changed from outside (a host restoring a
    state) without re-reading all of them on every timer tick. */
namespace vexmora
{
/** The fingerprint of a DamageMarks tree: for every child, whatever its type, its zone, x, y, radius,
    strength and seed (defaults filled in). Two fingerprints are equal exactly when their texts are
    (each value as text, ":" between values, ";" after each child). The texts are made only as far
    as needed to tell them apart, and not at all when the values themselves are identical. */
class MarksFingerprint
{
public:
    MarksFingerprint() = default;

    /** The fingerprint of the tree's children; empty for an invalid tree. */
    explicit MarksFingerprint (const juce::ValueTree& damageMarks);

    bool isEmpty() const { return values.empty(); }

    /** The whole text, as long as all the marks together. */
    juce::String toString() const;

    bool operator== (const MarksFingerprint& other) const;
    bool operator!= (const MarksFingerprint& other) const { return ! operator== (other); }

private:
    friend class FingerprintText;
    std::vector<juce::var> values;
};

/** Listens to a state tree and says whether its first DamageMarks child may have changed since it
    was last asked: the state replaced, its children added, removed or moved, or a property of a
    child of a DamageMarks tree set. Parameter values and other properties do not count. It may be
    told of changes from any thread. */
class StateMarksWatch : private juce::ValueTree::Listener
{
public:
    explicit StateMarksWatch (juce::ValueTree& stateToWatch);
    ~StateMarksWatch() override;

    /** True when something may have changed since the last call. */
    bool takeChange() { return changed.exchange (false); }

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier&) override;
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree&) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree&, int) override;
    void valueTreeChildOrderChanged (juce::ValueTree& parent, int, int) override;
    void valueTreeRedirected (juce::ValueTree&) override;

    void noteChangeUnder (const juce::ValueTree& tree);

    juce::ValueTree& state;
    std::atomic<bool> changed { true };

    JUCE_DECLARE_NON_COPYABLE (StateMarksWatch)
};
} // namespace vexmora
