#include "HostedCommon.h"
#include "Lv2Host.h"
#include "support/RealtimeGuard.h"

#include <lv2/atom/forge.h>
#include <lv2/midi/midi.h>
#include <lv2/patch/patch.h>
#include <lv2/time/time.h>

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <limits>

namespace
{
/** Largest difference between two buffers over their common channels and samples. */
float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float largest = 0.0f;

    for (int channel = 0; channel < std::min (a.getNumChannels(), b.getNumChannels()); ++channel)
        for (int i = 0; i < std::min (a.getNumSamples(), b.getNumSamples()); ++i)
            largest = std::max (largest, std::abs (a.getSample (channel, i) - b.getSample (channel, i)));

    return largest;
}

/** Runs the test signal through in blocks and returns the last block. */
juce::AudioBuffer<float> runFor (lv2host::Instance& instance, int numBlocks, int blockSize)
{
    juce::AudioBuffer<float> last;

    for (int block = 0; block < numBlocks; ++block)
        last = instance.processTestSignal (blockSize);

    return last;
}

/** The six values in the instance's stored state. */
std::array<double, 6> storedValues (lv2host::Instance& instance)
{
    std::array<double, 6> values {};
    const auto xml = lv2host::processorStateOf (instance.storeState());

    for (size_t i = 0; i < values.size(); ++i)
    {
        const auto* param = xml != nullptr ? xml->getChildByAttribute ("id", hosted::parameterIds[i]) : nullptr;
        values[i] = param != nullptr ? param->getDoubleAttribute ("value", -1.0) : -1.0;
    }

    return values;
}
} // namespace

TEST (HostedLv2, EachParameterSetByPatchMessageChangesTheSound)
{
    lv2host::World world;
    ASSERT_NE (world.vexmora(), nullptr);

    lv2host::Instance atRest (world, 48000.0, 512);
    ASSERT_TRUE (atRest.isValid());
    const auto restOutput = runFor (atRest, 200, 512);

    // The echo's delay grows with its value: a small one is heard within the two seconds.
    constexpr float settings[] { 1.0f, 1.0f, 1.0f, 0.05f, 1.0f, 1.0f };

    for (size_t i = 0; i < hosted::parameterIds.size(); ++i)
    {
        SCOPED_TRACE (hosted::parameterIds[i]);
        lv2host::Instance instance (world, 48000.0, 512);
        ASSERT_TRUE (instance.isValid());
        instance.setParameter (lv2host::parameterUri (hosted::parameterIds[i]), settings[i]);
        const auto output = runFor (instance, 200, 512);

        EXPECT_EQ (hosted::countUncleanSamples (output, 2, 512), 0);
        EXPECT_GT (largestDifference (output, restOutput), 0.02f);
        EXPECT_NEAR (storedValues (instance)[i], settings[i], 1.0e-6);

        // Values the host set are not echoed back to it.
        EXPECT_TRUE (instance.takeReportedValues().empty());
    }
}

TEST (HostedLv2, InstantiatesAndRunsCleanlyAtUnusualRatesAndBlockLengths)
{
    lv2host::World world;
    ASSERT_NE (world.vexmora(), nullptr);

    for (const auto rate : { 100.0, 8000.0, 22050.0, 44100.0, 192000.0, 384000.0, 1.5e6 })
        for (const auto maxBlock : { 1, 13, 4096 })
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, at most " + juce::String (maxBlock) + " samples");
            lv2host::Instance instance (world, rate, maxBlock);
            ASSERT_TRUE (instance.isValid());

            for (const auto* id : hosted::parameterIds)
                instance.setParameter (lv2host::parameterUri (id), 0.7f);

            instance.setTransport ({ 133.0, true });

            for (const auto length : { 0, maxBlock, 1, maxBlock / 2, maxBlock, maxBlock - 1 })
                for (int block = 0; block < 3; ++block)
                    ASSERT_EQ (hosted::countUncleanSamples (instance.processTestSignal (length), 2, length), 0) << length;

            EXPECT_EQ (instance.reportedLatency(), 0.0f);
        }
}

TEST (HostedLv2, DisabledPassesTheInputThroughAndEnabledProcessesAgain)
{
    lv2host::World world;
    lv2host::Instance instance (world, 44100.0, 256);
    ASSERT_TRUE (instance.isValid());

    for (const auto* id : hosted::parameterIds)
        instance.setParameter (lv2host::parameterUri (id), 1.0f);

    runFor (instance, 20, 256);
    instance.setEnabled (false);

    for (int block = 0; block < 20; ++block)
    {
        juce::AudioBuffer<float> buffer (2, 256);
        hosted::fillWithTestSignal (buffer, 2, 256, 44100.0, block * 256);
        const auto input = buffer;
        instance.process (buffer, 256);
        ASSERT_EQ (largestDifference (buffer, input), 0.0f) << "block " << block;
    }

    instance.setEnabled (true);
    juce::AudioBuffer<float> buffer (2, 256);
    hosted::fillWithTestSignal (buffer, 2, 256, 44100.0, 0);
    const auto input = buffer;
    instance.process (buffer, 256);
    EXPECT_GT (largestDifference (buffer, input), 0.01f);
}

TEST (HostedLv2, OddControlMessagesAreIgnoredOrClampedAndNeverBreakTheSound)
{
    lv2host::World world;
    lv2host::Instance instance (world, 48000.0, 512);
    ASSERT_TRUE (instance.isValid());

    const auto emotion = lv2host::parameterUri ("emotion");
    const auto space = lv2host::parameterUri ("space");
    instance.setParameter (emotion, 0.25f);
    instance.setParameter (space, 0.5f);
    runFor (instance, 4, 512);

    const auto inf = std::numeric_limits<float>::infinity();
    using Forge = LV2_Atom_Forge;
    using Writer = std::function<void (Forge&, lv2host::Urids&)>;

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
        instance.queueAtom (message);
        ASSERT_EQ (hosted::countUncleanSamples (runFor (instance, 2, 512), 2, 512), 0);
    }

    const auto values = storedValues (instance);
    EXPECT_NEAR (values[0], 0.25, 1.0e-6);
    EXPECT_NEAR (values[2], 0.5, 1.0e-6);

    // Values outside the range are clamped into it.
    struct Case { float sent; double kept; };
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

    EXPECT_EQ (hosted::countUncleanSamples (runFor (instance, 200, 512), 2, 512), 0);
}

// The host's own code may allocate around the plug-in (this one collects the plug-in's messages in
// a list): each finding is attributed to the innermost frame that lies in the host program or in the
// plug-in's module, and only the module's count.
TEST (HostedLv2, ThePlugInAllocatesNothingAndTakesNoLockFromAFreshInstancesFirstBlock)
{
    if (! realtime::attributesToModules())
        GTEST_SKIP() << realtime::whatIsNotSeen();

    lv2host::World world;
    ASSERT_NE (world.vexmora(), nullptr);

    lv2host::Instance donor (world, 48000.0, 512);
    ASSERT_TRUE (donor.isValid());
    for (const auto* id : hosted::parameterIds)
        donor.setParameter (lv2host::parameterUri (id), 0.25f);
    runFor (donor, 1, 64);
    const auto project = donor.storeState();

    int hostFindings = 0, wrapperFindings = 0;
    const auto total = [] (const realtime::Counts& c) { return c.allocations + c.releases + c.locks; };

    for (const auto rate : { 100.0, 8000.0, 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0, 384000.0, 1.5e6 })
        for (const auto maxBlock : { 1, 13, 64, 256, 1024, 4096 })
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, at most " + juce::String (maxBlock) + " samples");
            lv2host::Instance instance (world, rate, maxBlock);
            ASSERT_TRUE (instance.isValid());
            const auto ownFunctions = realtime::watchModule (lv2host::fileOf (lilv_plugin_get_library_uri (world.vexmora())).getFullPathName().toStdString(), hosted::ownCodeNames);
            ASSERT_GE (ownFunctions, 0) << "the module is not loaded";

            if (ownFunctions == 0)
                GTEST_SKIP() << "the module has no symbol table, so the plug-in's code cannot be told from its wrapper's";
            instance.setTransport ({ 133.0, true });
            realtime::takeFindings();

            juce::AudioBuffer<float> buffer (2, maxBlock);
            auto processGuarded = [&] (int n)
            {
                hosted::fillWithTestSignal (buffer, 2, n, rate, 0);
                const realtime::GuardedSection guard;
                instance.process (buffer, n);
            };

            // Patch messages between blocks reach the plug-in inside them, shorter blocks too.
            for (int block = 0; block < 30; ++block)
            {
                if (block % 10 == 0)
                    for (const auto* id : hosted::parameterIds)
                        instance.setParameter (lv2host::parameterUri (id), (float) block / 30.0f);

                processGuarded (maxBlock);
            }

            for (const auto shorter : { maxBlock / 2, 1, 0, maxBlock - 1 })
                processGuarded (shorter);

            // A project restored between blocks, then disabled blocks and processed ones again.
            lv2host::restoreStoredState (instance, project);

            for (int block = 0; block < 20; ++block)
            {
                if (block % 10 == 0)
                    instance.setEnabled (block != 0);

                processGuarded (maxBlock);
            }

            const auto findings = realtime::takeFindings();
            EXPECT_TRUE (findings.inOwnCode.isClean())
                << realtime::describe (findings.inOwnCode) << " in the plug-in's code\n" << findings.firstInOwnCode;
            hostFindings += total (findings.everywhere) - total (findings.inWatchedModule);
            wrapperFindings += total (findings.inWatchedModule) - total (findings.inOwnCode);
        }

    std::cout << "[ not counted ] allocations, releases and locks: " << hostFindings << " in the host's code, "
              << wrapperFindings << " in the framework's plug-in wrapper" << std::endl;
}
