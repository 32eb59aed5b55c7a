// ControlMappingManager: the model of the "MIDI" tab's table, its cell editors and their edits.
#include "mapping/ControlMappingManager.h"

#include <cmath>

#include "controls/JYComponent.h"
#include "controls/JYContainer.h"
#include "core/JYCore.h"
#include "core/ProcessorSide.h"
#include "controls/PanelEditorSide.h"
#include "graphics/UiHelpers.h"
#include "mapping/CellContainer.h"
#include "mapping/ControllerMappingUndo.h"
#include "mapping/ControllerMinMaxKnob.h"
#include "mapping/MyComboBox.h"
#include "mapping/MyCurveControl.h"

namespace
{
// The ids start at 1 because a JUCE table header does not accept 0 as a column id. The type and
// value boxes also store 2 and 3 as their cell property, which comboBoxChanged compares with
// typeColumn and valueColumn, so the numbers must stay in step.
enum Column
{
    nameColumn = 1,
    typeColumn = 2,
    valueColumn = 3,
    presetColumn = 4,
    minColumn = 5,
    maxColumn = 6,
    curveColumn = 7
};

const juce::Identifier nameProperty { "name" };
const juce::Identifier knobNameProperty { "controlname" };
const juce::Identifier mappingIdProperty { "mappingId" };
const juce::Identifier typeProperty { "type" };

// The level bar is level + 1 pixels high, so the highest level, 35, fills a row of 36.
constexpr int levelHeight = 35;
constexpr int tableRowHeight = 36;

// Null, whether there is no component yet or it is no CellContainer, tells refreshComponentForCell
// to delete the old component and build a new one.
template <typename Type>
Type* ChildOf (juce::Component* existing)
{
    if (auto* container = dynamic_cast<CellContainer*> (existing))
        return container->GetChildAs<Type>();
    return nullptr;
}

/** Marks an editor with its row's mapping: the control's name and the mapping's identity. */
void MarkEditor (juce::Component& editor, const MappingData& data, const juce::Identifier& nameKey = nameProperty)
{
    editor.getProperties().set (nameKey, data.controlName);
    // The identity, not the row number, ties an editor to its mapping, so sorting or removing rows
    // cannot send an edit to the wrong one. The table reuses editors for other rows, so the mark
    // is renewed on each refresh.
    editor.getProperties().set (mappingIdProperty, (juce::int64) data.mappingId);
}

void StyleCurve (MyCurveControl& curve)
{
    curve.setSize (41, 29);
    curve.SetLevels (0.0f, 0.5f, 1.0f);
    curve.SetStartLevel (1.0f);
    curve.SetBackgroundColour (0xff24232fu, 5);
    curve.SetCurveColour (0xffff0000u, 0);
    for (int state = 1; state <= 3; ++state)
        curve.SetCurveColour (0xffffffffu, state);
    curve.SetBorderColour (0xff373743u, 5);
    curve.SetGuideColour (0xffc747b2u, 5);
}

/** The default input of a kind chosen in the Type cell. */
MappingData WithKind (MappingData data, int kind)
{
    // Only the input changes; the control, range, curve and scope of the mapping are kept. The
    // message is cleared first, so a key mapping ends up without one.
    data.controlType = kind == MappingKinds::key ? MappingData::keyboard : MappingData::midi;
    data.message.reset();
    switch (kind)
    {
        case MappingKinds::note:
            // Note 48 on channel 1 with velocity 100; the CC case likewise takes controller 48.
            data.message = juce::MidiMessage (0x90, 0x30, 0x64);
            break;
        case MappingKinds::cc:
            data.message = juce::MidiMessage (0xb0, 0x30, 0x64);
            break;
        case MappingKinds::mmc:
        {
            // A MIDI machine control message: the fifth byte is the command, here 2 for play.
            // WithInput writes the same byte and ValueIdOf reads it back.
            const uint8_t bytes[] = { 0xf0, 0x7f, 0x00, 0x06, 0x02, 0xf7 };
            data.message = juce::MidiMessage (bytes, (int) sizeof (bytes));
            break;
        }
        case MappingKinds::pressure:
            data.message = juce::MidiMessage (0xd0, 0x64);
            break;
        case MappingKinds::key:
            data.keycode = 'A';
            break;
        default:
            break;
    }
    return data;
}

/** A new input of the mapping's kind from the Value cell's choice n. */
MappingData WithInput (MappingData data, int kind, int n)
{
    // The message is built afresh on channel 1, and the mask keeps n within the seven bits of a
    // MIDI data byte. Pressure and unset mappings have no value to choose and come back unchanged,
    // which the caller sees as no edit.
    switch (kind)
    {
        case MappingKinds::note:
            data.message = juce::MidiMessage (0x90, n & 0x7f, 0x64);
            break;
        case MappingKinds::cc:
            data.message = juce::MidiMessage (0xb0, n & 0x7f, 0x64);
            break;
        case MappingKinds::mmc:
        {
            const uint8_t bytes[] = { 0xf0, 0x7f, 0x00, 0x06, (uint8_t) (n & 0x7f), 0xf7 };
            data.message = juce::MidiMessage (bytes, (int) sizeof (bytes));
            break;
        }
        case MappingKinds::key:
            data.keycode = n;
            data.message.reset();
            break;
        default:
            break;
    }
    return data;
}

/** The selected id of the Value cell for a mapping. */
int ValueIdOf (const MappingData& data, int kind)
{
    // Gives the value plus one, matching the ids from FillValueItems, because a JUCE combo box
    // uses 0 for no selection: note 60 has id 61, the key A (65) has id 66. Keys are handled first
    // since they carry no message.
    if (kind == MappingKinds::key)
        return data.keycode + 1;
    if (! data.message.has_value())
        return 0;

    const auto& message = *data.message;
    switch (kind)
    {
        case MappingKinds::note:
            return message.getNoteNumber() + 1;
        case MappingKinds::cc:
            return message.getControllerNumber() + 1;
        case MappingKinds::mmc:
            // The command is the fifth byte, so a shorter message must not be read that far; it
            // shows as no selection.
            return message.getRawDataSize() > 4 ? message.getRawData()[4] + 1 : 0;
        default:
            return 0;
    }
}
} // namespace

// The Type box gives entry i the id i + 2, and comboBoxChanged takes that id as a MappingKinds
// value. The order here must therefore follow those values.
const char* const ControlMappingManager::kindNames[5] = { "Note", "CC", "MMC", "Pressure", "Key" };

//==================================================================================================================
// Texts and sorting

juce::String ControlMappingManager::GetCellText (const MappingData& data, int columnId) const
{
    // A short-lived mapping built from the copied data lends its text methods, so the list and its
    // lock are not needed here. The name is empty when the control cannot be found.
    const KolvaneMapping mapping (core, data);
    switch (columnId)
    {
        case nameColumn:
        {
            auto* control = mapping.GetControl();
            return control != nullptr ? control->GetDisplayName() : juce::String();
        }
        case typeColumn:
            return mapping.GetTypeText();
        case valueColumn:
            return mapping.GetValueText (false);
        default:
            return {};
    }
}

// Forwards does not mean ascending in every column. Minimum, maximum and the text columns compare
// b with a, so the larger value comes first: 0.8 stands above 0.2. Curve and preset compare a with
// b, which puts low curves and preset mappings on top. Backwards negates the result.
int ControlMappingManager::CompareForSort (const MappingData& a, const MappingData& b, int columnId,
                                           bool forwards) const
{
    auto byNumber = [] (double x, double y) { return x < y ? -1 : (x > y ? 1 : 0); };

    int result = 0;
    switch (columnId)
    {
        case minColumn:
            result = byNumber (b.controller_min, a.controller_min);
            break;
        case maxColumn:
            result = byNumber (b.controller_max, a.controller_max);
            break;
        case curveColumn:
            result = byNumber (a.curve, b.curve);
            break;
        case presetColumn:
            result = (a.isGlobal ? 1 : 0) - (b.isGlobal ? 1 : 0);
            break;
        case nameColumn:
        case typeColumn:
        case valueColumn:
            result = GetCellText (b, columnId).compare (GetCellText (a, columnId));
            break;
        default:
            result = 0;
            break;
    }

    return forwards ? result : -result;
}

// Sorting rearranges the mapping list itself, not a view of it, so a row number remains the list
// index that the other table methods use. It also changes the order in which WriteMappings numbers
// and writes the mappings.
void ControlMappingManager::sortOrderChanged (int columnId, bool forwards)
{
    {
        const juce::ScopedLock scope (lock);
        sortColumn = columnId;
        sortForwards = forwards;

        std::vector<KolvaneMapping*> order;
        for (auto* mapping : mappings)
            order.push_back (mapping);

        // A stable sort leaves rows with equal values in their earlier order, so sorting by one
        // column and then another keeps the first order within ties.
        std::stable_sort (order.begin(), order.end(), [this] (const KolvaneMapping* a, const KolvaneMapping* b)
                          { return CompareForSort (a->data, b->data, sortColumn, sortForwards) < 0; });

        // The false stops the list from deleting the mapping it replaces. That object is still in
        // the sorted order and is put back at another index.
        for (int i = 0; i < (int) order.size(); ++i)
            mappings.set (i, order[(size_t) i], false);
    }

    if (table != nullptr)
    {
        table->updateContent();
        table->repaint();
    }
}

//==================================================================================================================
// Rows

int ControlMappingManager::getNumRows()
{
    const juce::ScopedLock scope (lock);
    return mappings.size();
}

void ControlMappingManager::paintRowBackground (juce::Graphics& g, int row, int width, int height, bool selected)
{
    bool preset = false;
    {
        const juce::ScopedLock scope (lock);
        // The list gives null for a row beyond its end, which can happen when a mapping is removed
        // before the table has updated.
        if (auto* mapping = mappings[row])
            preset = ! mapping->data.isGlobal;
    }

    g.fillAll (juce::Colour (preset ? 0xff7e7389u : 0xff5a5a5au));
    g.setColour (juce::Colour (selected ? 0xffa188b9u : 0xff555555u));
    g.drawRect (0, 0, width, height, 1);
}

void ControlMappingManager::paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool)
{
    if (columnId != nameColumn)
        return;

    // The row is copied under the lock and drawn after its release, so a thread that wants the
    // list does not wait for the drawing.
    MappingData data;
    int level = -1;
    {
        const juce::ScopedLock scope (lock);
        auto* mapping = mappings[row];
        if (mapping == nullptr)
            return;
        data = mapping->data;
        // The levels are filled by timerCallback and can be shorter than the list just after a
        // mapping is added. Such a row keeps -1 and is drawn without a bar.
        if (juce::isPositiveAndBelow (row, (int) rowLevels.size()))
            level = rowLevels[(size_t) row];
    }

    if (level >= 0)
    {
        g.setColour (juce::Colour (0xffff69b4u));
        // The bar grows from the bottom edge: in a row 36 high, level 17 starts at y = 18 and is
        // 18 high. The grey foot drawn next covers the lowest two pixels, so levels 0 and 1 look
        // the same.
        g.fillRect (0, height - 1 - level, 2, level + 1);
        g.setColour (juce::Colour (0xff555555u));
        g.fillRect (0, height - 2, 2, 2);
    }

    const auto name = GetCellText (data, nameColumn);
    if (name.isNotEmpty())
    {
        g.setColour (juce::Colours::white);
        g.setFont (13.0f);
        g.drawText (name, 4, 0, width - 2, height, juce::Justification::centredLeft, true);
    }
}

// Follows the mapped controls' values and repaints only rows whose bar changes by a whole pixel. A
// move from 0.50 to 0.51 gives 17 both times and costs no repaint. Rows to repaint are gathered
// under the lock and repainted after it is released.
void ControlMappingManager::timerCallback()
{
    juce::Array<int> changed;
    {
        const juce::ScopedLock scope (lock);
        // Levels are kept by row, so after a sort or a removal they may belong to another mapping
        // until this pass corrects them. New rows start at 0.
        rowLevels.resize ((size_t) mappings.size(), 0);

        for (int row = 0; row < mappings.size(); ++row)
        {
            auto* control = mappings.getUnchecked (row)->GetControl();
            if (control == nullptr)
                continue;

            const double normalized = control->GetNormalizedValue();
            // A value that is not finite counts as 0, because converting it to an int would be
            // undefined.
            const int level = std::isfinite (normalized)
                                  ? (int) (juce::jlimit (0.0, 1.0, normalized) * (double) levelHeight)
                                  : 0;
            if (level != rowLevels[(size_t) row])
            {
                rowLevels[(size_t) row] = level;
                changed.add (row);
            }
        }
    }

    for (auto row : changed)
        RepaintTableRow (row);
}

void ControlMappingManager::RepaintTableRow (int row)
{
    if (table == nullptr)
        return;

    // The row's position is relative to the table itself and is widened to the table's full width,
    // whatever the horizontal scroll position.
    const auto area = table->getRowPosition (row, true);
    table->repaint (area.withX (0).withWidth (table->getWidth()).withHeight (tableRowHeight));
}

//==================================================================================================================
// Cell editors

void ControlMappingManager::FillValueItems (juce::ComboBox& box, int kind)
{
    // Clearing without a notification keeps a refresh from reaching comboBoxChanged as if the user
    // had chosen something.
    box.clear (juce::dontSendNotification);

    if (auto* compact = dynamic_cast<MyComboBox*> (&box))
        compact->SetMinimumColumns (kind == MappingKinds::note ? 11 : (kind == MappingKinds::mmc ? 1 : 7));

    switch (kind)
    {
        case MappingKinds::note:
            // Each id is the value plus one, since 0 means no selection. With middle C as octave
            // 4, note 60 reads C4 and has id 61.
            for (int note = 0; note < 128; ++note)
                box.addItem (juce::MidiMessage::getMidiNoteName (note, true, true, 4), note + 1);
            break;

        case MappingKinds::cc:
            for (int number = 0; number < 128; ++number)
            {
                juce::String text (number);
                if (const auto* name = juce::MidiMessage::getControllerName (number); name != nullptr)
                    text << " (" << name << ")";
                box.addItem (text, number + 1);
            }
            break;

        case MappingKinds::mmc:
            // Commands without a transport name get no entry, but the others keep their own number
            // as id, so play (2) has id 3.
            for (int command = 1; command <= 9; ++command)
                if (const auto name = MappingKinds::TransportCommandName (command); name.isNotEmpty())
                    box.addItem (name, command + 1);
            break;

        case MappingKinds::key:
            // Only letters and digits are offered. Learning accepts other keys too; their mappings
            // work but find no matching entry here.
            for (int code = 'A'; code <= 'Z'; ++code)
                box.addItem (juce::KeyPress (code).getTextDescription(), code + 1);
            for (int code = '0'; code <= '9'; ++code)
                box.addItem (juce::KeyPress (code).getTextDescription(), code + 1);
            break;

        default:
            break;
    }
}

// The table hands over the cell's old component, and this method must either return it or delete
// it; the table owns what is returned. Each case reuses a fitting editor, builds one otherwise,
// and renews its mark and value. A cell that does not apply to the mapping's kind breaks out of
// the switch, which deletes the old editor and leaves the cell empty.
juce::Component* ControlMappingManager::refreshComponentForCell (int row, int columnId, bool,
                                                                 juce::Component* existing)
{
    MappingData data;
    {
        const juce::ScopedLock scope (lock);
        auto* mapping = mappings[row];
        if (mapping == nullptr)
        {
            delete existing;
            return nullptr;
        }
        data = mapping->data;
    }

    const int kind = GetMappingKind (data);
    auto* side = core.GetEditorSide();
    juce::Component* gui = side != nullptr ? &side->GetEditorComponent() : nullptr;

    switch (columnId)
    {
        case typeColumn:
        {
            auto* box = ChildOf<MyComboBox> (existing);
            if (box == nullptr)
            {
                delete existing;
                auto made = std::make_unique<MyComboBox> ("type", gui, 1, 0);
                made->getProperties().set ("transparent", "on");
                made->setSize (40, 16);
                for (int i = 0; i < 5; ++i)
                    made->addItem (kindNames[i], i + 2);
                made->addListener (this);
                // Must equal typeColumn; comboBoxChanged uses it to tell this box from the value
                // box, which stores 3.
                made->getProperties().set (typeProperty, 2);
                box = made.get();
                existing = new CellContainer (std::move (made), true, 20);
            }
            MarkEditor (*box, data);
            const int shown = kind == MappingKinds::unset ? 0 : kind;
            // Set without a notification, because otherwise merely showing a row would count as an
            // edit and add an undo step.
            if (box->getSelectedId() != shown)
                box->setSelectedId (shown, juce::dontSendNotification);
            return existing;
        }

        case valueColumn:
        {
            if (kind == MappingKinds::pressure)
                break;

            auto* box = ChildOf<MyComboBox> (existing);
            if (box == nullptr)
            {
                delete existing;
                auto made = std::make_unique<MyComboBox> ("type", gui, 7, 0);
                made->setSize (40, 16);
                made->addListener (this);
                made->getProperties().set (typeProperty, 3);
                box = made.get();
                existing = new CellContainer (std::move (made), true, 20);
            }
            MarkEditor (*box, data);
            // The entries depend on the kind, which may have changed since the last refresh or
            // belong to another row. Refilling clears the selection, so it is set again
            // afterwards.
            FillValueItems (*box, kind);
            if (const int id = ValueIdOf (data, kind); box->getSelectedId() != id)
                box->setSelectedId (id, juce::dontSendNotification);
            return existing;
        }

        case presetColumn:
        {
            auto* toggle = ChildOf<juce::ToggleButton> (existing);
            if (toggle == nullptr)
            {
                delete existing;
                auto made = std::make_unique<juce::ToggleButton>();
                made->getProperties().set ("style", "custom_checkbox_slider");
                made->setSize (31, 17);
                made->addListener (this);
                toggle = made.get();
                existing = new CellContainer (std::move (made), false, 40);
                existing->setSize (40, 36);
            }
            MarkEditor (*toggle, data);
            // The box is ticked for a preset mapping, the opposite of isGlobal; buttonClicked
            // turns it round again.
            toggle->setToggleState (! data.isGlobal, juce::dontSendNotification);
            return existing;
        }

        case minColumn:
        case maxColumn:
        {
            if (kind != MappingKinds::note && kind != MappingKinds::cc && kind != MappingKinds::pressure
                && kind != MappingKinds::key)
                break;

            auto* container = dynamic_cast<ControlKnobContainer*> (existing);
            if (container == nullptr)
            {
                delete existing;
                container = new ControlKnobContainer (core);
                // The name is more than a label: sliderValueChanged and sliderDragEnded read it to
                // decide whether the minimum or the maximum is edited.
                container->GetKnob().setName (columnId == minColumn ? "min" : "max");
                container->GetKnob().addListener (this);
            }
            auto& knob = container->GetKnob();
            MarkEditor (knob, data, knobNameProperty);
            knob.setValue (columnId == minColumn ? data.controller_min : data.controller_max,
                           juce::dontSendNotification);
            return container;
        }

        case curveColumn:
        {
            // Notes give an input of 0 or 1, which the curve leaves as it is, and keys bypass the
            // curve, so only CC and pressure get this editor.
            if (kind != MappingKinds::cc && kind != MappingKinds::pressure)
                break;

            auto* curve = ChildOf<MyCurveControl> (existing);
            if (curve == nullptr)
            {
                delete existing;
                auto made = std::make_unique<MyCurveControl> (core);
                StyleCurve (*made);
                made->addChangeListener (this);
                curve = made.get();
                existing = new CellContainer (std::move (made), false, 40);
                existing->setSize (40, 36);
            }
            MarkEditor (*curve, data);
            // Maps the curve's range of -1 to 1 onto 0 to 1: a straight curve (0) sits at 0.5, and
            // -0.5 at 0.25.
            curve->SetControlPointValue ((float) ((data.curve + 1.0) * 0.5));
            return existing;
        }

        default:
            break;
    }

    delete existing;
    return nullptr;
}

//==================================================================================================================
// Edits

bool ControlMappingManager::FindEditedMapping (const juce::Component& editor, MappingData& data) const
{
    // An editor that was never marked has no such property and reads as 0, which therefore means
    // no mapping. The search also fails when the mapping was removed while its editor was still
    // showing; the callers then drop the edit.
    const auto identity = (uint32_t) (juce::int64) editor.getProperties()[mappingIdProperty];
    if (identity == 0)
        return false;

    const juce::ScopedLock scope (lock);
    for (auto* mapping : mappings)
    {
        if (mapping->data.mappingId == identity)
        {
            data = mapping->data;
            return true;
        }
    }
    return false;
}

// Every call opens its own transaction, so one edit is one undo step. The undo manager takes
// ownership of the action and runs it at once, although the callers have already applied the edit.
// Without an editor side the edit stands but cannot be undone.
void ControlMappingManager::RecordChange (const juce::String& transactionName, const MappingData& before,
                                          const MappingData& after)
{
    if (auto* gui = core.GetEditorSide())
    {
        gui->GetUndoManager().beginNewTransaction (transactionName);
        gui->GetUndoManager().perform (new ControllerMappingUndo (core, ControllerMappingUndo::change, before, &after));
    }
}

// Replaces the whole data of the mapping with the same identity, so callers pass a full copy with
// their change made in it. If that mapping is gone, the list stays as it is. The control is
// repainted after the lock is released.
void ControlMappingManager::ApplyEdit (const MappingData& data)
{
    {
        const juce::ScopedLock scope (lock);
        for (auto* mapping : mappings)
        {
            if (mapping->data.mappingId == data.mappingId)
            {
                mapping->data = data;
                break;
            }
        }
    }

    if (auto* gui = core.GetEditorSide())
        if (auto* panel = gui->GetModulePanel())
            if (auto* control = panel->FindComponentByName (data.controlName).get())
                control->RepaintThreadSafe ({}, false);
}

// Applies each step of a drag at once but records no undo; sliderDragEnded adds a single step for
// the whole drag. Edits are ignored while learning runs.
void ControlMappingManager::sliderValueChanged (juce::Slider* slider)
{
    MappingData data;
    if (slider == nullptr || IsLearning() || ! FindEditedMapping (*slider, data))
        return;

    const double value = slider->getValue();
    if (! std::isfinite (value))
        return;

    (slider->getName() == "max" ? data.controller_max : data.controller_min) = value;
    ApplyEdit (data);
}

void ControlMappingManager::sliderDragEnded (juce::Slider* slider)
{
    MappingData data;
    auto* knob = dynamic_cast<ControllerMinMaxKnob*> (slider);
    if (knob == nullptr || IsLearning() || ! FindEditedMapping (*knob, data))
        return;

    const bool isMax = knob->getName() == "max";
    // By now the stored value is already the new one, so the old one comes from the knob. A drag
    // from 0.2 to 0.7 finds 0.7 stored, and records 0.2 before and 0.7 after. A drag that ends
    // where it began records nothing.
    auto before = data;
    (isMax ? before.controller_max : before.controller_min) = knob->GetDragStartValue();
    auto after = data;
    (isMax ? after.controller_max : after.controller_min) = knob->getValue();

    if (before != after)
    {
        ApplyEdit (after);
        RecordChange ("Mapped MIDI Control Changed", before, after);
    }
}

void ControlMappingManager::comboBoxChanged (juce::ComboBox* box)
{
    MappingData data;
    if (dynamic_cast<MyComboBox*> (box) == nullptr || ! FindEditedMapping (*box, data))
        return;

    const int cell = box->getProperties()[typeProperty];
    const int kind = GetMappingKind (data);

    if (cell == typeColumn)
    {
        const int chosen = box->getSelectedId();
        // Drops a choice of the present kind, and any id outside the kinds, such as 0 for an empty
        // selection.
        if (chosen == kind || chosen < MappingKinds::note || chosen > MappingKinds::key)
            return;

        const auto after = WithKind (data, chosen);
        ApplyEdit (after);
        RecordChange ("Mapped MIDI Control Type Changed", data, after);
        // The kind decides which other cells have an editor: a CC has a curve, a note has none. A
        // new value changes none of that, and its branch does without this update.
        triggerAsyncUpdate();
    }
    else if (cell == valueColumn)
    {
        const int chosen = box->getSelectedId();
        if (chosen < 1)
            return;

        const auto after = WithInput (data, kind, chosen - 1);
        if (after == data)
            return;

        ApplyEdit (after);
        RecordChange ("Mapped MIDI Control Changed", data, after);

        // As a plug-in, the global mappings are written at once, provided the preference allows
        // that file; standalone, nothing is saved here.
        if (auto* processor = core.GetProcessor(); processor != nullptr && ! processor->IsStandalone())
            SaveControllerSettings (false);
    }
}

void ControlMappingManager::buttonClicked (juce::Button* button)
{
    MappingData data;
    if (button == nullptr || ! FindEditedMapping (*button, data))
        return;

    auto after = data;
    // A ticked box means the mapping belongs to the preset, so the state is inverted.
    after.isGlobal = ! button->getToggleState();
    if (after == data)
        return;

    ApplyEdit (after);
    RecordChange ("Mapped MIDI Control Changed", data, after);
    triggerAsyncUpdate();
}

void ControlMappingManager::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* curve = dynamic_cast<MyCurveControl*> (source);
    MappingData data;
    if (curve == nullptr || ! FindEditedMapping (*curve, data))
        return;

    const double value = curve->GetValue();
    if (! std::isfinite (value))
        return;

    auto after = data;
    after.curve = juce::jlimit (-1.0, 1.0, MyCurveControl::CurveOf (value));
    ApplyEdit (after);

    // While the mouse still drags, the curve is applied but not recorded. Once the drag is over, a
    // single undo step runs from the curve at the press to the present one, since the mapping
    // itself no longer holds the old curve.
    if (! curve->IsDragging())
    {
        auto before = after;
        before.curve = (double) (float) MyCurveControl::CurveOf (curve->GetPressStartValue());
        if (before != after)
            RecordChange ("Mapped MIDI Control Changed", before, after);
    }

    if (auto* processor = core.GetProcessor(); processor != nullptr && ! processor->IsStandalone())
        SaveControllerSettings (false);
}

//==================================================================================================================
// Clicks

void ControlMappingManager::cellClicked (int row, int, const juce::MouseEvent& e)
{
    // Finds the row's control under the lock, then acts after its release: a popup click opens the
    // control's own menu, and any other click makes its widget flash so that it can be spotted on
    // the panel.
    JYComponent* control = nullptr;
    {
        const juce::ScopedLock scope (lock);
        if (auto* mapping = mappings[row])
            control = mapping->GetControl();
    }

    if (control == nullptr)
        return;

    if (IsPopupMenuTrigger (e))
    {
        const auto screen = e.getScreenPosition();
        control->ShowPopupMenu (screen.x, screen.y, false);
        return;
    }

    if (auto* widget = control->GetWidget())
    {
        // JUCE's fadeIn does nothing for a component that is already fully visible, so the widget
        // is made transparent first.
        widget->setAlpha (0.0f);
        juce::Desktop::getInstance().getAnimator().fadeIn (widget, 250);
    }
}
