#pragma once
#include <juce_audio_processors/juce_audio_processors.h>

#include "platform/aax/AaxDescription.h"

/** The AAX entry: describes the plug-in to an AAX host.

    Each description creates one temporary processor through the program's creation road (with the AAX wrapper
    type) and deletes it again, so the whole per-instance start-up and teardown runs once per call and the
    live-instance count ends where it began.

    Threads: the host's description thread; start-up and teardown take the message manager's lock themselves.
*/

/** The host's description callback: describes the effect into a new descriptor of the collection and adds it
    with the effect identifier, the maker, the package names and version. Returns aax::errorNullObject when the
    collection gives no descriptor, else aax::success. */
aax::Result GetEffectDescriptions (aax::Collection* collection);

/** Fills the effect descriptor: names, category, meters, the GUI and parameter procedures, and one component per
    pair of stem formats that the host supports and the processor accepts. featureInfo may be null (the host
    does not describe its stem formats). */
void DescribeAAXPlugIn (aax::EffectDescriptor& descriptor, const aax::FeatureInfo* featureInfo);

/** Fills one component: the algorithm context's fields in order, the component's properties and the render
    procedure; appends the component's native plug-in id to pluginIds. */
void DescribeAAXComponent (aax::ComponentDescriptor& descriptor, const juce::AudioProcessor::BusesLayout& layout,
                           juce::AudioProcessor& processor, juce::Array<int32_t>& pluginIds, int numMeters);

/** The fields of the algorithm context, in the order the component declares them. */
enum AaxAlgorithmField : aax::FieldIndex
{
    inputChannelsField,
    outputChannelsField,
    bufferSizeField,
    bypassField,
    midiNodeInField,
    midiNodeOutField,
    pluginInstanceField,
    preparedFlagField,
    meterTapBuffersField,
    sideChainBuffersField,
    firstAuxOutputField
};

/** The stem formats a main bus may have, in the order the components are tried. */
const juce::Array<aax::StemFormat>& GetAaxStemFormats();

/** The channel layout of a stem format (disabled for none). */
juce::AudioChannelSet ChannelSetForStemFormat (aax::StemFormat format);

/** The stem format of a channel layout; none for a disabled bus, and false when no stem format matches. */
bool StemFormatForChannelSet (const juce::AudioChannelSet& set, aax::StemFormat& format);

/** Whether the host supports a stem format: its feature information decides when it tells; otherwise the
    formats up to 7.1 (DTS) are assumed supported and the later ones not. */
bool HostSupportsStemFormat (aax::StemFormat format, const aax::FeatureInfo* featureInfo);
