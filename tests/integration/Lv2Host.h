#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

/** A small LV2 host on lilv, doing for the built Vexmora.lv2 what LV2 hosts do: it finds the bundle,
    provides the features, connects every port, sends parameters and the transport as atom messages
    on the control port, and saves and restores the state through the state extension. */
namespace lv2host
{
inline constexpr const char* vexmoraUri = "https://tallowfen.com/plugins/vexmora";

/** The URI under which the plug-in publishes a parameter (patch:writable in its dsp.ttl). */
std::string parameterUri (const char* parameterId);

/** The file or folder that a file URI names. */
juce::File fileOf (const LilvNode* fileUri);

/** urid:map and urid:unmap, callable from any thread, as the plug-in, its editor and lilv need them. */
class Urids
{
public:
    Urids();
    LV2_URID map (const char* uri);
    const char* unmap (LV2_URID urid);

    LV2_URID_Map* mapData() { return &mapStruct; }
    LV2_URID_Unmap* unmapData() { return &unmapStruct; }

private:
    std::mutex lock;
    std::map<std::string, LV2_URID> ids;
    std::deque<std::string> uris;
    LV2_URID_Map mapStruct;
    LV2_URID_Unmap unmapStruct;
};

/** Owns a LilvNode. */
using Node = std::unique_ptr<LilvNode, void (*) (LilvNode*)>;

/** The plug-ins a host finds. By default it looks only beside the built bundle; VEXMORA_LV2_BUNDLE
    names one bundle folder to load instead, and LV2_PATH a search path (such as /usr/lib/lv2). */
class World
{
public:
    World();
    ~World();

    /** The Vexmora plug-in, or null when it was not found where the host looked. */
    const LilvPlugin* vexmora() const { return plugin; }

    /** Where the host looked: one bundle folder or the folders of a search path. */
    const juce::StringArray& searchedFolders() const { return searched; }

    /** The bundle folder the plug-in was found in. */
    juce::File bundle() const;

    Node uri (const char* text) const;
    LilvWorld* get() const { return world; }
    Urids& urids() { return uridTable; }

private:
    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;
    juce::StringArray searched;
    Urids uridTable;
};

/** The port classes and designations a host sorts a plug-in's ports by. */
struct PortVocabulary
{
    explicit PortVocabulary (const World& world);
    const Node audio, atom, control, input, output, designation, latency, freeWheeling, enabled;
};

/** What the transport reports: the tempo (none for a host without one) and whether it rolls. */
struct Transport
{
    std::optional<double> bpm = 120.0;
    bool playing = false;

    bool operator== (const Transport& other) const { return bpm == other.bpm && playing == other.playing; }
    bool operator!= (const Transport& other) const { return ! (*this == other); }
};

/** When a host sends time:Position: as most do, only when something other than the normal advance
    of the playhead changed, or with every block. */
enum class PositionUpdates
{
    whenChanged,
    everyBlock
};

/** One patch:Set the plug-in sent on its control output. */
struct ReportedValue
{
    std::string property;
    float value;
};

/** What the state extension stored: key URI to value, with the value's type URI. */
struct StoredProperty
{
    std::string type;
    juce::MemoryBlock value;
};
using StoredState = std::map<std::string, StoredProperty>;

/** Owns a LilvState. */
using State = std::unique_ptr<LilvState, void (*) (LilvState*)>;

struct BlockUrids;

/** A running instance with every port connected, fed and read as a host does. */
class Instance
{
public:
    Instance (World& world, double sampleRate, int maxBlockLength, PositionUpdates updates = PositionUpdates::whenChanged);
    ~Instance();

    bool isValid() const { return instance != nullptr; }

    /** Queues a patch:Set of a parameter for the next block. */
    void setParameter (const std::string& propertyUri, float value);

    /** Queues any atom (an object, usually) as an event of the next block, as a host forwards one. */
    void queueAtom (const std::function<void (LV2_Atom_Forge&, Urids&)>& writeAtom);

    /** The transport from the next block on. */
    void setTransport (const Transport& transport) { pendingTransport = transport; }

    /** The value of the lv2:enabled port, which hosts use to bypass. */
    void setEnabled (bool enabled) { enabledValue = enabled ? 1.0f : 0.0f; }

    /** Runs one block: the first numSamples of every channel of buffer go in and are replaced by the output. */
    void process (juce::AudioBuffer<float>& buffer, int numSamples);

    /** Runs n samples of the hosted test signal through, continuing where the last call stopped. */
    juce::AudioBuffer<float> processTestSignal (int numSamples);

    /** What the latency port holds after the last block. */
    float reportedLatency() const { return latencyValue; }

    /** The patch:Set messages the plug-in sent since the last call. */
    std::vector<ReportedValue> takeReportedValues();

    /** Saves through the state interface directly, as some hosts do. */
    StoredState storeState();

    /** Saves with lilv, as most hosts do. */
    State saveState();

    /** Restores a state saved by lilv. */
    void restoreState (const LilvState& state);

    LilvInstance* get() const { return instance; }
    Urids& urids() { return world.urids(); }
    const LV2_Feature* const* featureList() const { return features.data(); }
    double getSampleRate() const { return sampleRate; }
    int getMaxBlockLength() const { return maxBlockLength; }

private:
    void connectPorts();
    void writeControlSequence();
    void readControlSequence();

    World& world;
    const double sampleRate;
    const int maxBlockLength;
    const PositionUpdates updates;
    const std::unique_ptr<BlockUrids> blockUrids;

    size_t sequenceCapacity = 0;
    std::vector<LV2_Options_Option> options;
    int32_t maxBlockOption = 0, minBlockOption = 0, nominalBlockOption = 0, sequenceSizeOption = 0;
    float sampleRateOption = 0.0f;
    std::vector<LV2_Feature> featureStorage;
    std::vector<const LV2_Feature*> features;
    LV2_Atom_Forge forge {};

    LilvInstance* instance = nullptr;
    std::vector<std::vector<float>> audioInputs, audioOutputs;
    std::vector<uint64_t> controlInput, controlOutput; // atom sequences, 8-byte aligned
    float latencyValue = 0.0f, freeWheelingValue = 0.0f, enabledValue = 1.0f;
    std::deque<float> otherControls;
    std::map<std::string, float*> inputControls; // by port symbol, for the state's port values

    std::vector<std::vector<uint8_t>> pendingAtoms;
    Transport pendingTransport;
    std::optional<Transport> sentTransport;
    int64_t transportFrame = 0;
    int64_t signalPosition = 0;
    std::vector<ReportedValue> reported;
};

/** Writes a state into a folder as hosts keep it in a session, then reads it back from there. */
State saveToFolderAndLoad (World& world, const LilvState& state, const juce::File& folder);

/** A new instance with the state of another, saved into a session folder and read back from there,
    as a host reopens a session; null when the state could not be saved or read. */
std::unique_ptr<Instance> reopenFromSession (World& world, Instance& source, const juce::File& folder);

/** The processor's XML inside a state that the state interface stored, or null. */
std::unique_ptr<juce::XmlElement> processorStateOf (const StoredState& state);

/** A state holding the given processor XML, in the form the plug-in itself stores. */
StoredState storedStateWithXml (const juce::XmlElement& xml);

/** A state holding a processor's state blob, in the form the plug-in itself stores. */
StoredState storedStateWithBlob (const juce::MemoryBlock& processorBlob);

/** A state holding this value (Base64 text and a zero, when the plug-in wrote it) under the plug-in's key. */
StoredState storedStateWithValue (const juce::MemoryBlock& value);

/** The value under the plug-in's key, or an empty block. */
juce::MemoryBlock storedValueOf (const StoredState& state);

/** Restores a state by the plug-in's state interface, as hosts that keep states themselves do. */
void restoreStoredState (Instance& instance, const StoredState& state);
} // namespace lv2host
