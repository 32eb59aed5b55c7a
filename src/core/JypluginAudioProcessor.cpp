#include "core/JypluginAudioProcessor.h"
JypluginAudioProcessor::JypluginAudioProcessor()
    : AudioProcessor (BusesProperties().withOutput ("Output 1", juce::AudioChannelSet::stereo(), true)) {}
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new JypluginAudioProcessor(); }
