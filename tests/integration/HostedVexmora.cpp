#include "HostedVexmora.h"

#include "support/RealtimeGuard.h"

namespace hosted
{
juce::File bundle()
{
    // Another bundle, such as the installed package's, can be given from outside.
    const auto given = juce::SystemStats::getEnvironmentVariable ("VEXMORA_VST3_BUNDLE", {});

    if (given.isNotEmpty())
        return juce::File (given);

    // The built module lies in <bundle>/Contents/<architecture>/.
    return juce::File (VEXMORA_VST3_MODULE).getParentDirectory().getParentDirectory().getParentDirectory();
}

juce::File moduleFile()
{
   #if JUCE_WINDOWS
    return bundle().getChildFile ("Contents/x86_64-win/Vexmora.vst3");
   #else
    return bundle().getChildFile ("Contents/x86_64-linux/Vexmora.so");
   #endif
}

juce::OwnedArray<juce::PluginDescription> describeBundle()
{
   #if JUCE_WINDOWS
    // JUCE's Windows hosting loads a bundle through its module file, as Windows hosts find it.
    const auto pluginFile = moduleFile();
   #else
    const auto pluginFile = bundle();
   #endif

    juce::OwnedArray<juce::PluginDescription> descriptions;
    juce::VST3PluginFormat format;
    format.findAllTypesForFile (descriptions, pluginFile.getFullPathName());
    return descriptions;
}

std::unique_ptr<juce::AudioPluginInstance> loadInstance (double sampleRate, int blockSize)
{
    auto descriptions = describeBundle();

    if (descriptions.isEmpty())
        return {};

    juce::VST3PluginFormat format;
    juce::String error;
    auto instance = format.createInstanceFromDescription (*descriptions.getFirst(), sampleRate, blockSize, error);

    if (instance != nullptr)
        realtime::watchModule (moduleFile().getFullPathName().toStdString(), hosted::ownCodeNames);

    return instance;
}

std::unique_ptr<juce::XmlElement> pluginStateOf (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock hostBlob;
    instance.getStateInformation (hostBlob);

    const auto hostState = juce::AudioProcessor::getXmlFromBinary (hostBlob.getData(), (int) hostBlob.getSize());

    if (hostState == nullptr)
        return {};

    const auto* component = hostState->getChildByName ("IComponent");
    juce::MemoryBlock componentState;

    if (component == nullptr || ! componentState.fromBase64Encoding (component->getAllSubText()))
        return {};

    // The component state is the processor's own blob, followed by the VST3 client's private data.
    const auto start = componentState.toString().indexOf ("VC2!");

    if (start < 0)
        return {};

    return juce::AudioProcessor::getXmlFromBinary (static_cast<const char*> (componentState.getData()) + start,
                                                   (int) componentState.getSize() - start);
}

juce::MemoryBlock hostBlobWithComponentState (const juce::MemoryBlock& componentState)
{
    juce::XmlElement hostState ("VST3PluginState");
    hostState.createNewChildElement ("IComponent")->addTextElement (componentState.toBase64Encoding());

    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (hostState, blob);
    return blob;
}

juce::String vst3ParameterIdFor (const juce::String& processorParameterId)
{
    // JUCE's VST3 client hashes the ID and keeps it positive for hosts that reject negative IDs.
    return juce::String ((juce::uint32) processorParameterId.hashCode() & 0x7fffffffu);
}
} // namespace hosted
