// The AAX description, run against a collection that records every call: identity, category, the components
// for the host's stem formats and their context fields and properties, and the temporary processor it makes.

#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "core/JYPrefs.h"
#include "entry/aax/AaxEntry.h"
#include "support/TestEnvironment.h"

namespace
{
// Packs four characters into one integer, first character highest: "Tmsl" becomes 0x546d736c. The
// array reference of size 5 counts the terminator, so a literal of another length does not
// compile. The casts through unsigned char keep a character above 0x7f from spreading its sign bit
// over the others.
constexpr int32_t FourCharacters (const char (&code)[5])
{
    return (int32_t) (((uint32_t) (unsigned char) code[0] << 24) | ((uint32_t) (unsigned char) code[1] << 16)
                      | ((uint32_t) (unsigned char) code[2] << 8) | (uint32_t) (unsigned char) code[3]);
}

// Keeps the calls twice: the map answers lookups by id but holds just the last value, while the
// order list also reveals a property that was set a second time.
struct RecordingPropertyMap : aax::PropertyMap
{
    aax::Result AddProperty (aax::PropertyId id, aax::PropertyValue value) override
    {
        order.push_back (id);
        values[id] = value;
        return aax::success;
    }

    std::vector<aax::PropertyId> order;
    std::map<aax::PropertyId, aax::PropertyValue> values;
};

struct RecordingComponent : aax::ComponentDescriptor
{
    // Turns a call into one line of text, so a test can compare the whole context layout, order
    // included, with a list of strings. A data port of 4 bytes at index 3 reads "3 data in 4".
    aax::Result Field (aax::FieldIndex field, const juce::String& what)
    {
        fields.add (juce::String (field) + " " + what);
        return aax::success;
    }

    aax::Result AddAudioIn (aax::FieldIndex f) override { return Field (f, "audio in"); }
    aax::Result AddAudioOut (aax::FieldIndex f) override { return Field (f, "audio out"); }
    aax::Result AddAudioBufferLength (aax::FieldIndex f) override { return Field (f, "buffer length"); }
    aax::Result AddDataInPort (aax::FieldIndex f, uint32_t size) override { return Field (f, "data in " + juce::String (size)); }
    aax::Result AddMidiNode (aax::FieldIndex f, aax::MidiNodeType type, const char* name, uint32_t mask) override
    {
        // A node type other than localInput is written as "midi out ". The mask is in hexadecimal,
        // so 0xffff on an input named Oxnel at index 4 gives "4 midi in Oxnel ffff".
        return Field (f, juce::String (type == aax::MidiNodeType::localInput ? "midi in " : "midi out ") + name + " "
                             + juce::String::toHexString ((int) mask));
    }
    aax::Result AddPrivateData (aax::FieldIndex f, uint32_t size) override { return Field (f, "private " + juce::String (size)); }
    aax::Result AddMeters (aax::FieldIndex f, const aax::TypeId*, uint32_t count) override { return Field (f, "meters " + juce::String (count)); }
    aax::Result AddSideChainIn (aax::FieldIndex f) override { return Field (f, "side chain"); }
    aax::Result AddAuxOutputStem (aax::FieldIndex f, aax::StemFormat, const char* name) override { return Field (f, juce::String ("aux ") + name); }
    aax::Result AddProcessProcedure (aax::ProcessProcedure procedure, aax::PropertyMap* map) override
    {
        processProcedure = procedure;
        processProperties = map;
        return aax::success;
    }
    aax::PropertyMap* NewPropertyMap() override
    {
        // Each map sits in its own allocation, so the pointer handed out stays valid when the
        // vector grows.
        maps.push_back (std::make_unique<RecordingPropertyMap>());
        return maps.back().get();
    }

    // Needs at least one earlier call of NewPropertyMap, since front() on an empty vector is
    // undefined.
    const RecordingPropertyMap& Properties() const { return *maps.front(); }

    juce::StringArray fields;
    aax::ProcessProcedure processProcedure = nullptr;
    aax::PropertyMap* processProperties = nullptr;
    std::vector<std::unique_ptr<RecordingPropertyMap>> maps;
};

// Separates making from adding: `made` owns every component handed out, while `components` points
// to those that were passed back through AddComponent. A component that is made but not added is
// therefore missing from the checks.
struct RecordingEffect : aax::EffectDescriptor
{
    aax::ComponentDescriptor* NewComponentDescriptor() override
    {
        made.push_back (std::make_unique<RecordingComponent>());
        return made.back().get();
    }
    aax::Result AddComponent (aax::ComponentDescriptor* c) override
    {
        // The cast holds because the descriptors passed in here were created by
        // NewComponentDescriptor.
        components.push_back (static_cast<RecordingComponent*> (c));
        return aax::success;
    }
    aax::Result AddName (const char* name) override { names.add (name); return aax::success; }
    aax::Result AddCategory (uint32_t bits) override { categories.push_back (bits); return aax::success; }
    aax::Result AddProcedure (void* p, aax::ProcedureId id) override { procedures[id] = p; return aax::success; }
    aax::Result AddMeterDescription (aax::TypeId, const char*, aax::MeterKind) override { ++meters; return aax::success; }

    std::vector<std::unique_ptr<RecordingComponent>> made;
    std::vector<RecordingComponent*> components;
    juce::StringArray names;
    std::vector<uint32_t> categories;
    std::map<aax::ProcedureId, void*> procedures;
    int meters = 0;
};

/** A host that describes its stem formats: every format in the list is supported, every other one is not. */
struct StemFormatFeature : aax::FeatureInfo
{
    explicit StemFormatFeature (juce::Array<aax::StemFormat> formats) : supported (std::move (formats)) {}

    Support SupportOfStemFormat (aax::StemFormat format) const override
    {
        return supported.contains (format) ? Support::supported : Support::unsupported;
    }

    juce::Array<aax::StemFormat> supported;
};

struct RecordingHost : aax::DescriptionHost
{
    std::unique_ptr<aax::FeatureInfo> AcquireFeatureProperties (const char* featureId) const override
    {
        requested.add (featureId);
        // Without a list there is no feature object at all, which means the host says nothing
        // about its formats. An empty list is different: it gives a feature that refuses every
        // format.
        return formats ? std::make_unique<StemFormatFeature> (*formats) : nullptr;
    }

    std::optional<juce::Array<aax::StemFormat>> formats;
    // Mutable because the interface makes the acquiring method const, yet the request has to be
    // noted.
    mutable juce::StringArray requested;
};

// The entry point of the recording: GetEffectDescriptions receives this collection, draws an
// effect from it, and through that effect its components and property maps. The collection owns
// the effect and thereby the whole tree, so it must outlive the checks that read from it.
struct RecordingCollection : aax::Collection
{
    const aax::DescriptionHost* GetDescriptionHost() const override { return host.has_value() ? &*host : nullptr; }
    aax::EffectDescriptor* NewDescriptor() override
    {
        if (! givesDescriptor)
            return nullptr;
        // Only the latest effect is kept; a second call would destroy the first and leave its
        // pointer in `effects` dangling.
        effect = std::make_unique<RecordingEffect>();
        return effect.get();
    }
    aax::Result AddEffect (const char* id, aax::EffectDescriptor* d) override
    {
        effects.push_back ({ id, d });
        return aax::success;
    }
    aax::Result SetManufacturerName (const char* name) override { manufacturer = name; return aax::success; }
    aax::Result AddPackageName (const char* name) override { packageNames.add (name); return aax::success; }
    aax::Result SetPackageVersion (uint32_t v) override { version = v; return aax::success; }

    std::optional<RecordingHost> host;
    bool givesDescriptor = true;
    std::unique_ptr<RecordingEffect> effect;
    std::vector<std::pair<juce::String, aax::EffectDescriptor*>> effects;
    juce::String manufacturer;
    juce::StringArray packageNames;
    uint32_t version = 0;
};

/** Restores the framework's wrapper types that a description sets for the process. */
struct WrapperTypeGuard
{
    ~WrapperTypeGuard()
    {
        // The type is a static of the process and stays at AAX after a description, so later tests
        // in the same run would still see it. It is set to undefined, not to the value it had
        // before.
        juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Undefined;
    }
};
} // namespace

TEST (AaxDescription, DescribesOneEffectWithTheProductIdentity)
{
    WrapperTypeGuard guard;
    // The count is compared with its earlier value rather than with zero, so processors already
    // alive elsewhere in the process do not matter.
    const int instancesBefore = JYPrefs::GetUserCount();

    RecordingCollection collection;
    ASSERT_EQ (GetEffectDescriptions (&collection), aax::success);

    ASSERT_EQ (collection.effects.size(), 1u);
    EXPECT_EQ (collection.effects[0].first, "com.tamselaudio.oxnel");
    EXPECT_EQ (collection.effects[0].second, collection.effect.get());
    EXPECT_EQ (collection.manufacturer, "Tamsel Audio");
    EXPECT_EQ (collection.packageNames, (juce::StringArray { "Oxnel", "Oxnel" }));
    EXPECT_EQ (collection.version, 0x10400u);

    const auto& effect = *collection.effect;
    EXPECT_EQ (effect.names, juce::StringArray { "Oxnel" });
    EXPECT_EQ (effect.categories, std::vector<uint32_t> { 2048 });
    EXPECT_EQ (effect.meters, 0);
    EXPECT_EQ (effect.procedures.size(), 2u);

    // One temporary processor ran the whole start-up with the AAX wrapper type, and was deleted again.
    EXPECT_EQ (JYPrefs::GetUserCount(), instancesBefore);
    EXPECT_EQ (juce::PluginHostType::getPluginLoadedAs(), juce::AudioProcessor::wrapperType_AAX);

    // The temporary processor is gone by now, so its log is what still shows the type it started
    // with. All text files in the folder are joined, which spares the test from knowing the log's
    // file name.
    juce::String logs;
    for (const auto& file : juce::File (oxnel::test::ConfigHome()).getChildFile ("TamselAudio/Oxnel/Logs")
                                .findChildFiles (juce::File::findFiles, false, "*.txt"))
        logs << file.loadFileAsString();
    EXPECT_TRUE (logs.contains ("Instance type = AAX"));
}

TEST (AaxDescription, AnInstrumentGetsAMonoAndAStereoComponent)
{
    WrapperTypeGuard guard;
    using F = aax::StemFormat;
    // F::none, which the last test ties to a disabled bus, is added so that this host refuses
    // nothing.
    auto everyFormat = GetAaxStemFormats();
    everyFormat.add (F::none);

    struct Case
    {
        const char* host;
        std::optional<juce::Array<F>> formats;   // none: the host does not describe its stem formats
        std::vector<F> expected;
    };
    // The result is the overlap of mono and stereo with what the host accepts. In "stereo only"
    // the host also takes quad, yet no component appears for it. "no formats" yields no
    // components, and the description still reports success. A silent host is treated as accepting
    // both.
    const Case cases[] = {
        { "silent host", std::nullopt, { F::mono, F::stereo } },
        { "mono and stereo", juce::Array<F> { F::none, F::mono, F::stereo }, { F::mono, F::stereo } },
        { "every format", everyFormat, { F::mono, F::stereo } },
        { "stereo only", juce::Array<F> { F::none, F::stereo, F::quad }, { F::stereo } },
        { "no formats", juce::Array<F> {}, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.host);
        RecordingCollection collection;
        collection.host.emplace();
        collection.host->formats = c.formats;
        ASSERT_EQ (GetEffectDescriptions (&collection), aax::success);
        // Comparing the whole list also proves that the feature is asked for exactly once per
        // description, not once per format.
        EXPECT_EQ (collection.host->requested, juce::StringArray { "{729DD3E6-D3DC-484C-9169-F064A012601D}" });

        const auto& components = collection.effect->components;
        ASSERT_EQ (components.size(), c.expected.size());

        // Duplicates are dropped while collecting, so the sizes match only if each component has a
        // native id of its own.
        juce::Array<int32_t> nativeIds;
        for (size_t i = 0; i < components.size(); ++i)
        {
            const auto& values = components[i]->Properties().values;
            EXPECT_EQ (values.at (aax::PropertyId::outputStemFormat), (int32_t) c.expected[i]);
            EXPECT_EQ (values.at (aax::PropertyId::inputStemFormat), (int32_t) c.expected[i]);
            nativeIds.addIfNotAlreadyThere (values.at (aax::PropertyId::nativePlugInId));
        }
        EXPECT_EQ (nativeIds.size(), (int) components.size());
    }
}

TEST (AaxDescription, EveryComponentCarriesTheCodesBypassAndTheContextFields)
{
    WrapperTypeGuard guard;
    RecordingCollection collection;
    ASSERT_EQ (GetEffectDescriptions (&collection), aax::success);
    // Without this check an empty list would let the loop below pass without testing a thing.
    ASSERT_FALSE (collection.effect->components.empty());

    // The leading numbers are the context field indices, 0 to 9, in the order they were added. The
    // pointer-sized entries are computed, so "6 private 8" is expected on a 64-bit build. Because
    // the full list is compared, a meter, side chain or auxiliary output field would fail the
    // test.
    const juce::StringArray expectedFields {
        "0 audio in", "1 audio out", "2 buffer length", "3 data in 4", "4 midi in Oxnel ffff", "5 midi out Oxnel Out ffff",
        "6 private " + juce::String ((int) sizeof (void*)), "7 private 4", "8 private " + juce::String ((int) sizeof (uintptr_t)),
        "9 private " + juce::String ((int) sizeof (uintptr_t)),
    };

    using P = aax::PropertyId;
    const std::vector<P> expectedOrder { P::manufacturerId, P::productId, P::canBypass, P::inputStemFormat,
                                         P::outputStemFormat, P::nativePlugInId, P::audioSuitePlugInId,
                                         P::multiMonoSupport };

    for (const auto* component : collection.effect->components)
    {
        EXPECT_EQ (component->fields, expectedFields);

        const auto& properties = component->Properties();
        // Comparing the order also rules out a property that is missing, extra or set twice.
        EXPECT_EQ (properties.order, expectedOrder);
        EXPECT_EQ (properties.values.at (P::manufacturerId), FourCharacters ("Tmsl"));
        EXPECT_EQ (properties.values.at (P::productId), FourCharacters ("Oxnl"));
        EXPECT_EQ (properties.values.at (P::canBypass), 1);
        EXPECT_EQ (properties.values.at (P::multiMonoSupport), 1);
        EXPECT_NE (component->processProcedure, nullptr);
        // The map registered with the process procedure must be the first one made, which is the
        // one Properties() reads.
        EXPECT_EQ (component->processProperties, component->maps.front().get());
    }
}

TEST (AaxDescription, WithoutADescriptorNothingIsDescribed)
{
    WrapperTypeGuard guard;
    const int instancesBefore = JYPrefs::GetUserCount();

    RecordingCollection collection;
    // With no descriptor the description ends with an error code before the manufacturer, the
    // package names or an effect reach the collection, so a failed run leaves nothing half
    // registered.
    collection.givesDescriptor = false;
    EXPECT_EQ (GetEffectDescriptions (&collection), -20004);
    EXPECT_TRUE (collection.effects.empty());
    EXPECT_TRUE (collection.manufacturer.isEmpty());
    EXPECT_TRUE (collection.packageNames.isEmpty());
    EXPECT_EQ (JYPrefs::GetUserCount(), instancesBefore);
}

// Each format goes to a channel layout and back and must come out unchanged, so no two formats in
// the list may share a layout that maps to just one of them.
TEST (AaxDescription, StemFormatsMapToTheirChannelLayouts)
{
    for (const auto format : GetAaxStemFormats())
    {
        aax::StemFormat back = aax::StemFormat::none;
        ASSERT_TRUE (StemFormatForChannelSet (ChannelSetForStemFormat (format), back));
        EXPECT_EQ (back, format);
        // A null feature means the host gives no information. Support then depends on the numeric
        // value: formats up to sevenPointOneDts are assumed, later ones are not.
        EXPECT_EQ (HostSupportsStemFormat (format, nullptr), (int) format <= (int) aax::StemFormat::sevenPointOneDts);
    }

    // The loop above would also pass on an empty list, so the number of formats is pinned
    // separately.
    EXPECT_EQ (GetAaxStemFormats().size(), 18);
    EXPECT_TRUE (HostSupportsStemFormat (aax::StemFormat::none, nullptr));
    // Starts as mono so that the change to none is visible; the value none from the start would
    // hide a call that writes nothing.
    aax::StemFormat none = aax::StemFormat::mono;
    EXPECT_TRUE (StemFormatForChannelSet (juce::AudioChannelSet::disabled(), none));
    EXPECT_EQ (none, aax::StemFormat::none);
    // Five discrete channels match no stem format, and the function reports this through its
    // return value.
    EXPECT_FALSE (StemFormatForChannelSet (juce::AudioChannelSet::discreteChannels (5), none));
}
