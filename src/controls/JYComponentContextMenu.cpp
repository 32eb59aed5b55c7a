// The control's context menu: the module's own items for the control, value editing, MPE assignment and MIDI learn.

#include "controls/JYComponent.h"

#include <cmath>

#include "controls/JYComponentUndo.h"
#include "controls/JYContainer.h"
#include "core/JYCore.h"
#include "core/JYPrefs.h"
#include "core/ModuleControlOwner.h"
#include "core/ModuleObject.h"
#include "platform/TimeStampLogger.h"
#include "controls/PanelEditorSide.h"
#include "controls/MidiLearnHooks.h"
#include "controls/MPEAssignment.h"
#include "controls/MpeHooks.h"

namespace
{
/** Item ids of the fixed items; the module's items start at moduleItemBase. */
enum MenuId
{
    // Ids start at 1 because a menu result of 0 means that nothing was chosen.
    editValueId = 1,
    returnToDefaultId = 2,
    midiLearnId = 5,
    unlearnId = 6,
    unlearnAllId = 8,
    mpeNoneId = 1000,
    // First of three consecutive ids, one for each dimension: 1002, 1003 and 1004. The ids 1003
    // and 1004 must stay free for them.
    mpeDimensionBaseId = 1002,
    mpeAbsoluteId = 1006,
    mpeBipolarId = 1007,
    // Must stay the highest id, with nothing fixed above it: HandleMenuChoice takes every result
    // from here up as a module item.
    moduleItemBase = 10000
};

// The right-hand text goes into the shortcut description, which JUCE draws at the right edge of
// the item; it registers no key.
juce::PopupMenu::Item MakeItem (int id, const juce::String& text, bool enabled, bool ticked = false,
                                const juce::String& rightHandText = {})
{
    juce::PopupMenu::Item item (text);
    item.itemID = id;
    item.isEnabled = enabled;
    item.isTicked = ticked;
    item.shortcutKeyDescription = rightHandText;
    return item;
}

/** A separator, also as the first entry of a menu (which addSeparator would leave out). */
void AddSeparator (juce::PopupMenu& menu)
{
    juce::PopupMenu::Item separator;
    separator.isSeparator = true;
    menu.addItem (std::move (separator));
}

void WriteLog (const juce::String& line)
{
    TimeStampLogger::Write (line);
}

/** 1 becomes 0, anything else 1. */
int32_t Toggled (int32_t flag)
{
    return flag == 1 ? 0 : 1;
}
} // namespace

// Builds the menu from the current state, runs it at the given screen position and passes the
// choice to HandleMenuChoice. With learnOnly set, value editing and MPE assignment are left out,
// while the module's items and the MIDI learn items remain.
void JYComponent::ShowPopupMenu (int32_t screenX, int32_t screenY, bool learnOnly)
{
    if (widget == nullptr || ! automatable || automationIndex < 0)
        return;

    auto* panel = GetPanel();
    auto* gui = GetEditorSide();
    if (panel == nullptr || gui == nullptr)
        return;

    // Each of these three may be null. The menu still opens then, with the items that depend on
    // them disabled or left out.
    auto* module = core != nullptr ? core->module : nullptr;
    auto* mapping = core != nullptr ? core->GetMidiLearn() : nullptr;
    auto* mpe = core != nullptr ? core->GetMpeHooks() : nullptr;
    const bool learning = mapping != nullptr && mapping->IsLearning();
    // During learning the unlearn items are greyed out, while the MIDI learn item stays available
    // as the way to stop.
    const bool othersEnabled = module != nullptr && ! learning;

    juce::PopupMenu menu;

    // The module's items come first, in both forms; a null array adds nothing, an empty one the separator only.
    if (module != nullptr)
    {
        // Starts out null and zero, so a module that leaves the result untouched adds neither
        // items nor a separator.
        ContextMenuItems result { nullptr, 0 };
        module->HandleMessage (owner, ModuleMessage::contextMenuItems, 0.0, 0, 0, 0, &result);

        if (result.items != nullptr)
        {
            for (int32_t i = 0; i < result.count; ++i)
            {
                const auto* itemText = result.items[i];
                // A null text still gets an item, so that the id keeps matching the module's own
                // index: the third entry has i = 2, gets id 10002 and is reported back as 2.
                menu.addItem (MakeItem (moduleItemBase + i, itemText != nullptr ? juce::String::fromUTF8 (itemText)
                                                                                 : juce::String(),
                                        true));
            }
            AddSeparator (menu);
        }
    }

    MPEAssignment assignment;
    const bool hasAssignment = mpe != nullptr && mpe->FindAssignment (*this, assignment);

    if (! learnOnly)
    {
        if (IsValueEditable())
        {
            const auto displayText = module != nullptr && owner != nullptr
                                         ? juce::String::fromUTF8 (module->GetDisplayText (owner))
                                         : juce::String();
            // With a display text the item is enabled even during learning; without one it follows
            // othersEnabled.
            if (displayText.isNotEmpty())
                menu.addItem (MakeItem (editValueId, "Edit Value", true, false, " (" + displayText + ")"));
            else
                menu.addItem (MakeItem (editValueId, "Edit Value", othersEnabled));

            // The tolerance absorbs rounding: with a default of 0.5, a value of 0.5004 counts as
            // unchanged and 0.502 as different.
            const bool differs = hasDefaultValue && std::abs (GetValue() - defaultValue) > 0.001;
            menu.addItem (MakeItem (returnToDefaultId, "Return To Default Value", differs, false,
                                    differs && defaultValueText.isNotEmpty() ? " (" + defaultValueText + ")"
                                                                             : juce::String()));
            AddSeparator (menu);
        }

        auto* prefs = JYPrefs::GetInstance();
        // The submenu needs the switch, the user's MPE mode and an owner that accepts MPE, all at
        // once.
        if (prefs->switches.mpe && prefs->values.bMPEMode && owner != nullptr && owner->mpeAssignable)
        {
            juce::PopupMenu mpeMenu;
            mpeMenu.addItem (MakeItem (mpeNoneId, "None", true, ! hasAssignment));
            AddSeparator (mpeMenu);
            // The loop index doubles as the paramType, so an assignment with paramType 1 ticks the
            // item with id 1003.
            for (int dimension = 0; dimension < 3; ++dimension)
                mpeMenu.addItem (MakeItem (mpeDimensionBaseId + dimension,
                                           MPEAssignment::GetDimensionName (dimension, true),
                                           true, hasAssignment && assignment.paramType == dimension));
            AddSeparator (mpeMenu);
            // This item and the next are independent toggles, not alternatives; both can be ticked
            // together.
            mpeMenu.addItem (MakeItem (mpeAbsoluteId, "Absolute", true, hasAssignment && assignment.relativeMode == 1));
            mpeMenu.addItem (MakeItem (mpeBipolarId, "Bipolar", true, hasAssignment && assignment.polarity == 1));
            menu.addSubMenu ("MPE Assign", mpeMenu, true);
        }
    }

    juce::String mappingDescription;
    // An existing mapping keeps the learn item enabled even without a module, and its description
    // is shown on the right.
    const bool mapped = mapping != nullptr && mapping->FindMappingDescription (controlId, mappingDescription);
    menu.addItem (MakeItem (midiLearnId, learning ? "Stop Learning" : "MIDI Learn", module != nullptr || mapped, false,
                            mapped ? " (" + mappingDescription + ")" : juce::String()));
    menu.addItem (MakeItem (unlearnId, "Unlearn", othersEnabled));
    if (! learnOnly)
        AddSeparator (menu);
    menu.addItem (MakeItem (unlearnAllId, "Unlearn All", othersEnabled));

    WriteLog ("Before popup");

    // The menu runs a modal loop in which this control may be deleted (by the module, or with the panel): the
    // choice is acted on only while the control lives.
    const juce::WeakReference<JYComponent> self (this);
    const int chosen = panel->RunMenuAt (menu, { screenX, screenY });

    if (self != nullptr && chosen != 0)
        HandleMenuChoice (chosen, hasAssignment ? &assignment : nullptr);

    WriteLog ("Exit popup");
}

// Carries out one menu result. The assignment is the one found before the menu opened, or null if
// there was none; the other objects are fetched again, since the menu's modal loop ran in between.
void JYComponent::HandleMenuChoice (int chosen, const MPEAssignment* assignment)
{
    auto* gui = GetEditorSide();
    auto* module = core != nullptr ? core->module : nullptr;
    auto* mapping = core != nullptr ? core->GetMidiLearn() : nullptr;
    auto* mpe = core != nullptr ? core->GetMpeHooks() : nullptr;

    // Tested before the switch because the number of module items is open-ended. The base is
    // subtracted again, so the module receives its own index.
    if (chosen >= moduleItemBase)
    {
        if (module != nullptr)
            module->HandleMessage (owner, ModuleMessage::contextMenuChosen, 0.0, 0, chosen - moduleItemBase, 0, nullptr);
        return;
    }

    // AssignControl takes all three settings together, so the ones the user did not touch are
    // carried over from here. Without an assignment they are 0.
    const int dimension = assignment != nullptr ? assignment->paramType : 0;
    const int polarity = assignment != nullptr ? assignment->polarity : 0;
    const int relativeMode = assignment != nullptr ? assignment->relativeMode : 0;

    switch (chosen)
    {
        case editValueId:
            if (gui != nullptr)
                gui->EditControlValue (this);
            break;

        case returnToDefaultId:
            if (hasDefaultValue && gui != nullptr)
            {
                // A new transaction makes the reset an undo step of its own. The undo manager
                // takes ownership of the action and applies the change by performing it.
                gui->GetUndoManager().beginNewTransaction ("Edit " + displayName);
                gui->GetUndoManager().perform (new JYComponentUndo (core, *this, GetValue(), defaultValue, false));
            }
            break;

        case midiLearnId:
            if (gui != nullptr)
                gui->GetUndoManager().beginNewTransaction ("MIDI Learn");
            if (mapping != nullptr)
            {
                // The learning state is read afresh, so the choice switches the state that holds
                // now, not the one the caption showed.
                if (mapping->IsLearning())
                {
                    mapping->SetLearnMode (false);
                }
                else
                {
                    mapping->SetLearnMode (true);
                    mapping->SetLearnTarget (this, true);
                }
            }
            break;

        case unlearnId:
            if (gui != nullptr)
                gui->GetUndoManager().beginNewTransaction ("Unlearn MIDI");
            if (mapping != nullptr)
                mapping->UnlearnControl (*this);
            break;

        case unlearnAllId:
            // Only the question is asked here; this case itself removes no mapping.
            if (gui != nullptr)
                gui->ShowMsgDialog ("unlearnall", "Are You Sure?",
                                    "All controls will be unlearned. Click undo if you change your mind.", 0, true, {});
            break;

        case mpeNoneId:
            if (mpe != nullptr && mpeAssignment != nullptr)
                mpe->RemoveAssignment (*this, true);
            break;

        case mpeDimensionBaseId:
        case mpeDimensionBaseId + 1:
        case mpeDimensionBaseId + 2:
            // Id 1004 gives dimension 2. Polarity and relative mode stay as they were, so changing
            // the dimension does not reset them.
            if (mpe != nullptr)
                mpe->AssignControl (*this, chosen - mpeDimensionBaseId, polarity, relativeMode);
            break;

        case mpeAbsoluteId:
            // On a control without an assignment this requests dimension 0 with polarity 0 and
            // relative mode 1.
            if (mpe != nullptr)
                mpe->AssignControl (*this, dimension, polarity, Toggled (relativeMode));
            break;

        case mpeBipolarId:
            if (mpe != nullptr)
                mpe->AssignControl (*this, dimension, Toggled (polarity), relativeMode);
            break;

        default:
            break;
    }
}
