/*
 * Lets a test drive the panel's controls through the probe module and read back what the host
 * called in return. Outgoing calls look up a probe export by name, cast it to the signature
 * written at the call site and pass the arguments on. Operations that create a control for an
 * owner first prepare that owner's record, since the name travels in the record and not in the
 * create call. Calls back into the owners collect in the probe's record, which the reporting
 * methods turn into text or pairs. TakeCalls and ClearOwnerCalls share a cursor into that record.
 */
#include "support/ProbeControls.h"

#include <gtest/gtest.h>

namespace oxnel::test
{
ProbeControls::ProbeControls (const probe::Config& config, juce::AudioProcessor::WrapperType wrapper)
    : instance (config, wrapper)
{
}

// Prepares the record again on each call, so use OwnerAsIs to look at what the host has written
// into it.
ownerabi::OwnerBase& ProbeControls::Owner (int index, const char* name)
{
    using Prepare = void* (*) (int32_t, const char*);
    // A null name goes over as an empty string, so the probe gets a valid C string either way. The
    // compiler cannot check the function type against an export found by name, so the two must be
    // changed together.
    auto* owner = Probe().Function<Prepare> ("ProbeOwnerPrepare") (index, name != nullptr ? name : "");
    return *static_cast<ownerabi::OwnerBase*> (owner);
}

const ownerabi::OwnerBase& ProbeControls::OwnerAsIs (int index)
{
    // The export hands back a bare void pointer, and static_cast makes no adjustment, so the
    // address must be that of the OwnerBase itself.
    return *static_cast<const ownerabi::OwnerBase*> (Probe().Function<void* (*) (int32_t)> ("ProbeOwnerAddress") (index));
}

int ProbeControls::Create (int position, int ownerIndex, const char* name)
{
    // A negative index prepares no record but is still passed on to the create call. The other
    // create methods prepare their record unconditionally.
    if (ownerIndex >= 0)
        Owner (ownerIndex, name);
    return Probe().Function<int32_t (*) (int32_t, int32_t)> ("ProbeCallCreate") (position, ownerIndex);
}

void ProbeControls::CallId (int position, int id)
{
    Probe().Function<void (*) (int32_t, int32_t)> ("ProbeCallId") (position, id);
}

void ProbeControls::CallIdInt (int position, int id, int value)
{
    Probe().Function<void (*) (int32_t, int32_t, int32_t)> ("ProbeCallIdInt") (position, id, value);
}

void ProbeControls::CallIdIntInt (int position, int id, int a, int b)
{
    Probe().Function<void (*) (int32_t, int32_t, int32_t, int32_t)> ("ProbeCallIdIntInt") (position, id, a, b);
}

void ProbeControls::CallIdFourInts (int position, int id, int a, int b, int c, int d)
{
    Probe().Function<void (*) (int32_t, int32_t, int32_t, int32_t, int32_t, int32_t)> ("ProbeCallIdFourInts") (
        position, id, a, b, c, d);
}

// Double and float values have separate exports because a function pointer call converts nothing
// for the callee: both sides must agree on the width of the argument.
void ProbeControls::CallIdDouble (int position, int id, double value)
{
    Probe().Function<void (*) (int32_t, int32_t, double)> ("ProbeCallIdDouble") (position, id, value);
}

void ProbeControls::CallIdFloat (int position, int id, float value)
{
    Probe().Function<void (*) (int32_t, int32_t, float)> ("ProbeCallIdFloat") (position, id, value);
}

void ProbeControls::CallIdText (int position, int id, const char* text)
{
    Probe().Function<void (*) (int32_t, int32_t, const char*)> ("ProbeCallIdText") (position, id, text);
}

bool ProbeControls::CallIdIdBool (int position, int a, int b)
{
    return Probe().Function<bool (*) (int32_t, int32_t, int32_t)> ("ProbeCallIdIdBool") (position, a, b);
}

// Takes no position, unlike the raw calls above; the export's name alone selects the operation.
void ProbeControls::SetControlValue (int id, double value, int flag)
{
    Probe().Function<void (*) (int32_t, double, int32_t)> ("ProbeCallSetControlValue") (id, value, flag);
}

int ProbeControls::CreateKnob (int ownerIndex, const char* name, double minimum, double maximum, double defaultValue)
{
    // Must come before the create call, which carries only the index and the range; the name is
    // already in the record by then.
    Owner (ownerIndex, name);
    return Probe().Function<int32_t (*) (int32_t, double, double, double)> ("ProbeCallCreateKnob") (ownerIndex, minimum,
                                                                                                    maximum, defaultValue);
}

int ProbeControls::CreateSlider (int ownerIndex, const char* name, int style, double minimum, double maximum,
                                 double defaultValue, int steps)
{
    Owner (ownerIndex, name);
    return Probe().Function<int32_t (*) (int32_t, int32_t, double, double, double, int32_t)> ("ProbeCallCreateSlider") (
        ownerIndex, style, minimum, maximum, defaultValue, steps);
}

int ProbeControls::CreateSwitch (int ownerIndex, const char* name, int initialPosition)
{
    Owner (ownerIndex, name);
    return Probe().Function<int32_t (*) (int32_t, int32_t)> ("ProbeCallCreateSwitch") (ownerIndex, initialPosition);
}

void ProbeControls::SetKnobRange (int id, double minimum, double maximum, double defaultValue, int panLike, int steps)
{
    Probe().Function<void (*) (int32_t, double, double, double, int32_t, int32_t)> ("ProbeCallSetKnobRange") (
        id, minimum, maximum, defaultValue, panLike, steps);
}

void ProbeControls::SetSliderRange (int id, double minimum, double maximum, double defaultValue, int steps)
{
    Probe().Function<void (*) (int32_t, double, double, double, int32_t)> ("ProbeCallSetSliderRange") (
        id, minimum, maximum, defaultValue, steps);
}

void ProbeControls::CallIdFloatFloat (int position, int id, float a, float b)
{
    Probe().Function<void (*) (int32_t, int32_t, float, float)> ("ProbeCallIdFloatFloat") (position, id, a, b);
}

void ProbeControls::CallIdDoubleInt (int position, int id, double value, int flag)
{
    Probe().Function<void (*) (int32_t, int32_t, double, int32_t)> ("ProbeCallIdDoubleInt") (position, id, value, flag);
}

double ProbeControls::CallIdDoubleToDouble (int position, int id, double value)
{
    return Probe().Function<double (*) (int32_t, int32_t, double)> ("ProbeCallIdDoubleToDouble") (position, id, value);
}

double ProbeControls::CallIdToDouble (int position, int id)
{
    return Probe().Function<double (*) (int32_t, int32_t)> ("ProbeCallIdToDouble") (position, id);
}

int ProbeControls::CallIdToInt (int position, int id)
{
    return Probe().Function<int32_t (*) (int32_t, int32_t)> ("ProbeCallIdToInt") (position, id);
}

// Reads the record from its start each time and leaves the cursor of TakeCalls alone, so repeated
// calls return the earlier reports again. Noted values 0.25 with y 1 and 0.5 with y 0 give (0.25,
// true) and (0.5, false).
std::vector<std::pair<double, bool>> ProbeControls::ValueReports (int ownerIndex)
{
    std::vector<std::pair<double, bool>> reports;
    const auto& record = Record();
    for (int i = 0; i < record.numOwnerCalls; ++i)
        if (const auto& call = record.ownerCalls[i]; call.position == 8 && call.owner == ownerIndex)
            reports.emplace_back (call.value, call.y != 0);
    return reports;
}

juce::StringArray ProbeControls::OwnerCalls()
{
    juce::StringArray calls;
    const auto& record = Record();
    for (int i = 0; i < record.numOwnerCalls; ++i)
    {
        const auto& call = record.ownerCalls[i];
        // The value field is left out here. A call at position 50 for owner 0 with x 3, y 4 and
        // mods 1 reads "50 0 3 4 1".
        calls.add (juce::String (call.position) + " " + juce::String (call.owner) + " " + juce::String (call.x) + " "
                   + juce::String (call.y) + " " + juce::String (call.mods));
    }
    return calls;
}

juce::StringArray ProbeControls::Reports (int ownerIndex)
{
    juce::StringArray reports;
    const auto& record = Record();
    for (int i = 0; i < record.numOwnerCalls; ++i)
    {
        const auto& call = record.ownerCalls[i];
        if (call.owner != ownerIndex)
            continue;

        const auto number = [] (int v) { return juce::String (v); };
        switch (call.position)
        {
            case 8:
                reports.add ("8 " + juce::String (call.value));
                break;
            case 50:
            {
                // At this position mods holds either an owner index or one of the pointer markers,
                // so the markers are tested first and whatever remains is printed as an index.
                const auto pointer = call.mods == probe::pointerNull      ? juce::String ("null")
                                     : call.mods == probe::pointerOwnCopy ? juce::String ("copy")
                                     : call.mods == probe::pointerOther   ? juce::String ("other")
                                                                          : number (call.mods);
                reports.add ("50 " + number (call.x) + " " + number (call.y) + " " + pointer);
                break;
            }
            case 52:
                // Canvas records carry four edges in x, y, mods and value, the last cast from
                // double to int: 10, 20, 110 and 70.0 give "52 10 20 110 70". For other owners x
                // of -1 marks the record's own copy of the text.
                if (ownerIndex >= probe::firstCanvasOwner)
                    reports.add ("52 " + number (call.x) + " " + number (call.y) + " " + number (call.mods) + " "
                                 + number ((int) call.value));
                else
                    reports.add (call.x == -1 ? "52 copy" : "52 other");
                break;
            default:
                reports.add (number (call.position) + " " + number (call.x) + " " + number (call.y));
                break;
        }
    }
    return reports;
}

void ProbeControls::ClearOwnerCalls()
{
    Probe().Function<void (*)()> ("ProbeClearOwnerCalls")();
    // The cursor has to go back with the record. Left at 5, it would make TakeCalls skip the first
    // five calls noted after the clearing.
    callsTaken = 0;
}

std::string ProbeControls::TakeCalls()
{
    juce::StringArray calls;
    const auto& record = Record();
    // The cursor is a member, so it stays at the end of what was taken and a second take with
    // nothing new returns an empty string. Calls of all owners are mixed in the order noted: a
    // value report of 0.5 with y 1, then position 7, gives "8:0.5:1 7".
    for (; callsTaken < record.numOwnerCalls; ++callsTaken)
    {
        const auto& call = record.ownerCalls[callsTaken];
        calls.add (call.position == 8 ? "8:" + juce::String (call.value) + ":" + juce::String (call.y)
                                      : juce::String (call.position));
    }
    return calls.joinIntoString (" ").toStdString();
}

void ProbeControls::PinCurrentValue (int ownerIndex, double value)
{
    Probe().Function<void (*) (int32_t, double)> ("ProbeOwnerPinCurrentValue") (ownerIndex, value);
}

int ProbeControls::CreateInt (int position, int ownerIndex, const char* name, int a)
{
    Owner (ownerIndex, name);
    return Probe().Function<int32_t (*) (int32_t, int32_t, int32_t)> ("ProbeCallCreateInt") (position, ownerIndex, a);
}

int ProbeControls::CreateIntInt (int position, int ownerIndex, const char* name, int a, int b)
{
    Owner (ownerIndex, name);
    return Probe().Function<int32_t (*) (int32_t, int32_t, int32_t, int32_t)> ("ProbeCallCreateIntInt") (
        position, ownerIndex, a, b);
}

int ProbeControls::CreateText (int position, int ownerIndex, const char* name, const char* text)
{
    Owner (ownerIndex, name);
    return Probe().Function<int32_t (*) (int32_t, int32_t, const char*)> ("ProbeCallCreateText") (position,
                                                                                                   ownerIndex, text);
}

int ProbeControls::CreateCanvas (int canvasIndex, const char* name, int width, int height)
{
    // Canvas records are prepared by their own export and numbered from 0 here, while their calls
    // are noted under firstCanvasOwner plus this index. The name is passed on as it is, without
    // Owner's replacement of null.
    Probe().Function<void* (*) (int32_t, const char*)> ("ProbeCanvasOwnerPrepare") (canvasIndex, name);
    return Probe().Function<int32_t (*) (int32_t, int32_t, int32_t)> ("ProbeCallCreateCanvas") (canvasIndex, width,
                                                                                                 height);
}

void ProbeControls::CallIdTextInt (int position, int id, const char* text, int value)
{
    Probe().Function<void (*) (int32_t, int32_t, const char*, int32_t)> ("ProbeCallIdTextInt") (position, id, text,
                                                                                                 value);
}

void ProbeControls::CallIdTextThreeInts (int position, int id, const char* text, int a, int b, int c)
{
    Probe().Function<void (*) (int32_t, int32_t, const char*, int32_t, int32_t, int32_t)> ("ProbeCallIdTextThreeInts") (
        position, id, text, a, b, c);
}

// Has the same argument types as CallIdFourInts but goes to a different export, so the two are not
// interchangeable.
void ProbeControls::CallIdRect (int position, int id, int x, int y, int width, int height)
{
    Probe().Function<void (*) (int32_t, int32_t, int32_t, int32_t, int32_t, int32_t)> ("ProbeCallIdRect") (
        position, id, x, y, width, height);
}

void ProbeControls::CallIdFiveInts (int position, int id, int a, int b, int c, int d, int e)
{
    Probe().Function<void (*) (int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t)> ("ProbeCallIdFiveInts") (
        position, id, a, b, c, d, e);
}

bool PumpMessagesUntil (const std::function<bool()>& condition, int limitMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) limitMs;
    // The condition is tested before any pumping, so one that already holds returns at once with
    // no message dispatched.
    while (! condition())
    {
        // One last test at the deadline catches a condition that another thread fulfilled since
        // the loop's own test.
        if (juce::Time::getMillisecondCounter() >= end)
            return condition();
        // Short slices keep the condition checked often; a limit of 20 ms allows about four. A
        // slow message handler can carry the wait past the limit, as the time is only looked at
        // between slices.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return true;
}

// Keeps dispatching for the given time whatever happens meanwhile; PumpMessagesUntil suits a wait
// that may end early. Call it on the message thread, in a build where JUCE permits modal loops.
void PumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
} // namespace oxnel::test
