/*
 * Ties the plugin to its host: it builds the parameters, describes buses and programs, and saves
 * and restores the state. The parameter values live in valueTreeState, which the state methods and
 * the reset share. A reset runs at once on the message thread; elsewhere it just raises
 * zeroResetPending, which deliverPendingZeroReset later consumes and a state restore cancels.
 */
#include "engine/PluginProcessor.h"

#include "canvas/ChangeGestures.h"
#include "canvas/PluginEditor.h"
#include "engine/Parameters.h"
#include "engine/StateNames.h"
#include "input/TextDecoding.h"

namespace
{
const juce::Identifier stateType { vexmora::stateNames::stateType };

/** The reset as one change gesture per parameter, which a host recording Touch automation takes. */
void resetToZeroInOneGesture (juce::AudioProcessorValueTreeState& parameters)
{
    vexmora::ChangeGestures gestures (parameters);
    gestures.beginAll();
    vexmora::parameters::resetToZero (parameters);
}
} // namespace

// Members are built in declaration order, so valueTreeState exists before the cached value
// pointers, whose initialisers look parameters up in it. Moving it below them in the class would
// break that.
VexmoraAudioProcessor::VexmoraAudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      valueTreeState (*this, nullptr, stateType, createParameterLayout())
{
}

VexmoraAudioProcessor::~VexmoraAudioProcessor() = default;

std::atomic<float>* VexmoraAudioProcessor::rawParameterValue (vexmora::parameters::Index parameter)
{
    return valueTreeState.getRawParameterValue (vexmora::parameters::ids[parameter]);
}

juce::AudioProcessorValueTreeState::ParameterLayout VexmoraAudioProcessor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    // Index i picks both the ID and the name, and the order of adding is the order the host sees.
    for (int i = 0; i < vexmora::parameters::count; ++i)
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { vexmora::parameters::ids[(size_t) i], 0 },
                                                                 vexmora::parameters::names[(size_t) i],
                                                                 vexmora::parameters::valueRange(),
                                                                 vexmora::parameters::defaultValue));
    return layout;
}

const juce::String VexmoraAudioProcessor::getName() const { return "Vexmora"; }

void VexmoraAudioProcessor::releaseResources() {}

double VexmoraAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool VexmoraAudioProcessor::acceptsMidi() const { return false; }
bool VexmoraAudioProcessor::producesMidi() const { return false; }

juce::AudioProcessorEditor* VexmoraAudioProcessor::createEditor() { return new VexmoraAudioProcessorEditor (*this); }
bool VexmoraAudioProcessor::hasEditor() const { return true; }

int VexmoraAudioProcessor::getNumPrograms() { return 1; }
int VexmoraAudioProcessor::getCurrentProgram() { return 0; }
void VexmoraAudioProcessor::setCurrentProgram (int) {}

// JUCE 7's VST3 client publishes a program list even for a single program, and VST3 validators
// reject a program without a name.
const juce::String VexmoraAudioProcessor::getProgramName (int) { return "Default"; }
void VexmoraAudioProcessor::changeProgramName (int, const juce::String&) {}

void VexmoraAudioProcessor::resetParametersToZero()
{
    if (juce::MessageManager::getInstance()->isThisTheMessageThread())
        resetToZeroInOneGesture (valueTreeState);
    else
        zeroResetPending = true;
}

void VexmoraAudioProcessor::deliverPendingZeroReset()
{
    // The exchange reads and clears the flag in one step, so a request is carried out once, and
    // one arriving during the reset stays set for the next call.
    if (zeroResetPending.exchange (false))
        resetToZeroInOneGesture (valueTreeState);
}

void VexmoraAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // copyState returns a separate copy with the current parameter values written into it, so the
    // XML is not made from the live tree.
    if (auto xml = valueTreeState.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

void VexmoraAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // The host has decided the parameters; a reset still waiting for the message thread would undo it.
    zeroResetPending = false;

    auto xml = vexmora::parseStateBlobXml (data, sizeInBytes);

    // Data that does not parse or has another root tag leaves the parameters as they are, though
    // the waiting reset is already dropped. Values are cleaned before replaceState, so no unusable
    // number reaches the parameters.
    if (xml != nullptr && xml->getTagName().equalsIgnoreCase (stateType.toString()))
        valueTreeState.replaceState (vexmora::parameters::withUsableValues (juce::ValueTree::fromXml (*xml)));
}

bool VexmoraAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto input = layouts.getMainInputChannelSet();
    const auto output = layouts.getMainOutputChannelSet();

    // Mono to mono and stereo to stereo pass; mono to stereo fails the equality, and a disabled
    // input is refused first.
    return ! input.isDisabled()
           && input == output
           && (output == juce::AudioChannelSet::mono() || output == juce::AudioChannelSet::stereo());
}

// The plugin wrapper calls this to create each instance and takes ownership of it.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VexmoraAudioProcessor();
}
