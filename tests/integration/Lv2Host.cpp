/*
 * Hosts the LV2 plug-in through lilv. A World finds the bundle and owns the URID table; an
 * Instance creates the plug-in, connects its ports to buffers it owns and runs it block by block.
 * Parameter changes and transport wait in the instance until process writes them as one atom
 * sequence, and values the plug-in sends back are collected after the run. State travels either
 * straight through the plug-in's state interface as a StoredState, or as a lilv state that can be
 * saved to a folder. Instances must be destroyed before their World.
 */
#include "Lv2Host.h"

#include "HostedCommon.h"
#include "support/RealtimeGuard.h"

#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/parameters/parameters.h>
#include <lv2/patch/patch.h>
#include <lv2/resize-port/resize-port.h>
#include <lv2/state/state.h>
#include <lv2/time/time.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lv2host
{
namespace
{
// The key under which JUCE's LV2 client stores the processor's blob, as Base64 text.
const std::string stateKey = std::string (vexmoraUri) + ":StateString";

// Hosts size atom buffers from the ports' rsz:minimumSize, and never below this.
constexpr size_t defaultSequenceCapacity = 8192;

// For nodes that lilv hands over to the caller. Nodes that still belong to a plug-in or a UI, such
// as the result of lilv_plugin_get_uri, must not be passed in, or they would be freed twice.
Node own (LilvNode* node)
{
    return Node (node, lilv_node_free);
}
} // namespace

juce::File fileOf (const LilvNode* fileUri)
{
    // The path is allocated by lilv and is null when the URI is not a file URI, which then gives
    // an empty file. The file is built before the path is freed.
    char* path = lilv_file_uri_parse (lilv_node_as_uri (fileUri), nullptr);
    const juce::File file (juce::CharPointer_UTF8 (path != nullptr ? path : ""));
    lilv_free (path);
    return file;
}

std::string parameterUri (const char* parameterId)
{
    // For example, "space" becomes the plug-in's URI followed by ":space".
    return std::string (vexmoraUri) + ":" + parameterId;
}

//==============================================================================
Urids::Urids()
{
    // The plug-in calls back through this pointer, so the table must stay at its address for as
    // long as a plug-in or UI uses it.
    mapStruct.handle = this;
    mapStruct.map = [] (LV2_URID_Map_Handle handle, const char* uri) { return static_cast<Urids*> (handle)->map (uri); };
    unmapStruct.handle = this;
    unmapStruct.unmap = [] (LV2_URID_Unmap_Handle handle, LV2_URID urid) { return static_cast<Urids*> (handle)->unmap (urid); };
}

LV2_URID Urids::map (const char* uri)
{
    const std::lock_guard<std::mutex> guard (lock);
    // URIDs count up from 1, because LV2 reserves 0 for no URID. With two URIs known, a new one
    // gets 3, while a known one keeps its number.
    const auto [entry, added] = ids.try_emplace (uri, (LV2_URID) uris.size() + 1);

    // Appending just for new URIs keeps the URI with number n at uris[n - 1], which unmap relies
    // on.
    if (added)
        uris.emplace_back (uri);

    return entry->second;
}

const char* Urids::unmap (LV2_URID urid)
{
    const std::lock_guard<std::mutex> guard (lock);
    // Gives null for 0 and for numbers that were not handed out.
    return urid >= 1 && urid <= uris.size() ? uris[urid - 1].c_str() : nullptr;
}

//==============================================================================
World::World() : world (lilv_world_new())
{
    const auto bundleVariable = juce::SystemStats::getEnvironmentVariable ("VEXMORA_LV2_BUNDLE", {});
    const auto pathVariable = juce::SystemStats::getEnvironmentVariable ("LV2_PATH", {});

    if (bundleVariable.isNotEmpty())
    {
        const auto folder = juce::File (bundleVariable).getFullPathName();
        searched.add (folder);
        // The slash at the end is required: lilv expects a bundle URI to name a folder that way.
        const auto bundleUri = own (lilv_new_file_uri (world, nullptr, (folder + "/").toRawUTF8()));
        lilv_world_load_bundle (world, bundleUri.get());
    }
    else
    {
        // Only where it was asked to look, never the user's or the system's folders by default.
        const auto path = pathVariable.isNotEmpty() ? pathVariable
                                                    : juce::File (VEXMORA_LV2_BUNDLE_BUILT).getParentDirectory().getFullPathName();
        // searched records the folders that were looked in; lilv itself gets the unsplit path
        // below.
        searched.addTokens (path, ":", {});
        searched.removeEmptyStrings();
        const auto pathNode = own (lilv_new_string (world, path.toRawUTF8()));
        // Has to be set before lilv_world_load_all, which reads the search path.
        lilv_world_set_option (world, LILV_OPTION_LV2_PATH, pathNode.get());
        lilv_world_load_all (world);
    }

    const auto pluginUri = uri (vexmoraUri);
    // Null when the bundle was not found, which the callers have to check. The plug-in belongs to
    // the world and is not freed separately.
    plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), pluginUri.get());
}

World::~World()
{
    // Also invalidates the plug-in pointer and whatever else lilv handed out from this world.
    lilv_world_free (world);
}

juce::File World::bundle() const
{
    return plugin != nullptr ? fileOf (lilv_plugin_get_bundle_uri (plugin)) : juce::File();
}

Node World::uri (const char* text) const
{
    return own (lilv_new_uri (world, text));
}

//==============================================================================
PortVocabulary::PortVocabulary (const World& world)
    : audio (world.uri (LV2_CORE__AudioPort)), atom (world.uri (LV2_ATOM__AtomPort)), control (world.uri (LV2_CORE__ControlPort)),
      input (world.uri (LV2_CORE__InputPort)), output (world.uri (LV2_CORE__OutputPort)),
      designation (world.uri (LV2_CORE__designation)), latency (world.uri (LV2_CORE__latency)),
      freeWheeling (world.uri (LV2_CORE__freeWheeling)), enabled (world.uri (LV2_CORE__enabled))
{
}

/** The URIDs a host uses every block, mapped once. */
struct BlockUrids
{
    // Mapping takes the table's lock and looks up a string. Doing it once per instance leaves just
    // number comparisons for recognising atoms in each block.
    explicit BlockUrids (Urids& u)
        : atomChunk (u.map (LV2_ATOM__Chunk)), atomFloat (u.map (LV2_ATOM__Float)), atomObject (u.map (LV2_ATOM__Object)),
          atomUrid (u.map (LV2_ATOM__URID)), patchSet (u.map (LV2_PATCH__Set)), patchProperty (u.map (LV2_PATCH__property)),
          patchValue (u.map (LV2_PATCH__value)), timePosition (u.map (LV2_TIME__Position)), timeFrame (u.map (LV2_TIME__frame)),
          timeSpeed (u.map (LV2_TIME__speed)), timeBar (u.map (LV2_TIME__bar)), timeBarBeat (u.map (LV2_TIME__barBeat)),
          timeBeat (u.map (LV2_TIME__beat)), timeBeatUnit (u.map (LV2_TIME__beatUnit)), timeBeatsPerBar (u.map (LV2_TIME__beatsPerBar)),
          timeBeatsPerMinute (u.map (LV2_TIME__beatsPerMinute)), atomSequence (u.map (LV2_ATOM__Sequence))
    {
    }

    const LV2_URID atomChunk, atomFloat, atomObject, atomUrid, patchSet, patchProperty, patchValue, timePosition, timeFrame,
        timeSpeed, timeBar, timeBarBeat, timeBeat, timeBeatUnit, timeBeatsPerBar, timeBeatsPerMinute, atomSequence;
};

namespace
{
/** The atom buffer size for every sequence port: what the largest rsz:minimumSize asks for. */
size_t sequenceCapacityFor (const World& world)
{
    // Must not be null here; the instance's constructor checks that before it calls this function.
    const auto* plugin = world.vexmora();
    const PortVocabulary v (world);
    const auto minimumSize = world.uri (LV2_RESIZE_PORT__minimumSize);
    size_t capacity = defaultSequenceCapacity;

    for (uint32_t index = 0; index < lilv_plugin_get_num_ports (plugin); ++index)
    {
        const auto* port = lilv_plugin_get_port_by_index (plugin, index);
        const auto wanted = own (lilv_port_get (plugin, port, minimumSize.get()));

        // Ports that are not atom ports, and sizes that are not integers, do not count. A wish for
        // 4096 bytes leaves the capacity at 8192, one for 65536 raises it, and a negative one
        // counts as 0.
        if (lilv_port_is_a (plugin, port, v.atom.get()) && wanted != nullptr && lilv_node_is_int (wanted.get()))
            capacity = std::max (capacity, (size_t) std::max (0, lilv_node_as_int (wanted.get())));
    }

    return capacity;
}

std::vector<uint64_t> emptySequenceBuffer (size_t capacity)
{
    // Rounds up to whole 8-byte words: 8192 bytes take 1024 words and 8193 take 1025. The element
    // type also gives the buffer the 64-bit alignment that atoms need.
    return std::vector<uint64_t> ((capacity + sizeof (uint64_t) - 1) / sizeof (uint64_t), 0);
}
} // namespace

// When the plug-in is missing or cannot be created, instance stays null and the destructor has
// nothing to release.
Instance::Instance (World& worldToUse, double rate, int maxBlock, PositionUpdates positionUpdates)
    : world (worldToUse), sampleRate (rate), maxBlockLength (maxBlock), updates (positionUpdates),
      blockUrids (std::make_unique<BlockUrids> (worldToUse.urids()))
{
    if (world.vexmora() == nullptr)
        return;

    auto& table = world.urids();
    const auto intType = table.map (LV2_ATOM__Int);
    const auto floatType = table.map (LV2_ATOM__Float);
    sequenceCapacity = sequenceCapacityFor (world);

    // The options below point at these members, so they must be set before the plug-in is created
    // and must stay in place while it can read them.
    maxBlockOption = (int32_t) maxBlock;
    // Together with the maximum, this announces that a block may have any length up to maxBlock.
    minBlockOption = 0;
    nominalBlockOption = (int32_t) maxBlock;
    // The same capacity that connectPorts uses for the atom buffers, so the plug-in is told their
    // real size.
    sequenceSizeOption = (int32_t) sequenceCapacity;
    sampleRateOption = (float) rate;

    // The list ends at the entry whose key is 0 and whose value is null.
    options = { { LV2_OPTIONS_INSTANCE, 0, table.map (LV2_BUF_SIZE__minBlockLength), sizeof (int32_t), intType, &minBlockOption },
                { LV2_OPTIONS_INSTANCE, 0, table.map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), intType, &maxBlockOption },
                { LV2_OPTIONS_INSTANCE, 0, table.map (LV2_BUF_SIZE__nominalBlockLength), sizeof (int32_t), intType, &nominalBlockOption },
                { LV2_OPTIONS_INSTANCE, 0, table.map (LV2_BUF_SIZE__sequenceSize), sizeof (int32_t), intType, &sequenceSizeOption },
                { LV2_OPTIONS_INSTANCE, 0, table.map (LV2_PARAMETERS__sampleRate), sizeof (float), floatType, &sampleRateOption },
                { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };

    // The last feature has no data: its presence is the promise that no block exceeds the maximum,
    // which process asserts.
    featureStorage = { { LV2_URID__map, table.mapData() },
                       { LV2_URID__unmap, table.unmapData() },
                       { LV2_OPTIONS__options, options.data() },
                       { LV2_BUF_SIZE__boundedBlockLength, nullptr } };

    // Taken after the storage is complete, because the pointers would dangle if it grew later.
    for (auto& feature : featureStorage)
        features.push_back (&feature);

    features.push_back (nullptr);
    lv2_atom_forge_init (&forge, table.mapData());

    instance = lilv_plugin_instantiate (world.vexmora(), rate, features.data());

    if (instance == nullptr)
        return;

    // The plug-in's module is loaded now: what the real-time guard sees is attributed to it.
    realtime::watchModule (fileOf (lilv_plugin_get_library_uri (world.vexmora())).getFullPathName().toStdString(), hosted::ownCodeNames);
    // The ports need their buffers before the first run, and activation has to come before it too.
    connectPorts();
    lilv_instance_activate (instance);
}

Instance::~Instance()
{
    if (instance == nullptr)
        return;

    // An active plug-in must be deactivated before it is freed. The port buffers are members and
    // still exist at this point.
    lilv_instance_deactivate (instance);
    lilv_instance_free (instance);
}

void Instance::connectPorts()
{
    const auto* plugin = world.vexmora();
    const auto numPorts = lilv_plugin_get_num_ports (plugin);
    std::vector<float> defaults (numPorts, 0.0f);
    lilv_plugin_get_port_ranges_float (plugin, nullptr, nullptr, defaults.data());

    const PortVocabulary v (world);

    // Every port is connected before the first block, the optional ones too.
    for (uint32_t index = 0; index < numPorts; ++index)
    {
        const auto* port = lilv_plugin_get_port_by_index (plugin, index);
        const auto isInput = lilv_port_is_a (plugin, port, v.input.get());

        if (lilv_port_is_a (plugin, port, v.audio.get()))
        {
            auto& buffers = isInput ? audioInputs : audioOutputs;
            // When this list grows, the inner vectors move but their samples stay where they are,
            // so the addresses already given to the plug-in remain valid.
            buffers.emplace_back ((size_t) maxBlockLength, 0.0f);
            lilv_instance_connect_port (instance, index, buffers.back().data());
        }
        else if (lilv_port_is_a (plugin, port, v.atom.get()))
        {
            // One buffer serves each direction, so this expects at most one atom input and one
            // atom output. The buffer must not be resized later, because the port keeps its
            // address.
            auto& sequence = isInput ? controlInput : controlOutput;
            sequence = emptySequenceBuffer (sequenceCapacity);
            lilv_instance_connect_port (instance, index, sequence.data());
        }
        else if (lilv_port_is_a (plugin, port, v.control.get()))
        {
            const auto designation = own (lilv_port_get (plugin, port, v.designation.get()));
            // Ports with a known designation share a named member with the rest of the class, such
            // as latencyValue; the others, with no designation or a different one, fall through to
            // null.
            auto* value = designation == nullptr ? nullptr
                        : lilv_node_equals (designation.get(), v.latency.get()) ? &latencyValue
                        : lilv_node_equals (designation.get(), v.freeWheeling.get()) ? &freeWheelingValue
                        : lilv_node_equals (designation.get(), v.enabled.get()) ? &enabledValue
                        : nullptr;

            // Each remaining port gets a slot of its own. Slots must keep their addresses as the
            // list grows, since the plug-in and inputControls hold pointers to them.
            if (value == nullptr)
                value = &otherControls.emplace_back (0.0f);

            if (isInput)
            {
                *value = defaults[index];
                // saveState and restoreState look values up here by port symbol. Outputs are left
                // out, as their values come from the plug-in.
                inputControls[lilv_node_as_string (lilv_port_get_symbol (plugin, port))] = value;
            }

            lilv_instance_connect_port (instance, index, value);
        }
    }
}

// Queues a patch:Set that names the property and its value and has no subject. The value goes in
// unchanged, even out of range or NaN, and the plug-in sees it in the next process call.
void Instance::setParameter (const std::string& propertyUri, float value)
{
    queueAtom ([&] (LV2_Atom_Forge& atomForge, Urids& urids)
    {
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_object (&atomForge, &object, 0, urids.map (LV2_PATCH__Set));
        lv2_atom_forge_key (&atomForge, urids.map (LV2_PATCH__property));
        lv2_atom_forge_urid (&atomForge, urids.map (propertyUri.c_str()));
        lv2_atom_forge_key (&atomForge, urids.map (LV2_PATCH__value));
        lv2_atom_forge_float (&atomForge, value);
        lv2_atom_forge_pop (&atomForge, &object);
    });
}

void Instance::queueAtom (const std::function<void (LV2_Atom_Forge&, Urids&)>& writeAtom)
{
    // Written into a buffer of its own, as a host receives a message from its UI or automation.
    std::vector<uint64_t> scratch (1024, 0);
    // A forge of its own, because the member forge writes the control sequence and keeps its
    // position in that buffer.
    LV2_Atom_Forge atomForge;
    lv2_atom_forge_init (&atomForge, world.urids().mapData());
    lv2_atom_forge_set_buffer (&atomForge, reinterpret_cast<uint8_t*> (scratch.data()), scratch.size() * sizeof (uint64_t));
    // The writer should write a single atom, which must fit the 8192 bytes of the scratch buffer.
    // Further atoms after the first would be dropped by the copy below.
    writeAtom (atomForge, world.urids());

    const auto* atom = reinterpret_cast<const LV2_Atom*> (scratch.data());
    const auto* bytes = reinterpret_cast<const uint8_t*> (scratch.data());
    // An atom's size field does not count its 8-byte header. A float atom has size 4, so 12 bytes
    // are kept.
    pendingAtoms.emplace_back (bytes, bytes + sizeof (LV2_Atom) + atom->size);
}

// Builds the input for one block: first the transport, if it is due, then the queued atoms in the
// order they were queued. It also prepares the output buffer for the plug-in's answer.
void Instance::writeControlSequence()
{
    const auto& u = *blockUrids;
    // Puts the forge back at the start of the buffer, so this block's sequence overwrites the
    // previous one.
    lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (controlInput.data()), controlInput.size() * sizeof (uint64_t));
    LV2_Atom_Forge_Frame sequence;
    lv2_atom_forge_sequence_head (&forge, &sequence, 0);

    // With whenChanged, a moving position alone sends nothing; a new tempo or a start or stop
    // does.
    if (updates == PositionUpdates::everyBlock || sentTransport != pendingTransport)
    {
        // The position as hosts describe it; the plug-in reads the tempo and the speed.
        lv2_atom_forge_frame_time (&forge, 0);
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_object (&forge, &object, 0, u.timePosition);
        lv2_atom_forge_key (&forge, u.timeFrame);
        lv2_atom_forge_long (&forge, transportFrame);
        lv2_atom_forge_key (&forge, u.timeSpeed);
        lv2_atom_forge_float (&forge, pendingTransport.playing ? 1.0f : 0.0f);

        if (const auto bpm = pendingTransport.bpm)
        {
            // Worked out as if the tempo had been constant since frame 0, in 4/4. At 48 kHz and
            // 120 bpm, frame 144000 is 3 seconds or 6 beats, which gives bar 1 and beat 2 within
            // it, both counted from 0. Without a tempo, just the frame and the speed are sent.
            const auto beats = (double) transportFrame / sampleRate * *bpm / 60.0;
            lv2_atom_forge_key (&forge, u.timeBar);
            lv2_atom_forge_long (&forge, (int64_t) std::floor (beats / 4.0));
            lv2_atom_forge_key (&forge, u.timeBarBeat);
            lv2_atom_forge_float (&forge, (float) std::fmod (beats, 4.0));
            lv2_atom_forge_key (&forge, u.timeBeat);
            lv2_atom_forge_double (&forge, beats);
            lv2_atom_forge_key (&forge, u.timeBeatUnit);
            lv2_atom_forge_int (&forge, 4);
            lv2_atom_forge_key (&forge, u.timeBeatsPerBar);
            lv2_atom_forge_float (&forge, 4.0f);
            lv2_atom_forge_key (&forge, u.timeBeatsPerMinute);
            lv2_atom_forge_float (&forge, (float) *bpm);
        }

        lv2_atom_forge_pop (&forge, &object);
        sentTransport = pendingTransport;
    }

    for (const auto& atom : pendingAtoms)
    {
        // The messages share frame 0 with the transport, so the time stamps in the sequence do not
        // run backwards.
        lv2_atom_forge_frame_time (&forge, 0);
        // The stored bytes already include the atom's header. The forge pads the write to 8 bytes,
        // so the next event starts aligned.
        lv2_atom_forge_write (&forge, atom.data(), (uint32_t) atom.size());
    }

    // Each message is delivered once; without this it would be sent again with the next block.
    pendingAtoms.clear();
    lv2_atom_forge_pop (&forge, &sequence);

    // The output port gets its capacity as an empty chunk, which the plug-in replaces by a sequence.
    auto* output = reinterpret_cast<LV2_Atom*> (controlOutput.data());
    output->type = u.atomChunk;
    // Leaves out the header: a buffer of 8192 bytes offers 8184. This has to be renewed before
    // each run, because the plug-in overwrites the header with its own.
    output->size = (uint32_t) (controlOutput.size() * sizeof (uint64_t) - sizeof (LV2_Atom));
}

void Instance::readControlSequence()
{
    const auto& u = *blockUrids;
    const auto* sequence = reinterpret_cast<const LV2_Atom_Sequence*> (controlOutput.data());

    // If the plug-in wrote no sequence, the chunk header from writeControlSequence may still be
    // there, and there are no events to read.
    if (sequence->atom.type != u.atomSequence)
        return;

    LV2_ATOM_SEQUENCE_FOREACH (sequence, event)
    {
        if (event->body.type != u.atomObject)
            continue;

        const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);

        if (object->body.otype != u.patchSet)
            continue;

        const LV2_Atom* property = nullptr;
        const LV2_Atom* value = nullptr;
        // A key that the object does not have leaves its pointer null. The 0 ends the argument
        // list.
        lv2_atom_object_get (object, u.patchProperty, &property, u.patchValue, &value, 0);

        // Both types are checked before the casts below, so a patch:Set with another kind of value
        // is passed over.
        if (property != nullptr && property->type == u.atomUrid && value != nullptr && value->type == u.atomFloat)
            reported.push_back ({ world.urids().unmap (reinterpret_cast<const LV2_Atom_URID*> (property)->body),
                                  reinterpret_cast<const LV2_Atom_Float*> (value)->body });
    }
}

// Processes the buffer in place. Samples go through the instance's own buffers because the ports
// stay connected to those, and they hold maxBlockLength samples, which numSamples must not exceed.
void Instance::process (juce::AudioBuffer<float>& buffer, int numSamples)
{
    jassert (numSamples <= maxBlockLength);

    for (size_t channel = 0; channel < audioInputs.size(); ++channel)
    {
        auto& input = audioInputs[channel];
        // Clears what the previous block left, so an input for which the caller has no channel
        // receives silence.
        std::fill (input.begin(), input.end(), 0.0f);

        if ((int) channel < buffer.getNumChannels())
            std::copy_n (buffer.getReadPointer ((int) channel), numSamples, input.begin());
    }

    // The order matters: the plug-in reads the messages during the run, and its answers are there
    // only afterwards.
    writeControlSequence();
    lilv_instance_run (instance, (uint32_t) numSamples);
    readControlSequence();

    // Channels of the buffer beyond the plug-in's outputs keep the input they came with.
    for (size_t channel = 0; channel < audioOutputs.size() && (int) channel < buffer.getNumChannels(); ++channel)
        std::copy_n (audioOutputs[channel].begin(), numSamples, buffer.getWritePointer ((int) channel));

    // Advanced after the run, so the position written for a block is that of its first frame. A
    // stopped transport stays where it is.
    if (pendingTransport.playing)
        transportFrame += numSamples;
}

juce::AudioBuffer<float> Instance::processTestSignal (int numSamples)
{
    // Has one channel per audio input of the plug-in. The result replaces the test signal in the
    // same buffer.
    juce::AudioBuffer<float> buffer ((int) audioInputs.size(), numSamples);
    hosted::fillWithTestSignal (buffer, buffer.getNumChannels(), numSamples, sampleRate, signalPosition);
    // Carries the signal on from block to block, so there is no jump at the joins that could be
    // taken for a fault in the sound.
    signalPosition += numSamples;
    process (buffer, numSamples);
    return buffer;
}

std::vector<ReportedValue> Instance::takeReportedValues()
{
    // Empties the list as it hands it over, so the next call returns just what was reported since.
    return std::exchange (reported, {});
}

//==============================================================================
namespace
{
// What the C callback needs while the plug-in saves, passed through its opaque handle. It refers
// to locals of storeState and is used just during that call.
struct StoreContext
{
    StoredState& state;
    Urids& urids;
};

struct RetrieveContext
{
    const StoredState& state;
    Urids& urids;
};

const LV2_State_Interface* stateInterfaceOf (const Instance& instance)
{
    // Null when the plug-in has no state interface; both callers then leave without doing
    // anything.
    return static_cast<const LV2_State_Interface*> (lilv_instance_get_extension_data (instance.get(), LV2_STATE__interface));
}
} // namespace

StoredState Instance::storeState()
{
    StoredState state;
    StoreContext context { state, world.urids() };
    const auto* stateInterface = stateInterfaceOf (*this);

    if (stateInterface == nullptr)
        return state;

    stateInterface->save (lilv_instance_get_handle (instance),
                          [] (LV2_State_Handle handle, uint32_t key, const void* value, size_t size, uint32_t type, uint32_t) {
                              auto& c = *static_cast<StoreContext*> (handle);
                              // Keys and types are kept as URI text, because URID numbers mean
                              // something just within one table. The value is copied, since the
                              // plug-in's pointer is good just during this call. A key stored
                              // twice keeps the later value.
                              c.state[c.urids.unmap (key)] = { c.urids.unmap (type), juce::MemoryBlock (value, size) };
                              return LV2_STATE_SUCCESS;
                          },
                          &context, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features.data());
    return state;
}

// The reverse of storeState: the plug-in asks for keys, and the callback answers from the given
// state.
void restoreStoredState (Instance& instance, const StoredState& state)
{
    RetrieveContext context { state, instance.urids() };
    const auto* stateInterface = stateInterfaceOf (instance);

    if (stateInterface == nullptr)
        return;

    stateInterface->restore (lilv_instance_get_handle (instance.get()),
                             [] (LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags) -> const void* {
                                 auto& c = *static_cast<RetrieveContext*> (handle);
                                 const auto* keyUri = c.urids.unmap (key);
                                 const auto entry = keyUri != nullptr ? c.state.find (keyUri) : c.state.end();

                                 // A null result tells the plug-in that nothing is stored under
                                 // this key.
                                 if (entry == c.state.end())
                                     return nullptr;

                                 *size = entry->second.value.getSize();
                                 *type = c.urids.map (entry->second.type.c_str());
                                 *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
                                 // Points into the caller's state, which stays alive until restore
                                 // returns.
                                 return entry->second.value.getData();
                             },
                             &context, 0, instance.featureList());
}

// Lets lilv gather the session: the plug-in's own properties through its state interface, and the
// values of control inputs through the callback below. The null folders mean that no place for
// extra files is offered.
State Instance::saveState()
{
    return State (lilv_state_new_from_instance (
                      world.vexmora(), instance, world.urids().mapData(), nullptr, nullptr, nullptr, nullptr,
                      [] (const char* symbol, void* self, uint32_t* size, uint32_t* type) -> const void* {
                          auto& host = *static_cast<Instance*> (self);
                          const auto control = host.inputControls.find (symbol);

                          // Covers symbols that are not control inputs; lilv then has no value to
                          // store for that port.
                          if (control == host.inputControls.end())
                              return nullptr;

                          *size = sizeof (float);
                          *type = host.world.urids().map (LV2_ATOM__Float);
                          return control->second;
                      },
                      this, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features.data()),
                  lilv_state_free);
}

void Instance::restoreState (const LilvState& state)
{
    // Hands the properties back to the plug-in and passes port values to the callback.
    lilv_state_restore (&state, instance,
                        [] (const char* symbol, void* self, const void* value, uint32_t size, uint32_t type) {
                            auto& host = *static_cast<Instance*> (self);
                            const auto control = host.inputControls.find (symbol);

                            // Ignores an unknown port or a value that is not a float. An accepted
                            // value goes straight into the memory the port is connected to, so the
                            // plug-in reads it at its next run.
                            if (control != host.inputControls.end() && size == sizeof (float)
                                && type == host.world.urids().map (LV2_ATOM__Float))
                                std::memcpy (control->second, value, sizeof (float));
                        },
                        this, 0, features.data());
}

// Sends the state through a file, so what comes back has survived being written and parsed as
// text. The result is null when the file cannot be read.
State saveToFolderAndLoad (World& world, const LilvState& state, const juce::File& folder)
{
    folder.createDirectory();
    const auto file = folder.getChildFile ("state.ttl");
    lilv_state_save (world.get(), world.urids().mapData(), world.urids().unmapData(), &state, nullptr,
                     folder.getFullPathName().toRawUTF8(), file.getFileName().toRawUTF8());
    return State (lilv_state_new_from_file (world.get(), world.urids().mapData(), nullptr, file.getFullPathName().toRawUTF8()),
                  lilv_state_free);
}

std::unique_ptr<Instance> reopenFromSession (World& world, Instance& source, const juce::File& folder)
{
    const auto saved = source.saveState();
    // A null state is not passed on to the file step, so either step failing ends in the check
    // below.
    const auto loaded = saved != nullptr ? saveToFolderAndLoad (world, *saved, folder) : State (nullptr, lilv_state_free);

    if (loaded == nullptr)
        return {};

    // Uses the source's sample rate and block length but the default position updates, not those
    // of the source.
    auto reopened = std::make_unique<Instance> (world, source.getSampleRate(), source.getMaxBlockLength());

    if (! reopened->isValid())
        return {};

    reopened->restoreState (*loaded);
    return reopened;
}

//==============================================================================
std::unique_ptr<juce::XmlElement> processorStateOf (const StoredState& state)
{
    const auto entry = state.find (stateKey);

    // Text of any other type is not treated as the processor's blob, even under the right key.
    if (entry == state.end() || entry->second.type != LV2_ATOM__String)
        return {};

    const auto& text = entry->second.value;
    // Stops at the terminator or at the end of the value, so text stored without a terminator is
    // not read past its end.
    const auto length = strnlen (static_cast<const char*> (text.getData()), text.getSize());
    juce::MemoryBlock blob;

    if (! blob.fromBase64Encoding (juce::String::fromUTF8 (static_cast<const char*> (text.getData()), (int) length)))
        return {};

    return hosted::xmlOfProcessorBlob (blob.getData(), blob.getSize());
}

StoredState storedStateWithXml (const juce::XmlElement& xml)
{
    return storedStateWithBlob (hosted::processorBlobOf (xml));
}

StoredState storedStateWithBlob (const juce::MemoryBlock& processorBlob)
{
    const auto text = processorBlob.toBase64Encoding();
    // The extra byte keeps the terminating zero, which belongs to the body of an LV2 string atom:
    // 10 bytes of text are stored as 11.
    return storedStateWithValue (juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8() + 1));
}

// Takes the bytes as they are, so a test can also hand over a value that is not proper Base64.
StoredState storedStateWithValue (const juce::MemoryBlock& value)
{
    StoredState state;
    state[stateKey] = { LV2_ATOM__String, value };
    return state;
}

juce::MemoryBlock storedValueOf (const StoredState& state)
{
    const auto entry = state.find (stateKey);
    // An empty block stands for a missing entry, so a caller cannot tell it from an entry stored
    // with no bytes.
    return entry != state.end() ? entry->second.value : juce::MemoryBlock();
}
} // namespace lv2host
