/*
 * Checks that the plug-in's state survives the ways an LV2 host carries it: as the stored
 * property, as a lilv state, through a session folder on disk and from a preset. The tests put
 * values into an instance by patch messages or by a prepared state, move that state to the same or
 * another instance, and compare the stored text, the parsed XML, the written file or the sound.
 * Patch messages reach an LV2 plug-in only when it runs, so a block has to be processed between
 * setting values and reading the state.
 */
#include "HostedCommon.h"
#include "Lv2Host.h"

#include <lv2/atom/atom.h>

#include <gtest/gtest.h>

namespace
{
// One value for each entry of hosted::parameterIds, in that order. They all differ, so two swapped
// parameters show up, and each is a multiple of 1/8, which a float holds exactly.
constexpr std::array<float, 6> someValues { 0.25f, 0.125f, 0.5f, 0.75f, 0.375f, 1.0f };

// Returns without doing anything on an invalid instance, so a fixture can call it before the test
// has checked isValid().
void setValues (lv2host::Instance& instance, const std::array<float, 6>& values)
{
    if (! instance.isValid())
        return;

    for (size_t i = 0; i < values.size(); ++i)
        instance.setParameter (lv2host::parameterUri (hosted::parameterIds[i]), values[i]);

    // The messages are read while the plug-in runs; without this short block a state stored next
    // could still hold the old values.
    instance.processTestSignal (64);
}

/** A session folder inside the scratch HOME, as a host keeps one per project. */
juce::File sessionFolder (const juce::String& name)
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("sessions").getChildFile (name);
}

// Gives the stored bytes as a std::string, which gtest can compare and print when two states
// differ.
std::string textOf (const juce::MemoryBlock& block)
{
    return block.toString().toStdString();
}

/** An instance with some values set by patch messages, and what it stored then. */
struct InstanceWithValues
{
    // ASSERT macros cannot be used in a constructor, so an invalid instance only leaves `before`
    // empty; each test has to check isValid() itself.
    InstanceWithValues()
    {
        setValues (instance, someValues);

        if (instance.isValid())
            before = instance.storeState();
    }

    // Declared before the instance, which is built from it: members are made in this order and
    // destroyed in reverse, so the world outlives the instance.
    lv2host::World world;
    lv2host::Instance instance { world, 48000.0, 512 };
    lv2host::StoredState before;
};
} // namespace

TEST (HostedLv2, StoresItsStateAsOneStringProperty)
{
    lv2host::World world;
    lv2host::Instance instance (world, 48000.0, 512);
    ASSERT_TRUE (instance.isValid());

    const auto stored = instance.storeState();
    // The whole processor state travels in a single property, and the other tests rely on this
    // when they take begin() as that property.
    ASSERT_EQ (stored.size(), 1u);
    EXPECT_EQ (stored.begin()->second.type, LV2_ATOM__String);
    EXPECT_NE (lv2host::processorStateOf (stored), nullptr);
}

TEST (HostedLv2, StateSavedInASessionRestoresIntoANewInstanceAndSavesAgainIdentically)
{
    lv2host::World world;
    lv2host::Instance source (world, 48000.0, 512);
    ASSERT_TRUE (source.isValid());
    setValues (source, someValues);

    const auto target = lv2host::reopenFromSession (world, source, sessionFolder ("first"));
    ASSERT_NE (target, nullptr);

    const auto saved = source.saveState();
    const auto savedAgain = target->saveState();
    ASSERT_NE (saved, nullptr);
    ASSERT_NE (savedAgain, nullptr);
    EXPECT_TRUE (lilv_state_equals (saved.get(), savedAgain.get()));
    // Called for the state.ttl it leaves in the second folder; the loaded result is not used.
    // Comparing the two files also catches differences in how equal states are written.
    lv2host::saveToFolderAndLoad (world, *savedAgain, sessionFolder ("second"));
    EXPECT_EQ (sessionFolder ("second").getChildFile ("state.ttl").loadFileAsString(),
               sessionFolder ("first").getChildFile ("state.ttl").loadFileAsString());

    // What the plug-in stored is the processor's XML, the same bytes from both instances.
    const auto sourceStore = source.storeState();
    const auto targetStore = target->storeState();
    ASSERT_EQ (sourceStore.size(), 1u);
    ASSERT_EQ (targetStore.size(), 1u);
    EXPECT_EQ (textOf (targetStore.begin()->second.value), textOf (sourceStore.begin()->second.value));

    const auto xml = lv2host::processorStateOf (targetStore);
    ASSERT_NE (xml, nullptr);

    for (size_t i = 0; i < someValues.size(); ++i)
    {
        // Looked up by id, so the order of the elements in the XML does not matter.
        const auto* param = xml->getChildByAttribute ("id", hosted::parameterIds[i]);
        ASSERT_NE (param, nullptr) << hosted::parameterIds[i];
        EXPECT_NEAR (param->getDoubleAttribute ("value"), someValues[i], 1.0e-6) << hosted::parameterIds[i];
    }

    // The restored instance tells its host the restored values, as patch:Set on its control output.
    target->processTestSignal (64);
    // A later report of the same property replaces an earlier one, so the last value counts. A
    // property that was not reported reads as 0 below and fails, since none of someValues is 0.
    std::map<std::string, float> reported;

    for (const auto& value : target->takeReportedValues())
        reported[value.property] = value.value;

    for (size_t i = 0; i < someValues.size(); ++i)
        EXPECT_NEAR (reported[lv2host::parameterUri (hosted::parameterIds[i])], someValues[i], 1.0e-6) << hosted::parameterIds[i];
}

TEST (HostedLv2, ValuesFromTheStateSoundExactlyLikeValuesFromPatchMessages)
{
    lv2host::World world;
    lv2host::Instance byMessages (world, 44100.0, 256);
    lv2host::Instance byState (world, 44100.0, 256);
    ASSERT_TRUE (byMessages.isValid());
    ASSERT_TRUE (byState.isValid());

    // A third instance makes the state, so that neither of the compared ones has been given a test
    // block before the loop starts.
    lv2host::Instance donor (world, 44100.0, 256);
    setValues (donor, someValues);
    const auto saved = donor.saveState();
    ASSERT_NE (saved, nullptr);
    byState.restoreState (*saved);

    // Not done with setValues, whose extra 64 samples would put this instance ahead of byState.
    // The first compared block is the first to run with these messages.
    for (size_t i = 0; i < someValues.size(); ++i)
        byMessages.setParameter (lv2host::parameterUri (hosted::parameterIds[i]), someValues[i]);

    // 300 blocks of 256 samples are 76800 samples, about 1.74 seconds at 44100 Hz. The samples
    // must be equal without any tolerance, and the first difference ends the test instead of
    // reporting thousands.
    for (int block = 0; block < 300; ++block)
    {
        const auto expected = byMessages.processTestSignal (256);
        const auto actual = byState.processTestSignal (256);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < 256; ++i)
                ASSERT_EQ (actual.getSample (channel, i), expected.getSample (channel, i))
                    << "block " << block << ", channel " << channel << ", sample " << i;
    }
}

TEST (HostedLv2, TheProcessorsOwnPropertiesAndMarksTravelWithTheState)
{
    // Besides the six values this holds what no parameter carries: two names as attributes of the
    // root, and a list of marks. The marks have fractions and a negative seed, so a lost decimal
    // or sign would show.
    const auto xml = juce::parseXML (
        "<PARAMETERS activeSkin=\"Ward Seven\" activePreset=\"Patients/Mr B\">"
        "<PARAM id=\"emotion\" value=\"0.25\"/><PARAM id=\"memory\" value=\"0.5\"/><PARAM id=\"space\" value=\"0.125\"/>"
        "<PARAM id=\"time\" value=\"0.75\"/><PARAM id=\"comprehension\" value=\"0.375\"/><PARAM id=\"personality\" value=\"1\"/>"
        "<DamageMarks><Mark zone=\"2\" x=\"101.5\" y=\"64.25\" radius=\"18\" strength=\"0.8\" seed=\"1234\"/>"
        "<Mark zone=\"5\" x=\"300\" y=\"20\" radius=\"3.5\" strength=\"0.25\" seed=\"-7\"/></DamageMarks>"
        "</PARAMETERS>");
    ASSERT_NE (xml, nullptr);

    lv2host::World world;
    lv2host::Instance source (world, 48000.0, 512);
    ASSERT_TRUE (source.isValid());
    // The state enters through the source's own restore, so the target receives only what the
    // source writes out again.
    lv2host::restoreStoredState (source, lv2host::storedStateWithXml (*xml));

    const auto target = lv2host::reopenFromSession (world, source, sessionFolder ("properties"));
    ASSERT_NE (target, nullptr);

    const auto restored = lv2host::processorStateOf (target->storeState());
    ASSERT_NE (restored, nullptr);
    // With false, the order of the attributes has to match too, not only their names and values.
    EXPECT_TRUE (restored->isEquivalentTo (lv2host::processorStateOf (source.storeState()).get(), false));
    EXPECT_EQ (restored->getStringAttribute ("activeSkin"), "Ward Seven");
    EXPECT_EQ (restored->getStringAttribute ("activePreset"), "Patients/Mr B");

    const auto* marks = restored->getChildByName ("DamageMarks");
    ASSERT_NE (marks, nullptr);
    EXPECT_TRUE (marks->isEquivalentTo (xml->getChildByName ("DamageMarks"), false));

    // Compared as numbers, because the hand-written text of a value, such as "1", may be written
    // differently when the plug-in stores it.
    for (const auto* id : hosted::parameterIds)
        EXPECT_NEAR (restored->getChildByAttribute ("id", id)->getDoubleAttribute ("value"),
                     xml->getChildByAttribute ("id", id)->getDoubleAttribute ("value"), 1.0e-6) << id;
}

// What the processor's state blob holds is damaged in the table of host behaviours; here the
// property that carries it is.
TEST (HostedLv2, DamagedStatePropertiesLeaveTheInstanceAsItWas)
{
    InstanceWithValues fixture;
    auto& instance = fixture.instance;
    const auto& before = fixture.before;
    ASSERT_TRUE (instance.isValid());
    ASSERT_EQ (before.size(), 1u);
    const auto key = before.begin()->first;

    // Uses the key the plug-in stored under, so that only the type or the value is wrong and the
    // damage reaches the property it reads.
    auto withValue = [&key] (const std::string& type, const juce::MemoryBlock& value) {
        lv2host::StoredState state;
        state[key] = { type, value };
        return state;
    };
    // An LV2 String atom counts its terminating zero in its size, and getNumBytesAsUTF8() does
    // not, hence the added byte.
    auto text = [] (const juce::String& characters) { return juce::MemoryBlock (characters.toRawUTF8(), characters.getNumBytesAsUTF8() + 1); };

    const auto otherRoot = lv2host::storedStateWithXml (juce::XmlElement ("OTHER"));
    const int32_t number = 3;
    // A state without the property, String values that hold no usable state, the first 12 bytes of
    // a property made from XML with another root, and an integer where a String belongs.
    const lv2host::StoredState damaged[] {
        {},
        withValue (LV2_ATOM__String, text ("")),
        withValue (LV2_ATOM__String, text ("not base64 at all !!")),
        withValue (LV2_ATOM__String, juce::MemoryBlock (otherRoot.begin()->second.value.getData(), 12)),
        withValue (LV2_ATOM__Int, juce::MemoryBlock (&number, sizeof (number))),
    };

    // One instance takes all the cases in turn and is compared with `before` after each, so a
    // change shows at the case that caused it.
    for (const auto& state : damaged)
    {
        lv2host::restoreStoredState (instance, state);
        const auto after = instance.storeState();
        ASSERT_EQ (after.size(), 1u);
        EXPECT_EQ (textOf (after.begin()->second.value), textOf (before.begin()->second.value));
    }
}

TEST (HostedLv2, TheBundledPresetRestoresWithoutHarm)
{
    InstanceWithValues fixture;
    auto& world = fixture.world;
    auto& instance = fixture.instance;
    ASSERT_TRUE (instance.isValid());

    auto* presets = lilv_plugin_get_related (world.vexmora(), world.uri ("http://lv2plug.in/ns/ext/presets#Preset").get());
    ASSERT_GT (lilv_nodes_size (presets), 0u);

    LILV_FOREACH (nodes, entry, presets)
    {
        const auto* preset = lilv_nodes_get (presets, entry);
        // lilv does not read a preset's own data along with the bundle; it has to be loaded before
        // a state can be made from it.
        lilv_world_load_resource (world.get(), preset);
        const lv2host::State state (lilv_state_new_from_world (world.get(), instance.urids().mapData(), preset), lilv_state_free);
        ASSERT_NE (state, nullptr) << lilv_node_as_uri (preset);
        instance.restoreState (*state);
        EXPECT_EQ (hosted::countUncleanSamples (instance.processTestSignal (512), 2, 512), 0);
    }

    // lilv_plugin_get_related gives the set to the caller, and the preset nodes used in the loop
    // belong to it, so it is freed only after the loop.
    lilv_nodes_free (presets);
    // The stored state must still be the one made from someValues, so a preset that leaves a
    // stored value changed fails here.
    EXPECT_EQ (textOf (instance.storeState().begin()->second.value), textOf (fixture.before.begin()->second.value));
}
