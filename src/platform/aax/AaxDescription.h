#pragma once
#include <cstdint>
#include <memory>

/** The description side of the AAX plug-in interface, as this program uses it: the host hands the plug-in a
    collection, the plug-in fills an effect descriptor with its names, category and procedures, and one component
    descriptor per supported pair of stem formats with the component's algorithm context fields and properties.

    These are interfaces only. A real AAX build implements them over the host's objects; the tests implement them
    by recording every call. Objects handed out by a New... call belong to the object that made them; the
    description callback only fills them in and hands them back.

    Threads: the host calls the description on one thread; nothing here is shared between threads.
*/
namespace aax
{
using Result = int32_t;
constexpr Result success = 0;
constexpr Result errorNullObject = -20004;   ///< a required object was not given

using TypeId = uint32_t;          ///< a four-character code, first character in the highest byte
using PropertyValue = int32_t;
using FieldIndex = int32_t;       ///< a field of the algorithm context, counted from 0 without gaps

/** Property ids of a component's property map. */
enum class PropertyId : int32_t
{
    manufacturerId = 11,
    productId = 12,
    nativePlugInId = 13,
    audioSuitePlugInId = 14,
    inputStemFormat = 51,
    outputStemFormat = 52,
    canBypass = 60,
    sideChainInputSupported = 116,
    multiMonoSupport = 304
};

/** The stem formats a component's main input and output can have, ranked as the host ranks them; none has no
    rank. */
enum class StemFormat : int32_t
{
    none = -1,
    mono = 0,
    stereo,
    lcr,
    lcrs,
    quad,
    fivePointZero,
    fivePointOne,
    sixPointZero,
    sixPointOne,
    sevenPointZeroSdds,
    sevenPointOneSdds,
    sevenPointZeroDts,
    sevenPointOneDts,
    sevenPointZeroPointTwo,
    sevenPointOnePointTwo,
    ambisonicsFirstOrder,
    ambisonicsSecondOrder,
    ambisonicsThirdOrder
};

/** Plug-in category bits. */
constexpr uint32_t categorySoftwareGenerators = 2048;

enum class MidiNodeType
{
    localInput,
    localOutput
};

/** The procedures an effect registers besides its render procedure. */
enum class ProcedureId
{
    createEffectGui,
    createEffectParameters
};

/** What a meter measures. */
enum class MeterKind
{
    input,
    output,
    gainReduction,
    other
};

/** The id of the host feature that tells which stem formats the host supports. */
constexpr const char* stemFormatFeatureId = "{729DD3E6-D3DC-484C-9169-F064A012601D}";

/** The render procedure of a component: called with the algorithm contexts of the instances to render. */
using ProcessProcedure = void (*) (void* const instancesBegin[], const void* instancesEnd);

//==================================================================================================================
class PropertyMap
{
public:
    virtual ~PropertyMap() = default;
    virtual Result AddProperty (PropertyId id, PropertyValue value) = 0;
};

/** One feature of the host, as the host describes it. */
class FeatureInfo
{
public:
    virtual ~FeatureInfo() = default;

    enum class Support
    {
        supported,
        unsupported,
        unknown   ///< the host does not say: the plug-in's own assumption applies
    };

    /** For the stem-format feature: whether the host supports the format. */
    virtual Support SupportOfStemFormat (StemFormat format) const = 0;
};

class DescriptionHost
{
public:
    virtual ~DescriptionHost() = default;

    /** The host's description of a feature, or null when it has none. The caller owns the result. */
    virtual std::unique_ptr<FeatureInfo> AcquireFeatureProperties (const char* featureId) const = 0;
};

class ComponentDescriptor
{
public:
    virtual ~ComponentDescriptor() = default;

    virtual Result AddAudioIn (FieldIndex field) = 0;
    virtual Result AddAudioOut (FieldIndex field) = 0;
    virtual Result AddAudioBufferLength (FieldIndex field) = 0;
    virtual Result AddDataInPort (FieldIndex field, uint32_t sizeInBytes) = 0;
    virtual Result AddMidiNode (FieldIndex field, MidiNodeType type, const char* name, uint32_t channelMask) = 0;
    virtual Result AddPrivateData (FieldIndex field, uint32_t sizeInBytes) = 0;
    virtual Result AddMeters (FieldIndex field, const TypeId* meterIds, uint32_t count) = 0;
    virtual Result AddSideChainIn (FieldIndex field) = 0;
    virtual Result AddAuxOutputStem (FieldIndex field, StemFormat format, const char* name) = 0;
    virtual Result AddProcessProcedure (ProcessProcedure procedure, PropertyMap* properties) = 0;

    /** A new, empty property map owned by this descriptor, or null. */
    virtual PropertyMap* NewPropertyMap() = 0;
};

class EffectDescriptor
{
public:
    virtual ~EffectDescriptor() = default;

    /** A new component descriptor owned by this descriptor, or null. */
    virtual ComponentDescriptor* NewComponentDescriptor() = 0;
    virtual Result AddComponent (ComponentDescriptor* component) = 0;
    virtual Result AddName (const char* name) = 0;
    virtual Result AddCategory (uint32_t categoryBits) = 0;
    virtual Result AddProcedure (void* procedure, ProcedureId id) = 0;
    virtual Result AddMeterDescription (TypeId meterId, const char* name, MeterKind kind) = 0;
};

class Collection
{
public:
    virtual ~Collection() = default;

    /** The host's description services, or null. */
    virtual const DescriptionHost* GetDescriptionHost() const = 0;

    /** A new effect descriptor owned by the collection, or null. */
    virtual EffectDescriptor* NewDescriptor() = 0;
    virtual Result AddEffect (const char* effectId, EffectDescriptor* descriptor) = 0;
    virtual Result SetManufacturerName (const char* name) = 0;
    virtual Result AddPackageName (const char* name) = 0;
    virtual Result SetPackageVersion (uint32_t version) = 0;
};
} // namespace aax
