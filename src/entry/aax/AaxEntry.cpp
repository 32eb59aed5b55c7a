/*
 * Describes the plug-in to an AAX host: its names, meters, procedures and one component for each
 * accepted pair of main input and output formats. GetEffectDescriptions sets up the library and
 * the host's feature information, then DescribeAAXPlugIn creates a temporary processor and tries
 * the format pairs on it. Each pair the processor accepts goes to DescribeAAXComponent, which
 * lists the context fields and properties. One table translates between stem formats and channel
 * sets in both directions.
 */
#include "entry/aax/AaxEntry.h"

#include <juce_events/juce_events.h>

namespace
{
// The layout is a function pointer, so a channel set is built only when asked for. Lambdas without
// captures convert to the same pointer type.
struct StemFormatLayout
{
    aax::StemFormat format;
    juce::AudioChannelSet (*layout)();
};

// The order here is also the order of GetAaxStemFormats, and so the order in which components are
// described. The format none has no entry; the two conversion functions handle it separately.
const StemFormatLayout stemFormatLayouts[] = {
    { aax::StemFormat::mono, &juce::AudioChannelSet::mono },
    { aax::StemFormat::stereo, &juce::AudioChannelSet::stereo },
    { aax::StemFormat::lcr, &juce::AudioChannelSet::createLCR },
    { aax::StemFormat::lcrs, &juce::AudioChannelSet::createLCRS },
    { aax::StemFormat::quad, &juce::AudioChannelSet::quadraphonic },
    { aax::StemFormat::fivePointZero, &juce::AudioChannelSet::create5point0 },
    { aax::StemFormat::fivePointOne, &juce::AudioChannelSet::create5point1 },
    { aax::StemFormat::sixPointZero, &juce::AudioChannelSet::create6point0 },
    { aax::StemFormat::sixPointOne, &juce::AudioChannelSet::create6point1 },
    { aax::StemFormat::sevenPointZeroSdds, &juce::AudioChannelSet::create7point0SDDS },
    { aax::StemFormat::sevenPointOneSdds, &juce::AudioChannelSet::create7point1SDDS },
    { aax::StemFormat::sevenPointZeroDts, &juce::AudioChannelSet::create7point0 },
    { aax::StemFormat::sevenPointOneDts, &juce::AudioChannelSet::create7point1 },
    { aax::StemFormat::sevenPointZeroPointTwo, &juce::AudioChannelSet::create7point0point2 },
    { aax::StemFormat::sevenPointOnePointTwo, &juce::AudioChannelSet::create7point1point2 },
    { aax::StemFormat::ambisonicsFirstOrder, [] { return juce::AudioChannelSet::ambisonic (1); } },
    { aax::StemFormat::ambisonicsSecondOrder, [] { return juce::AudioChannelSet::ambisonic (2); } },
    { aax::StemFormat::ambisonicsThirdOrder, [] { return juce::AudioChannelSet::ambisonic (3); } },
};

constexpr aax::TypeId FourCharacters (const char (&code)[5])
{
    // The first character takes the highest byte: "Metr" becomes 0x4D657472. The step through
    // unsigned char keeps a character above 0x7F from being sign-extended over the other bytes.
    return ((aax::TypeId) (unsigned char) code[0] << 24) | ((aax::TypeId) (unsigned char) code[1] << 16)
           | ((aax::TypeId) (unsigned char) code[2] << 8) | (aax::TypeId) (unsigned char) code[3];
}

constexpr aax::TypeId meterIdBase = FourCharacters ("Metr");

bool IsMeter (const juce::AudioProcessorParameter& parameter)
{
    // JUCE keeps a category's group in the upper 16 bits, and group 2 holds the meters: inputMeter
    // is 0x20000, while inputGain is 0x10000 and fails the test.
    return ((static_cast<uint32_t> (parameter.getCategory()) & 0xffff0000u) >> 16) == 2u;
}

aax::MeterKind KindOfMeter (juce::AudioProcessorParameter::Category category)
{
    switch (category)
    {
        case juce::AudioProcessorParameter::inputMeter: return aax::MeterKind::input;
        case juce::AudioProcessorParameter::outputMeter: return aax::MeterKind::output;
        case juce::AudioProcessorParameter::compressorLimiterGainReductionMeter:
        case juce::AudioProcessorParameter::expanderGateGainReductionMeter: return aax::MeterKind::gainReduction;
        case juce::AudioProcessorParameter::genericParameter:
        case juce::AudioProcessorParameter::inputGain:
        case juce::AudioProcessorParameter::outputGain:
        case juce::AudioProcessorParameter::otherMeter:
        case juce::AudioProcessorParameter::analysisMeter:
        default: return aax::MeterKind::other;
    }
}

/** Describes every meter parameter of the processor; returns how many there are. */
int AddMeters (juce::AudioProcessor& processor, aax::EffectDescriptor& descriptor)
{
    // Counts meters only, not parameters, so the ids have no gaps: meters at parameters 3 and 7
    // get base + 0 and base + 1. DescribeAAXComponent rebuilds the same ids from the count alone,
    // so both must number alike.
    int meterIndex = 0;

    for (auto* parameter : processor.getParameters())
    {
        if (! IsMeter (*parameter))
            continue;

        descriptor.AddMeterDescription (meterIdBase + (aax::TypeId) meterIndex++,
                                        parameter->getName (1024).toRawUTF8(),
                                        KindOfMeter (parameter->getCategory()));
    }

    return meterIndex;
}

/** The processor's whole bus layout with the given main buses, when the processor accepts it. */
bool FullLayoutFromMainLayout (const juce::AudioProcessor& processor, const juce::AudioChannelSet& mainInput,
                               const juce::AudioChannelSet& mainOutput, juce::AudioProcessor::BusesLayout& full)
{
    // Starting from the current layout leaves the side-chain and auxiliary buses as they are; only
    // bus 0 in each direction is replaced.
    auto layout = processor.getBusesLayout();

    // A direction without buses can only be paired with a disabled set; a real format there has no
    // bus to go to.
    if ((layout.inputBuses.isEmpty() && ! mainInput.isDisabled())
        || (layout.outputBuses.isEmpty() && ! mainOutput.isDisabled()))
        return false;

    if (! layout.inputBuses.isEmpty())
        layout.inputBuses.getReference (0) = mainInput;

    if (! layout.outputBuses.isEmpty())
        layout.outputBuses.getReference (0) = mainOutput;

    if (! processor.checkBusesLayoutSupported (layout))
        return false;

    // Written only on success, so a refused pair leaves the caller's layout unchanged.
    full = layout;
    return true;
}

//==================================================================================================================
// The procedures an AAX host calls once the plug-in is loaded. This platform has no AAX host, so they are
// registered for the description but never run here: they create nothing and render nothing.

void* CreateEffectGui()
{
    return nullptr;
}

void* CreateEffectParameters()
{
    return nullptr;
}

void RenderInstances (void* const[], const void*)
{
}
} // namespace

//==================================================================================================================

const juce::Array<aax::StemFormat>& GetAaxStemFormats()
{
    // Built once at the first call; the returned reference stays valid afterwards, so callers can
    // iterate over it without a copy.
    static const juce::Array<aax::StemFormat> formats = []
    {
        juce::Array<aax::StemFormat> list;
        for (const auto& entry : stemFormatLayouts)
            list.add (entry.format);
        return list;
    }();

    return formats;
}

juce::AudioChannelSet ChannelSetForStemFormat (aax::StemFormat format)
{
    for (const auto& entry : stemFormatLayouts)
        if (entry.format == format)
            return entry.layout();

    // The format none ends here, which gives a missing main bus the disabled set that
    // FullLayoutFromMainLayout expects.
    return juce::AudioChannelSet::disabled();
}

bool StemFormatForChannelSet (const juce::AudioChannelSet& set, aax::StemFormat& format)
{
    if (set.isDisabled())
    {
        format = aax::StemFormat::none;
        return true;
    }

    for (const auto& entry : stemFormatLayouts)
    {
        // Sets are compared by their channel types, not by their number: LCRS and quadraphonic
        // both have four channels but match different entries.
        if (entry.layout() == set)
        {
            format = entry.format;
            return true;
        }
    }

    // The format is left untouched on failure, so a caller that ignores the result must initialise
    // it first.
    return false;
}

bool HostSupportsStemFormat (aax::StemFormat format, const aax::FeatureInfo* featureInfo)
{
    // A clear answer from the host decides. An unknown answer, or no feature information at all,
    // falls through to the fixed limit below.
    if (featureInfo != nullptr)
    {
        switch (featureInfo->SupportOfStemFormat (format))
        {
            case aax::FeatureInfo::Support::supported: return true;
            case aax::FeatureInfo::Support::unsupported: return false;
            case aax::FeatureInfo::Support::unknown: break;
        }
    }

    // This relies on the numeric order of the enum: formats numbered above sevenPointOneDts are
    // offered only when the host confirms them.
    return (int32_t) format <= (int32_t) aax::StemFormat::sevenPointOneDts;
}

//==================================================================================================================

void DescribeAAXComponent (aax::ComponentDescriptor& descriptor, const juce::AudioProcessor::BusesLayout& layout,
                           juce::AudioProcessor& processor, juce::Array<int32_t>& pluginIds, int numMeters)
{
    const auto mainInput = layout.getMainInputChannelSet();
    const auto mainOutput = layout.getMainOutputChannelSet();

    // Both start as none because the results of the next two calls are not checked; a set without
    // a stem format stays none.
    auto inputFormat = aax::StemFormat::none, outputFormat = aax::StemFormat::none;
    StemFormatForChannelSet (mainInput, inputFormat);
    StemFormatForChannelSet (mainOutput, outputFormat);

    // An instrument without an input bus reports its output format as its input format.
    if (inputFormat == aax::StemFormat::none)
        inputFormat = outputFormat;

    descriptor.AddAudioIn (inputChannelsField);
    descriptor.AddAudioOut (outputChannelsField);
    descriptor.AddAudioBufferLength (bufferSizeField);
    descriptor.AddDataInPort (bypassField, sizeof (int32_t));
    descriptor.AddMidiNode (midiNodeInField, aax::MidiNodeType::localInput, JucePlugin_Name, 0xffff);
    descriptor.AddMidiNode (midiNodeOutField, aax::MidiNodeType::localOutput, JucePlugin_Name " Out", 0xffff);
    descriptor.AddPrivateData (pluginInstanceField, sizeof (void*));
    descriptor.AddPrivateData (preparedFlagField, sizeof (int32_t));

    if (numMeters > 0)
    {
        // The ids must equal those AddMeters registered, so numMeters has to be the count it
        // returned for the same processor.
        juce::HeapBlock<aax::TypeId> meterIds ((size_t) numMeters);
        for (int i = 0; i < numMeters; ++i)
            meterIds[i] = meterIdBase + (aax::TypeId) i;

        descriptor.AddMeters (meterTapBuffersField, meterIds.getData(), (uint32_t) numMeters);
    }
    else
    {
        // The context has no gaps: an unused field still takes its place.
        descriptor.AddPrivateData (meterTapBuffersField, sizeof (uintptr_t));
    }

    auto* properties = descriptor.NewPropertyMap();
    jassert (properties != nullptr);

    // The id is derived from the main buses alone, and false asks for the real-time id rather than
    // the AudioSuite one. It must differ for each component, so the list collects the ids over all
    // format pairs; the assertion checks this in debug builds.
    const int32_t nativeId = processor.getAAXPluginIDForMainBusConfig (mainInput, mainOutput, false);
    jassert (! pluginIds.contains (nativeId));
    pluginIds.add (nativeId);

    if (properties != nullptr)
    {
        properties->AddProperty (aax::PropertyId::manufacturerId, (aax::PropertyValue) JucePlugin_AAXManufacturerCode);
        properties->AddProperty (aax::PropertyId::productId, (aax::PropertyValue) JucePlugin_AAXProductId);
        properties->AddProperty (aax::PropertyId::canBypass, 1);
        properties->AddProperty (aax::PropertyId::inputStemFormat, (aax::PropertyValue) inputFormat);
        properties->AddProperty (aax::PropertyId::outputStemFormat, (aax::PropertyValue) outputFormat);
        properties->AddProperty (aax::PropertyId::nativePlugInId, nativeId);
        properties->AddProperty (aax::PropertyId::audioSuitePlugInId,
                                 processor.getAAXPluginIDForMainBusConfig (mainInput, mainOutput, true));
        properties->AddProperty (aax::PropertyId::multiMonoSupport, 1);
    }

    // Input bus 1 is the side chain and is offered only when mono. A missing bus reads as
    // disabled, so it takes the other branch, where private data fills the field's place.
    if (layout.getChannelSet (true, 1) == juce::AudioChannelSet::mono())
    {
        descriptor.AddSideChainIn (sideChainBuffersField);
        if (properties != nullptr)
            properties->AddProperty (aax::PropertyId::sideChainInputSupported, 1);
    }
    else
    {
        descriptor.AddPrivateData (sideChainBuffersField, sizeof (uintptr_t));
    }

    // Output bus 0 is the main one, so 4 output buses leave 3 auxiliary ones and 20 are capped at
    // 15. The lower limit covers a layout without outputs, where the size less one is -1.
    const int maxAuxBuses = juce::jmax (0, juce::jmin (15, layout.outputBuses.size() - 1));

    for (int bus = 1; bus <= maxAuxBuses; ++bus)
    {
        const auto set = layout.getChannelSet (false, bus);
        // The first disabled bus ends the list; enabled buses after it are not described.
        if (set.isDisabled())
            break;

        auto auxFormat = aax::StemFormat::none;
        if (StemFormatForChannelSet (set, auxFormat) && auxFormat != aax::StemFormat::none)
            descriptor.AddAuxOutputStem (firstAuxOutputField + bus - 1, auxFormat,
                                         processor.getBus (false, bus)->getName().toRawUTF8());
    }

    descriptor.AddProcessProcedure (&RenderInstances, properties);
}

void DescribeAAXPlugIn (aax::EffectDescriptor& descriptor, const aax::FeatureInfo* featureInfo)
{
    // The wrapper type must be set before createPluginFilter, because the AudioProcessor
    // constructor picks it up. It is reset right after, so that a processor created later does not
    // inherit it.
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_AAX;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_AAX);
    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    auto names = processor->getAlternateDisplayNames();
    // The main name goes in first, and removeDuplicates keeps the first occurrence, so it stays at
    // the front. The comparison respects case: names that differ only in case both remain.
    names.insert (0, JucePlugin_Name);
    names.removeDuplicates (false);

    for (const auto& name : names)
        descriptor.AddName (name.toRawUTF8());

    descriptor.AddCategory (JucePlugin_AAXCategory);

    // The count is needed by each component described below.
    const int numMeters = AddMeters (*processor, descriptor);

    descriptor.AddProcedure (reinterpret_cast<void*> (&CreateEffectGui), aax::ProcedureId::createEffectGui);
    descriptor.AddProcedure (reinterpret_cast<void*> (&CreateEffectParameters),
                             aax::ProcedureId::createEffectParameters);

    const bool hasInput = processor->getBusCount (true) > 0;
    const bool hasOutput = processor->getBusCount (false) > 0;
    // A direction without buses gets a list holding just none, so the nested loops still run for
    // the other direction instead of being skipped.
    const juce::Array<aax::StemFormat> noFormat { aax::StemFormat::none };
    const auto& inputFormats = hasInput ? GetAaxStemFormats() : noFormat;
    const auto& outputFormats = hasOutput ? GetAaxStemFormats() : noFormat;

    juce::Array<int32_t> pluginIds;

    for (const auto inputFormat : inputFormats)
    {
        // With buses in both directions the 18 table entries give 324 pairs; the host check and
        // the processor's own layout check thin them out.
        for (const auto outputFormat : outputFormats)
        {
            if (! HostSupportsStemFormat (inputFormat, featureInfo) || ! HostSupportsStemFormat (outputFormat, featureInfo))
                continue;

            juce::AudioProcessor::BusesLayout layout;
            if (! FullLayoutFromMainLayout (*processor, ChannelSetForStemFormat (inputFormat),
                                            ChannelSetForStemFormat (outputFormat), layout))
                continue;

            if (auto* component = descriptor.NewComponentDescriptor())
            {
                // The component is filled before it is added to the effect.
                DescribeAAXComponent (*component, layout, *processor, pluginIds, numMeters);
                descriptor.AddComponent (component);
            }
        }
    }
}

aax::Result GetEffectDescriptions (aax::Collection* collection)
{
    // JUCE must be running before the processor is created. Declared first, this object is
    // destroyed last, after everything else in the function.
    const juce::ScopedJuceInitialiser_GUI libraryInitialiser;

    // Stays null when there is no description host, and HostSupportsStemFormat then uses its fixed
    // limit.
    std::unique_ptr<aax::FeatureInfo> stemFormatFeature;
    if (auto* host = collection->GetDescriptionHost())
        stemFormatFeature = host->AcquireFeatureProperties (aax::stemFormatFeatureId);

    auto* descriptor = collection->NewDescriptor();
    if (descriptor == nullptr)
        return aax::errorNullObject;

    DescribeAAXPlugIn (*descriptor, stemFormatFeature.get());
    collection->AddEffect (JUCE_STRINGIFY (JucePlugin_AAXIdentifier), descriptor);

    collection->SetManufacturerName (JucePlugin_Manufacturer);
    collection->AddPackageName (JucePlugin_Desc);
    collection->AddPackageName (JucePlugin_Name);
    collection->SetPackageVersion (JucePlugin_VersionCode);
    return aax::success;
}
