#pragma once
// The probe module driving the panel's controls: its owner records, its raw calls by position, and waiting for the
// message thread to apply what other threads deferred.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/HostAbi.h"
#include "common/OwnerBase.h"
#include "controls/JYComponent.h"
#include "controls/JYContainer.h"
#include "core/JYCore.h"
#include "editor/GuiManager.h"
#include "support/ProbeModule.h"

namespace oxnel::test
{
/** A processor running the probe, with typed access to the probe's control calls. */
class ProbeControls
{
public:
    explicit ProbeControls (const probe::Config& config = {},
                            juce::AudioProcessor::WrapperType wrapper = juce::AudioProcessor::wrapperType_VST3);

    JYCore& Core() { return *instance.processor->GetCore(); }
    GuiManager& Gui() { return *Core().GetGuiManager(); }
    JYContainer& Panel() { return *Gui().GetModulePanel(); }
    ProbeLibrary& Probe() { return instance.probe; }
    const probe::Record& Record() { return instance.probe.GetRecord(); }

    /** Owner record `index`, prepared afresh and named `name`, as the probe passes it to the host. */
    ownerabi::OwnerBase& Owner (int index, const char* name = nullptr);

    /** Owner record `index` as it is now (with what the host wrote into it). */
    const ownerabi::OwnerBase& OwnerAsIs (int index);

    /** A create operation that takes only an owner record, through the probe; the owner gets the name first. */
    int Create (int position, int ownerIndex, const char* name);

    /** The registered control with this id, or null. */
    JYComponent* Find (int id) { return Panel().FindComponentById (id).get(); }

    template <typename Control>
    Control* FindAs (int id) { return dynamic_cast<Control*> (Find (id)); }

    // Raw calls through the probe, by position and shape.
    void CallId (int position, int id);
    void CallIdInt (int position, int id, int value);
    void CallIdIntInt (int position, int id, int a, int b);
    void CallIdFourInts (int position, int id, int a, int b, int c, int d);
    void CallIdDouble (int position, int id, double value);
    void CallIdFloat (int position, int id, float value);
    void CallIdText (int position, int id, const char* text);
    bool CallIdIdBool (int position, int a, int b);
    void SetControlValue (int id, double value, int flag);

    // Knobs, sliders and switches (positions 34 to 45, 58 to 74).
    int CreateKnob (int ownerIndex, const char* name, double minimum, double maximum, double defaultValue);
    int CreateSlider (int ownerIndex, const char* name, int style, double minimum, double maximum, double defaultValue,
                      int steps);
    int CreateSwitch (int ownerIndex, const char* name, int initialPosition);
    void SetKnobRange (int id, double minimum, double maximum, double defaultValue, int panLike, int steps);
    void SetSliderRange (int id, double minimum, double maximum, double defaultValue, int steps);
    void CallIdFloatFloat (int position, int id, float a, float b);
    void CallIdDoubleInt (int position, int id, double value, int flag);
    double CallIdDoubleToDouble (int position, int id, double value);
    double CallIdToDouble (int position, int id);
    int CallIdToInt (int position, int id);

    /** The owner calls noted so far, as "position owner x y mods" texts. */
    juce::StringArray OwnerCalls();

    /** The calls noted on one record, in a form per position: "8 <value>", "50 <id> <a> <pointer>" (pointer: an
        owner index, "null", "copy" for the record's own label copy, "other"), "52 copy" (label text), "52 <left>
        <top> <right> <bottom>" (canvas records), and "<position> <x> <y>" for the others. */
    juce::StringArray Reports (int ownerIndex);

    /** Forgets the owner calls noted so far. */
    void ClearOwnerCalls();

    /** The owner calls noted since the last take, separated by blanks: value reports (callback 8) as
        "8:<value>:<drag start>", the others as their position. */
    std::string TakeCalls();

    /** Record `ownerIndex` answers this current value (position 6) from now on. */
    void PinCurrentValue (int ownerIndex, double value);

    // Create operations with more arguments, through the probe (the owner gets the name first).
    int CreateInt (int position, int ownerIndex, const char* name, int a);
    int CreateIntInt (int position, int ownerIndex, const char* name, int a, int b);
    int CreateText (int position, int ownerIndex, const char* name, const char* text);

    /** A canvas with canvas record `canvasIndex` (noted as owner probe::firstCanvasOwner + canvasIndex). */
    int CreateCanvas (int canvasIndex, const char* name, int width, int height);

    void CallIdTextInt (int position, int id, const char* text, int value);
    void CallIdTextThreeInts (int position, int id, const char* text, int a, int b, int c);
    void CallIdRect (int position, int id, int x, int y, int width, int height);
    void CallIdFiveInts (int position, int id, int a, int b, int c, int d, int e);

    /** The values of the owner's value reports (callback 8) so far, with their drag-start flags. */
    std::vector<std::pair<double, bool>> ValueReports (int ownerIndex);

    /** Runs one block on the processor (the audio calls configured in the probe happen there). */
    void RunBlock (int numSamples = 64) { instance.Run (numSamples); }

    ProbeProcessor instance;

private:
    int callsTaken = 0;
};

/** Runs the message loop until the condition holds or the time is up; returns the condition's last answer. */
bool PumpMessagesUntil (const std::function<bool()>& condition, int limitMs = 2000);

/** Runs the message loop for a while. */
void PumpMessages (int milliseconds);
} // namespace oxnel::test

namespace oxnel::test
{
/** Whether a component takes mouse clicks itself. */
inline bool TakesClicks (const juce::Component& component)
{
    bool self = false, children = false;
    component.getInterceptsMouseClicks (self, children);
    return self;
}
} // namespace oxnel::test
