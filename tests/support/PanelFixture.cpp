/*
 * Supplies a started processor together with a control and a module object that record what
 * happens to them. A value set on a TestControl is stored and, when asked for, passed on through
 * its owner record; a RecordingModule logs the calls it receives as strings in order, which tests
 * compare or count. PanelInstance owns both the processor and the module object and ties the
 * module to the core.
 */
#include "support/PanelFixture.h"

#include <cstring>

namespace oxnel::test
{
TestOwnerRecord::TestOwnerRecord (const juce::String& name)
{
    // Every field starts as a module that fills only the texts leaves it: zero, false and null (the host skips the
    // MPE values and the voice record without their pointers).
    std::memset (controlName, 0, sizeof (controlName));
    std::memset (displayText, 0, sizeof (displayText));
    std::memset (lineBounds, 0, sizeof (lineBounds));
    std::memset (moduleArea1232, 0, sizeof (moduleArea1232));
    polyVoiceRecord = nullptr;
    std::memset (moduleArea1264, 0, sizeof (moduleArea1264));
    mpeActive = false;
    mpeRelativeMode = false;
    mpeAssignable = false;
    moduleArea1435 = 0;
    std::memset (mpeChannelMarks, 0, sizeof (mpeChannelMarks));
    std::memset (moduleArea1468, 0, sizeof (moduleArea1468));
    mpeMinimum = 0.0;
    mpeMaximum = 0.0;
    mpeAmount = 0.0;
    mpeChannelValues = nullptr;
    std::memset (moduleArea1504, 0, sizeof (moduleArea1504));
    std::memset (&kindData, 0, sizeof (kindData));

    // A name longer than a field is cut to fit, with its terminating null kept.
    name.copyToUTF8 (controlName, sizeof (controlName));
    name.copyToUTF8 (displayText, sizeof (displayText));
}

TestControl::TestControl (JYCore& core, const juce::String& name, const juce::String& typeName)
    : JYComponent (&core, this), ownerRecord (name), type (typeName)
{
    // Done in the body because ownerRecord is a member and does not exist yet while the
    // JYComponent base is constructed.
    AttachOwner (&ownerRecord);
    setSize (20, 20);
}

void TestControl::StoreValue (juce::ValueTree& state)
{
    // The control's name is the property key, here and in RestoreValue, so it must not be empty
    // and must be the same at both times.
    state.setProperty (juce::Identifier (GetName()), value, nullptr);
}

void TestControl::RestoreValue (const juce::ValueTree& state)
{
    const juce::Identifier key (GetName());
    // A state without this control's property leaves the value as it is.
    if (state.hasProperty (key))
        SetValueThreadSafe ((double) state[key], true, true, false);
}

void TestControl::SetValue (double newValue, bool, bool notifyOwner, bool)
{
    // Counts calls, not changes: setting the same value again counts too. The value is stored
    // before the notification, so code that it reaches already reads the new one.
    ++setValueCalls;
    value = newValue;
    if (notifyOwner)
        NotifyModuleValue (newValue, juce::String (newValue));
}

void TestControl::ApplySkin (ComponentSkin& skin)
{
    ++skinApplications;
    lastAppliedSkinName = skin.GetName();
}

//==================================================================================================================

void RecordingModule::HandleMessage (ModuleControlOwner*, int32_t id, double, int32_t, int32_t, int32_t, void* data)
{
    events.push_back ("message " + juce::String (id));
    if (id == ModuleMessage::themeChanged)
        lastThemeText = data != nullptr ? juce::String::fromUTF8 (static_cast<const char*> (data)) : "(null)";
}

// The returned pointer refers to the module's own state block, so the caller must not free it.
// With reportSizeWithoutBytes, a 10-byte state reports size 10 with a null pointer.
uint8_t* RecordingModule::GetState (int32_t* sizeOut)
{
    *sizeOut = (int32_t) state.getSize();
    if (reportSizeWithoutBytes)
        return nullptr;
    return state.isEmpty() ? nullptr : static_cast<uint8_t*> (state.getData());
}

void RecordingModule::SetState (const void* data, int32_t size)
{
    events.push_back ("state " + juce::String (size));
    // Kept apart from state, so what the host sets does not change what GetState returns.
    lastSetState = juce::MemoryBlock (data, (size_t) size);
}

void RecordingModule::ControlValueChanged (ModuleControlOwner*, double value, const char*)
{
    events.push_back ("value " + juce::String (value));
}

int RecordingModule::CountMessages (int32_t id) const
{
    // Compares whole strings, so id 2 does not match "message 23".
    return (int) std::count (events.begin(), events.end(), "message " + juce::String (id));
}

//==================================================================================================================

PanelInstance::PanelInstance()
{
    processor = std::make_unique<JypluginAudioProcessor>();
    processor->InitialiseInstance();
}

PanelInstance::~PanelInstance()
{
    // The core lets go of the module before the processor is torn down. The explicit reset is
    // needed because member order alone would destroy the module first.
    if (module != nullptr)
        Core().module = nullptr;
    processor.reset();
}

RecordingModule& PanelInstance::UseRecordingModule()
{
    // A second call destroys the earlier module, so references to it end there.
    module = std::make_unique<RecordingModule>();
    Core().module = module.get();
    return *module;
}
} // namespace oxnel::test
