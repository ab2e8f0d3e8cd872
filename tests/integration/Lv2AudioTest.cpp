/*
 * Sends control-port messages to the built LV2 plug-in and checks what reaches its parameters and
 * its sound. setParameter and queueAtom just queue a message; the blocks that runFor processes
 * deliver it, and storedValues then reads the outcome from the state the plug-in stores. A check
 * therefore needs at least one block between sending and reading. The tests cover values set by
 * the host, malformed or foreign messages, strange tempos, values out of range and NaN.
 */
#include "HostedCommon.h"
#include "Lv2Host.h"

#include <lv2/atom/forge.h>
#include <lv2/midi/midi.h>
#include <lv2/patch/patch.h>
#include <lv2/time/time.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
/** Runs the test signal through in blocks and returns the last block. */
juce::AudioBuffer<float> runFor (lv2host::Instance& instance, int numBlocks, int blockSize)
{
    // Stays an empty buffer when numBlocks is 0. Earlier blocks are dropped, so a caller that
    // counts unclean samples in the result judges the last block alone.
    juce::AudioBuffer<float> last;

    for (int block = 0; block < numBlocks; ++block)
        last = instance.processTestSignal (blockSize);

    return last;
}

/** The six values in the instance's stored state. */
std::array<double, 6> storedValues (lv2host::Instance& instance)
{
    // Entry i belongs to hosted::parameterIds[i], so the indices used by the tests follow that
    // order.
    std::array<double, 6> values {};
    const auto xml = lv2host::processorStateOf (instance.storeState());

    for (size_t i = 0; i < values.size(); ++i)
    {
        const auto* param = xml != nullptr ? xml->getChildByAttribute ("id", hosted::parameterIds[i]) : nullptr;
        // A missing state, parameter or value attribute gives -1, which lies outside 0 to 1 and so
        // fails the comparisons below instead of passing for a real value.
        values[i] = param != nullptr ? param->getDoubleAttribute ("value", -1.0) : -1.0;
    }

    return values;
}
} // namespace

TEST (HostedLv2, ValuesTheHostSetAreNotEchoedBackToIt)
{
    lv2host::World world;
    lv2host::Instance instance (world, 48000.0, 512);
    ASSERT_TRUE (instance.isValid());

    for (const auto* id : hosted::parameterIds)
        instance.setParameter (lv2host::parameterUri (id), 0.75f);

    // The messages go in with the first of the four blocks; the other three give the plug-in time
    // to send an echo, which would be collected from whichever block it came in.
    runFor (instance, 4, 512);
    // Shows that the values did arrive. Without this, an empty report list could also mean that
    // the messages were ignored.
    EXPECT_NEAR (storedValues (instance)[5], 0.75, 1.0e-6);
    EXPECT_TRUE (instance.takeReportedValues().empty());
}

TEST (HostedLv2, OddControlMessagesAreIgnoredOrClampedAndNeverBreakTheSound)
{
    lv2host::World world;
    lv2host::Instance instance (world, 48000.0, 512);
    ASSERT_TRUE (instance.isValid());

    const auto emotion = lv2host::parameterUri ("emotion");
    const auto space = lv2host::parameterUri ("space");
    // These values differ from the 1.0 that the odd messages carry, so a message wrongly accepted
    // for either parameter would show in the final comparison.
    instance.setParameter (emotion, 0.25f);
    instance.setParameter (space, 0.5f);
    runFor (instance, 4, 512);

    const auto inf = std::numeric_limits<float>::infinity();
    using Forge = LV2_Atom_Forge;
    using Writer = std::function<void (Forge&, lv2host::Urids&)>;

    // Wraps a body in a patch:Set object: the frame opens, the body writes its keys and values,
    // and the pop closes it. The body is captured by value because the returned writer runs later,
    // after this call's argument is gone.
    auto patchSet = [] (std::function<void (Forge&, lv2host::Urids&)> body) -> Writer {
        return [body] (Forge& forge, lv2host::Urids& urids)
        {
            LV2_Atom_Forge_Frame object;
            lv2_atom_forge_object (&forge, &object, 0, urids.map (LV2_PATCH__Set));
            body (forge, urids);
            lv2_atom_forge_pop (&forge, &object);
        };
    };

    const Writer oddMessages[] {
        // A property the plug-in does not have, a value of another type, no value, no property.
        patchSet ([] (Forge& f, lv2host::Urids& u) {
            lv2_atom_forge_key (&f, u.map (LV2_PATCH__property));
            lv2_atom_forge_urid (&f, u.map ((std::string (lv2host::vexmoraUri) + ":volume").c_str()));
            lv2_atom_forge_key (&f, u.map (LV2_PATCH__value));
            lv2_atom_forge_float (&f, 1.0f);
        }),
        patchSet ([emotion] (Forge& f, lv2host::Urids& u) {
            lv2_atom_forge_key (&f, u.map (LV2_PATCH__property));
            lv2_atom_forge_urid (&f, u.map (emotion.c_str()));
            lv2_atom_forge_key (&f, u.map (LV2_PATCH__value));
            lv2_atom_forge_string (&f, "loud", 4);
        }),
        patchSet ([emotion] (Forge& f, lv2host::Urids& u) {
            lv2_atom_forge_key (&f, u.map (LV2_PATCH__property));
            lv2_atom_forge_urid (&f, u.map (emotion.c_str()));
        }),
        patchSet ([] (Forge& f, lv2host::Urids& u) {
            lv2_atom_forge_key (&f, u.map (LV2_PATCH__value));
            lv2_atom_forge_float (&f, 1.0f);
        }),
        patchSet ([emotion] (Forge& f, lv2host::Urids& u) {
            lv2_atom_forge_key (&f, u.map (LV2_PATCH__property));
            // The right property, but written as a string atom where a URID belongs.
            lv2_atom_forge_string (&f, emotion.c_str(), (uint32_t) emotion.size());
            lv2_atom_forge_key (&f, u.map (LV2_PATCH__value));
            lv2_atom_forge_float (&f, 1.0f);
        }),
        // A patch:Set meant for another subject.
        patchSet ([emotion] (Forge& f, lv2host::Urids& u) {
            lv2_atom_forge_key (&f, u.map (LV2_PATCH__subject));
            lv2_atom_forge_urid (&f, u.map ("http://example.org/another-plugin"));
            lv2_atom_forge_key (&f, u.map (LV2_PATCH__property));
            lv2_atom_forge_urid (&f, u.map (emotion.c_str()));
            lv2_atom_forge_key (&f, u.map (LV2_PATCH__value));
            lv2_atom_forge_float (&f, 1.0f);
        }),
        // Messages the plug-in does not take at all.
        [] (Forge& f, lv2host::Urids& u) {
            LV2_Atom_Forge_Frame object;
            lv2_atom_forge_object (&f, &object, 0, u.map (LV2_PATCH__Get));
            lv2_atom_forge_pop (&f, &object);
        },
        [] (Forge& f, lv2host::Urids& u) {
            // A three-byte note-on for note 60 at velocity 100. The atom call writes just the
            // header, so the bytes have to follow in a separate write.
            const uint8_t noteOn[] { 0x90, 60, 100 };
            lv2_atom_forge_atom (&f, sizeof (noteOn), u.map (LV2_MIDI__MidiEvent));
            lv2_atom_forge_write (&f, noteOn, sizeof (noteOn));
        },
        [] (Forge& f, lv2host::Urids&) { lv2_atom_forge_int (&f, 7); },
    };

    std::vector<Writer> messages (std::begin (oddMessages), std::end (oddMessages));

    // Positions with tempos no host means.
    for (const auto bpm : { std::nanf (""), -120.0f, 0.0f, inf, 1.0e30f })
        messages.push_back ([bpm] (Forge& f, lv2host::Urids& u) {
            LV2_Atom_Forge_Frame object;
            lv2_atom_forge_object (&f, &object, 0, u.map (LV2_TIME__Position));
            lv2_atom_forge_key (&f, u.map (LV2_TIME__speed));
            lv2_atom_forge_float (&f, 1.0f);
            lv2_atom_forge_key (&f, u.map (LV2_TIME__beatsPerMinute));
            lv2_atom_forge_float (&f, bpm);
            lv2_atom_forge_pop (&f, &object);
        });

    for (const auto& message : messages)
    {
        // One message at a time, so a failure stops the loop at the message that caused it.
        instance.queueAtom (message);
        ASSERT_EQ (hosted::countUncleanSamples (runFor (instance, 2, 512), 2, 512), 0);
    }

    const auto values = storedValues (instance);
    EXPECT_NEAR (values[0], 0.25, 1.0e-6);
    EXPECT_NEAR (values[2], 0.5, 1.0e-6);

    // Values outside the range are clamped into it.
    struct Case { float sent; double kept; };
    // For example, 5 is kept as 1 and minus infinity as 0. The last case is within range and shows
    // that the parameter still follows ordinary values after the infinite ones.
    const Case cases[] { { 5.0f, 1.0 }, { -3.0f, 0.0 }, { inf, 1.0 }, { -inf, 0.0 }, { 0.4f, 0.4 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sent);
        instance.setParameter (space, c.sent);
        ASSERT_EQ (hosted::countUncleanSamples (runFor (instance, 4, 512), 2, 512), 0);
        EXPECT_NEAR (storedValues (instance)[2], c.kept, 1.0e-6);
    }

    // A value that is no number reaches the parameter as it is, but never the sound.
    for (const auto* id : hosted::parameterIds)
        instance.setParameter (lv2host::parameterUri (id), std::nanf (""));

    // 200 blocks of 512 frames are 102400 frames, about 2.1 seconds at 48 kHz. That gives a NaN
    // time to work its way into running state such as a filter, where it would persist and still
    // show in the last block.
    EXPECT_EQ (hosted::countUncleanSamples (runFor (instance, 200, 512), 2, 512), 0);
}

