// MPEManager: the assignments and the pitch-bend state as a preset stores them.
#include "mapping/MPEManager.h"
#include "mapping/MPEStoredFields.h"

#include <cmath>

#include "controls/JYContainer.h"
#include "core/JYCore.h"
#include "core/ModuleObject.h"
#include "controls/PanelEditorSide.h"

namespace
{
namespace Ids
{
const juce::Identifier pitchBendRange { "pitchBendRange" };
const juce::Identifier usesPitchBend { "usesPitchBend" };
const juce::Identifier controls { "controls" };
const juce::Identifier controlName { "mpeControlName" };
const juce::Identifier controlId { "mpeControlID" };
const juce::Identifier paramType { "paramType" };
const juce::Identifier polarity { "polarity" };
const juce::Identifier relativeMode { "relativeMode" };
const juce::Identifier min { "min" };
const juce::Identifier max { "max" };
const juce::Identifier amount { "amount" };
const juce::Identifier curve { "curve" };
} // namespace Ids

/** A stored number; a missing one reads as 0, one that is no finite number as the fallback. */
double ReadNumber (const juce::ValueTree& tree, const juce::Identifier& key, double fallback)
{
    const auto& value = tree.getProperty (key);
    if (value.isVoid())
        return 0.0;

    const double number = value;
    return std::isfinite (number) ? number : fallback;
}

/** A stored whole number, kept within the range of int. */
int ReadInt (const juce::ValueTree& tree, const juce::Identifier& key, int fallback)
{
    const double number = ReadNumber (tree, key, fallback);
    // The clamp happens while the number is still a double, since casting one outside int's range
    // is undefined: 1e12 becomes 2147483647. The cast drops any fraction, so 2.9 reads as 2.
    return (int) juce::jlimit (-2147483648.0, 2147483647.0, number);
}

/** A stored number taken into a range (a missing one reads as 0, one that is no finite number as the fallback). */
double ReadInRange (const juce::ValueTree& tree, const juce::Identifier& key, double fallback, double low, double high)
{
    return juce::jlimit (low, high, ReadNumber (tree, key, fallback));
}
} // namespace

juce::var MPEStoredFieldDefault (const juce::StringArray& treeTypes, const juce::Identifier& property)
{
    static const juce::String mpeType ("mpe");
    // The list runs from the outer tree to the one holding the property. The tests count back from
    // its end, so they work at whatever depth the "mpe" tree sits: mpe, controls, c0 leads to the
    // first entry.
    const auto depth = treeTypes.size();

    if (depth >= 1 && treeTypes[depth - 1] == mpeType && property == Ids::pitchBendRange)
        return MPEManager::defaultPitchBendRange;

    // An entry: any child of the "controls" child of an "mpe" tree.
    if (depth < 3 || treeTypes[depth - 2] != Ids::controls.toString() || treeTypes[depth - 3] != mpeType)
        return {};

    // A fresh record supplies the values, as in ReadState, so both places follow the initial
    // values of MPEAssignment. Fields such as the control name fall through to void.
    const MPEAssignment defaults;
    if (property == Ids::min)          return defaults.min;
    if (property == Ids::max)          return defaults.max;
    if (property == Ids::amount)       return defaults.amount;
    if (property == Ids::curve)        return (double) defaults.curve;
    if (property == Ids::paramType)    return defaults.paramType;
    if (property == Ids::polarity)     return defaults.polarity;
    if (property == Ids::relativeMode) return defaults.relativeMode;
    return {};
}

void MPEManager::WriteState (juce::ValueTree& mpeTree) const
{
    const juce::ScopedLock scope (lock);
    mpeTree.setProperty (Ids::pitchBendRange, pitchBendRange, nullptr);
    mpeTree.setProperty (Ids::usesPitchBend, usesPitchBend, nullptr);

    juce::ValueTree list (Ids::controls);
    // The list is attached while still empty. A ValueTree is a handle to shared data, so the
    // children added to it below appear in mpeTree too.
    mpeTree.appendChild (list, nullptr);

    int index = 0;
    for (const auto& entry : assignments)
    {
        // The type names c0, c1 and so on follow the list order; ReadState takes the children in
        // sequence and does not look at these names.
        juce::ValueTree child ("c" + juce::String (index++));
        // A bound control supplies its current name; the name kept in the entry stands in when
        // there is no control.
        child.setProperty (Ids::controlName, entry.control != nullptr ? entry.control->GetName() : entry.controlName,
                           nullptr);
        child.setProperty (Ids::paramType, entry.paramType, nullptr);
        child.setProperty (Ids::polarity, entry.polarity, nullptr);
        child.setProperty (Ids::relativeMode, entry.relativeMode, nullptr);
        child.setProperty (Ids::min, entry.min, nullptr);
        child.setProperty (Ids::max, entry.max, nullptr);
        child.setProperty (Ids::amount, entry.amount, nullptr);
        child.setProperty (Ids::curve, (double) entry.curve, nullptr);
        list.appendChild (child, nullptr);
    }
}

void MPEManager::ReadState (const juce::ValueTree& mpeTree)
{
    // The old assignments go first, so loading replaces the set and does not merge into it.
    ClearAll (false);

    auto* gui = core.GetEditorSide();
    auto* panel = gui != nullptr ? gui->GetModulePanel() : nullptr;
    juce::Array<JYComponent*> changed;

    {
        const juce::ScopedLock scope (lock);

        usesPitchBend = mpeTree.getProperty (Ids::usesPitchBend, false);
        // A missing range reads as 0 and is clamped up to the lowest one, 2; a stored NaN becomes
        // the default, 48.
        pitchBendRange = juce::jlimit (lowestPitchBendRange, highestPitchBendRange,
                                       ReadInt (mpeTree, Ids::pitchBendRange, defaultPitchBendRange));

        for (const auto& child : mpeTree.getChildWithName (Ids::controls))
        {
            // With no panel there is nothing to bind the entries to, so they are skipped, while
            // the pitch-bend state above is still taken.
            if (panel == nullptr)
                break;

            JYComponent* control = nullptr;
            // A stored name decides alone: the numeric id is tried when the name is empty, not
            // when the name finds no control. Ids below 1 count as absent.
            if (const auto name = child.getProperty (Ids::controlName).toString(); name.isNotEmpty())
                control = panel->FindComponentByName (name).get();
            else if (const int id = ReadInt (child, Ids::controlId, 0); id >= 1)
                control = panel->FindComponentById (id).get();

            if (control == nullptr)
                continue;

            const MPEAssignment defaults;
            MPEAssignment record;
            // These three keep whatever whole number is stored, whereas the fields below are
            // forced into their ranges; an amount of 3 becomes 1.
            record.paramType = ReadInt (child, Ids::paramType, defaults.paramType);
            record.polarity = ReadInt (child, Ids::polarity, defaults.polarity);
            record.relativeMode = ReadInt (child, Ids::relativeMode, defaults.relativeMode);
            record.min = ReadInRange (child, Ids::min, defaults.min, 0.0, 1.0);
            record.max = ReadInRange (child, Ids::max, defaults.max, 0.0, 1.0);
            record.amount = ReadInRange (child, Ids::amount, defaults.amount, -1.0, 1.0);
            record.curve = (float) ReadInRange (child, Ids::curve, defaults.curve, -1.0, 1.0);

            StoreEntry (*control, record);
            changed.add (control);
        }
    }

    // The refresh, the repaints and the messages wait until the lock is released, which is why the
    // controls are collected first.
    RefreshTab();
    for (auto* control : changed)
        control->RepaintThreadSafe ({}, false);

    // Bending that is off is sent as 0, though pitchBendRange still holds the stored range.
    SendToModule (ModuleMessage::pitchBendRange, usesPitchBend ? pitchBendRange : 0);
    SendToModule (ModuleMessage::mpeStateChanged, 0.0);
}
