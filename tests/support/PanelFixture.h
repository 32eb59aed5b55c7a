#pragma once
// A running instance for the panel's tests (a processor started the way the entries start it, so with its core,
// GuiManager and panel), and minimal module controls to register with the panel.
#include <memory>
#include <vector>

#include "controls/JYComponent.h"
#include "controls/JYContainer.h"
#include "core/JYCore.h"
#include "instance/JypluginAudioProcessor.h"
#include "core/ModuleControlOwner.h"
#include "core/ModuleObject.h"
#include "editor/GuiManager.h"

namespace oxnel::test
{
/** An owner record as a module would fill it: the control's name and display text; every other field zero, false or
    null. */
struct TestOwnerRecord final : ModuleControlOwner
{
    explicit TestOwnerRecord (const juce::String& name);
};

/** A control with a plain component as its widget and a value stored as a double named like the control. Its owner
    record carries its name, so value changes reach the module. */
class TestControl : public juce::Component, public JYComponent
{
public:
    TestControl (JYCore& core, const juce::String& name, const juce::String& typeName = "knob");

    bool HasSavedValue() const override { return savesValue; }
    void StoreValue (juce::ValueTree& state) override;
    void RestoreValue (const juce::ValueTree& state) override;
    void SetValue (double newValue, bool update, bool notifyOwner, bool sendChange) override;
    double GetValue() const override { return value; }
    double GetNormalizedValue() const override { return value; }
    ControlValueScale GetValueScale() const override { return { ControlValueScale::Rule::identity }; }
    juce::String GetTypeName() const override { return type; }
    void ApplySkin (ComponentSkin& skin) override;

    TestOwnerRecord ownerRecord;
    double value = 0.0;
    int setValueCalls = 0;
    bool savesValue = true;
    juce::String type;
    int skinApplications = 0;
    juce::String lastAppliedSkinName;
};

/** A host-side module object that records the messages it gets and can hand out a state. */
struct RecordingModule : ModuleObject
{
    void HandleMessage (ModuleControlOwner*, int32_t id, double, int32_t, int32_t, int32_t, void* data) override;
    const char* GetDisplayText (ModuleControlOwner*) override { return displayText.toRawUTF8(); }
    uint8_t* GetState (int32_t* sizeOut) override;
    void SetState (const void* data, int32_t size) override;
    void ControlValueChanged (ModuleControlOwner*, double value, const char*) override;

    int CountMessages (int32_t id) const;

    std::vector<juce::String> events;   ///< "message 23", "value 0.5", "state 10", in order
    juce::String lastThemeText;
    juce::String displayText { "default text" };
    juce::MemoryBlock state;
    bool reportSizeWithoutBytes = false;
    juce::MemoryBlock lastSetState;
};

/** A started instance without a module library (the module object may be a RecordingModule). */
class PanelInstance
{
public:
    PanelInstance();
    ~PanelInstance();

    JypluginAudioProcessor& Processor() { return *processor; }
    JYCore& Core() { return *processor->GetCore(); }
    JYContainer& Panel() { return *Core().GetGuiManager()->GetModulePanel(); }

    /** Makes the module object a recording module for the rest of the instance's life. */
    RecordingModule& UseRecordingModule();

private:
    std::unique_ptr<JypluginAudioProcessor> processor;
    std::unique_ptr<RecordingModule> module;
};
} // namespace oxnel::test
