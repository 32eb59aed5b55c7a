/*
 * Shows the MPE assignments as a table and turns edits in its cells into changes of MPEManager's
 * records. Rows are read from the manager as copies, and refreshComponentForCell builds or reuses
 * a cell's editor and tags it with the control's name. The edit callbacks use that tag in
 * FindEdited to fetch the current assignment, change a field and hand the record back through
 * AddOrChangeAssignment. Knob and curve drags are applied live and recorded as one step at the
 * end. A timer polls the modulation and repaints rows whose activity bar has changed.
 */
#include "mapping/MPETableModel.h"

#include <cmath>

#include "controls/JYComponent.h"
#include "controls/JYContainer.h"
#include "core/JYCore.h"
#include "core/ModuleControlOwner.h"
#include "core/SharedStringConstants.h"
#include "controls/PanelEditorSide.h"
#include "graphics/UiHelpers.h"
#include "mapping/CellContainer.h"
#include "mapping/CellMenus.h"
#include "mapping/ControllerMinMaxKnob.h"
#include "mapping/MPEManager.h"
#include "mapping/MyComboBox.h"
#include "mapping/MyCurveControl.h"

namespace
{
// These ids are also the sort keys in MPEManager::SortAssignments and the order in which
// MPETableListBox adds its columns, so the three must stay in step.
enum Column
{
    nameColumn = 1,
    paramColumn = 2,
    absoluteColumn = 3,
    bipolarColumn = 4,
    rangeColumn = 5,
    curveColumn = 6
};

enum RowMenuId
{
    removeId = 1,
    removeAllId = 3
};

const juce::Identifier nameProperty { "name" };
const juce::Identifier typeProperty { "type" };

constexpr int tableRowHeight = 36;

/** The look of the tables' curve knob. */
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

template <typename Type>
Type* ChildOf (juce::Component* existing)
{
    // Null comes back for an empty cell, another kind of container or a child of another type, and
    // the callers then build a new editor. The cast accepts a null pointer.
    if (auto* container = dynamic_cast<CellContainer*> (existing))
        return container->GetChildAs<Type>();
    return nullptr;
}

void SetEditorName (juce::Component& editor, const juce::String& controlName)
{
    // The table can reuse an editor for a different row, so the name is written again at each
    // refresh; FindEdited finds the control through it.
    editor.getProperties().set (nameProperty, controlName);
}
} // namespace

//==================================================================================================================

MPETableListBox::MPETableListBox (JYCore& instanceCore, const juce::String& name)
    : juce::TableListBox (name), core (instanceCore)
{
    const int widths[] = { 105, 75, 35, 50, 71, 40 };
    for (int i = 0; i < 6; ++i)
        getHeader().addColumn (SharedStringConstants::MpeTableColumns[(size_t) i], i + 1, widths[i], 30, -1,
                               juce::TableHeaderComponent::defaultFlags);

    setColour (juce::ListBox::backgroundColourId, juce::Colour (0xff24192fu));
    setRowHeight (tableRowHeight);
    getViewport()->setScrollBarsShown (true, true, true, true);
    getHeader().setPopupMenuActive (true);
    setAutoSizeMenuOptionShown (false);
}

//==================================================================================================================

MPETableModel::MPETableModel (JYCore& instanceCore, juce::TableListBox& tableToUse)
    : core (instanceCore), table (tableToUse)
{
    // At 20 ms the activity bars are checked about 50 times a second.
    startTimer (20);
}

MPETableModel::~MPETableModel()
{
    stopTimer();
}

MPEManager* MPETableModel::Manager() const
{
    return core.GetMPEManager();
}

int MPETableModel::getNumRows()
{
    auto* mpe = Manager();
    return mpe != nullptr ? mpe->GetNumAssignments() : 0;
}

void MPETableModel::paintRowBackground (juce::Graphics& g, int, int width, int height, bool selected)
{
    g.fillAll (juce::Colour (0xff5a5a5au));
    g.setColour (juce::Colour (selected ? 0xffa188b9u : 0xff555555u));
    g.drawRect (0, 0, width, height, 1);
}

void MPETableModel::paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool)
{
    MPEAssignment assignment;
    auto* mpe = Manager();
    if (columnId != nameColumn || mpe == nullptr || ! mpe->GetAssignmentAt (row, assignment))
        return;

    // The timer resizes activity, so it can lag behind the list until the next tick; a row it does
    // not cover yet is drawn without a bar.
    if (juce::isPositiveAndBelow (row, (int) activity.size()))
    {
        const int v = activity[(size_t) row];
        g.setColour (juce::Colour (0xff7fffd4u));
        if (assignment.polarity == 0)
        {
            // The bar grows up from the bottom edge: with a height of 36 and v = 10 it starts at
            // 25 and is 11 high.
            g.fillRect (0, height - 1 - v, 2, v + 1);
        }
        else
        {
            // Positive and negative values grow away from the middle. At height 36 the middle is
            // 17, so v = 17 reaches the top edge and v = -17 fills 17 to 33.
            const int middle = (height - 1) / 2;
            if (v >= 0)
                g.fillRect (0, middle - v, 2, v);
            else
                g.fillRect (0, middle, 2, -v);
        }

        g.setColour (juce::Colour (0xff808080u));
        g.fillRect (0, height - 2, 2, 2);
    }

    const auto name = assignment.control != nullptr ? assignment.control->GetDisplayName() : juce::String();
    if (name.isNotEmpty())
    {
        g.setColour (juce::Colours::white);
        g.setFont (13.0f);
        g.drawText (name, 4, 0, width - 4, height, juce::Justification::centredLeft, true);
    }
}

//==================================================================================================================
// Cell editors

juce::Component* MPETableModel::refreshComponentForCell (int row, int columnId, bool, juce::Component* existing)
{
    MPEAssignment assignment;
    auto* mpe = Manager();
    // Name cells are painted, not edited, and a row with relativeMode 1 has no polarity toggle.
    const bool wanted = mpe != nullptr && mpe->GetAssignmentAt (row, assignment) && columnId >= paramColumn
                        && columnId <= curveColumn
                        && ! (columnId == bipolarColumn && assignment.relativeMode == 1);
    if (! wanted)
    {
        // The table hands over ownership of the old component, so it must be either returned or
        // deleted here; deleting null does nothing.
        delete existing;
        return nullptr;
    }

    auto* side = core.GetEditorSide();
    juce::Component* gui = side != nullptr ? &side->GetEditorComponent() : nullptr;

    switch (columnId)
    {
        case paramColumn:
        {
            auto* box = ChildOf<MyComboBox> (existing);
            if (box == nullptr)
            {
                delete existing;
                auto made = std::make_unique<MyComboBox> ("param", gui, 1, 0);
                made->setSize (40, 16);
                // Item ids are the dimension plus 1, because 0 means no selection in a ComboBox.
                for (int dimension = 0; dimension < 3; ++dimension)
                    made->addItem (MPEManager::GetDimensionName (dimension, true), dimension + 1);
                made->addListener (this);
                box = made.get();
                existing = new CellContainer (std::move (made), true, 20);
            }
            SetEditorName (*box, assignment.controlName);
            if (box->getSelectedId() != assignment.paramType + 1)
                box->setSelectedId (assignment.paramType + 1, juce::dontSendNotification);
            return existing;
        }

        case absoluteColumn:
        case bipolarColumn:
        {
            auto* toggle = ChildOf<juce::ToggleButton> (existing);
            if (toggle == nullptr)
            {
                delete existing;
                auto made = std::make_unique<juce::ToggleButton>();
                made->setSize (20, 16);
                // buttonClicked serves both toggle columns and reads this property to tell which
                // field to change.
                made->getProperties().set (typeProperty, columnId == absoluteColumn ? "mode" : "polarity");
                made->addListener (this);
                toggle = made.get();
                existing = new CellContainer (std::move (made), false, 40);
                existing->setSize (40, 36);
            }
            SetEditorName (*toggle, assignment.controlName);
            const bool on = columnId == absoluteColumn ? assignment.relativeMode == 1 : assignment.polarity == 1;
            toggle->setToggleState (on, juce::dontSendNotification);
            return existing;
        }

        case rangeColumn:
        {
            // With relativeMode 1 two knobs edit min and max, otherwise a single one edits amount.
            // Switching the mode changes the count and so forces a rebuild.
            const int knobCount = assignment.relativeMode == 1 ? 2 : 1;
            auto* container = dynamic_cast<MPEKnobContainer*> (existing);
            if (container == nullptr || container->GetNumKnobs() != knobCount)
            {
                delete existing;
                container = new MPEKnobContainer (core, knobCount);
                for (int i = 0; i < knobCount; ++i)
                    container->GetKnob (i).addListener (this);
            }

            for (int i = 0; i < knobCount; ++i)
            {
                auto& knob = container->GetKnob (i);
                // The name has to be set before the value: setValue calls sliderValueChanged at
                // once, which uses the name to find the assignment and from it the ignore key.
                SetEditorName (knob, assignment.controlName);
                const double value = knobCount == 2 ? (i == 0 ? assignment.min : assignment.max) : assignment.amount;

                // The knob's own change is no edit: it is marked to be ignored (only when there is a change to
                // report, so that the mark never swallows the player's next change).
                if (knob.getValue() != value)
                {
                    // sliderValueChanged builds the same key and clears the mark. The control id
                    // keeps knobs of the same name in different rows apart.
                    ignoreFlags[knob.getName() + juce::String (assignment.controlID)] = true;
                    knob.setValue (value, juce::sendNotificationSync);
                }
            }
            return container;
        }

        case curveColumn:
        {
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
            SetEditorName (*curve, assignment.controlName);
            // The curve setting runs from -1 to 1 and the control point from 0 to 1: a curve of 0
            // lands at 0.5, and 0.5 at 0.75.
            curve->SetControlPointValue ((float) ((assignment.curve + 1.0) * 0.5));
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

bool MPETableModel::FindEdited (const juce::Component& editor, JYComponent*& control, MPEAssignment& assignment) const
{
    // The control is looked up by name at each edit, as the assignment may have gone since the
    // editor was filled. On false there is nothing to edit and the out parameters must not be
    // used; on true the caller has a copy, and the record itself changes through the manager.
    auto* gui = core.GetEditorSide();
    auto* panel = gui != nullptr ? gui->GetModulePanel() : nullptr;
    if (panel == nullptr)
        return false;

    control = panel->FindComponentByName (editor.getProperties()[nameProperty].toString()).get();
    if (control == nullptr || control->GetMpeAssignment() == nullptr)
        return false;

    assignment = *control->GetMpeAssignment();
    return true;
}

void MPETableModel::comboBoxChanged (juce::ComboBox* box)
{
    JYComponent* control = nullptr;
    MPEAssignment assignment;
    if (box == nullptr || ! FindEdited (*box, control, assignment))
        return;

    // Choosing the current entry again is no edit, and an id below 1 means that nothing is
    // selected.
    if (box->getSelectedId() == assignment.paramType + 1 || box->getSelectedId() < 1)
        return;

    assignment.paramType = box->getSelectedId() - 1;
    Manager()->AddOrChangeAssignment (*control, assignment, true);
}

void MPETableModel::buttonClicked (juce::Button* button)
{
    JYComponent* control = nullptr;
    MPEAssignment assignment;
    if (button == nullptr || ! FindEdited (*button, control, assignment))
        return;

    const int on = button->getToggleState() ? 1 : 0;
    if (button->getProperties()[typeProperty].toString() == "mode")
        assignment.relativeMode = on;
    else
        assignment.polarity = on;

    Manager()->AddOrChangeAssignment (*control, assignment, true);
}

namespace
{
/** The field a knob of the range cell edits. */
double* FieldOf (const juce::Slider& knob, MPEAssignment& assignment)
{
    // The knob's name selects the field. The pointer leads into the caller's record, so it must
    // not outlive that; other names give null, which the callers treat as no edit.
    if (knob.getName() == "Min")
        return &assignment.min;
    if (knob.getName() == "Max")
        return &assignment.max;
    if (knob.getName() == "Amount")
        return &assignment.amount;
    return nullptr;
}
} // namespace

void MPETableModel::sliderDragStarted (juce::Slider* slider)
{
    JYComponent* control = nullptr;
    MPEAssignment assignment;
    if (slider != nullptr && FindEdited (*slider, control, assignment))
        dragSnapshot = assignment;
}

void MPETableModel::sliderValueChanged (juce::Slider* slider)
{
    if (slider == nullptr)
        return;

    JYComponent* control = nullptr;
    MPEAssignment assignment;
    if (! FindEdited (*slider, control, assignment))
        return;

    const auto key = slider->getName() + juce::String (assignment.controlID);
    // The mark is used up by this one notice, so the next change of the knob counts as the
    // player's.
    if (auto flag = ignoreFlags.find (key); flag != ignoreFlags.end() && flag->second)
    {
        flag->second = false;
        return;
    }

    auto* field = FieldOf (*slider, assignment);
    if (field == nullptr || ! std::isfinite (slider->getValue()))
        return;

    *field = slider->getValue();
    // Live changes pass false, so a drag does not leave a step for each movement; sliderDragEnded
    // records the whole.
    Manager()->AddOrChangeAssignment (*control, assignment, false);
}

void MPETableModel::sliderDragEnded (juce::Slider* slider)
{
    JYComponent* control = nullptr;
    MPEAssignment assignment;
    if (slider == nullptr || ! FindEdited (*slider, control, assignment))
        return;

    auto* field = FieldOf (*slider, assignment);
    if (field == nullptr || ! std::isfinite (slider->getValue()))
        return;

    *field = slider->getValue();
    // A drag that ends where it began leaves no step.
    if (assignment.SameSettings (dragSnapshot))
        return;

    // One step from the state at the start of the drag to the final one.
    Manager()->AddOrChangeAssignment (*control, dragSnapshot, false);
    // The live changes have already moved the record, so the call above puts it back first. For a
    // drag from 0.2 to 0.8 the recorded step then starts at 0.2, not at the last live value.
    Manager()->AddOrChangeAssignment (*control, assignment, true);
}

void MPETableModel::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* curve = dynamic_cast<MyCurveControl*> (source);
    JYComponent* control = nullptr;
    MPEAssignment assignment;
    if (curve == nullptr || ! FindEdited (*curve, control, assignment))
        return;

    const double value = curve->GetValue();
    if (! std::isfinite (value))
        return;

    const auto setting = (float) juce::jlimit (-1.0, 1.0, MyCurveControl::CurveOf (value));
    if (curve->IsDragging())
    {
        assignment.curve = setting;
        Manager()->AddOrChangeAssignment (*control, assignment, false);
        return;
    }

    // The record returns to the curve at the press and then moves to the final one, so the
    // recorded step spans the whole gesture, as it does for the knobs.
    assignment.curve = (float) juce::jlimit (-1.0, 1.0, MyCurveControl::CurveOf (curve->GetPressStartValue()));
    Manager()->AddOrChangeAssignment (*control, assignment, false);
    assignment.curve = setting;
    Manager()->AddOrChangeAssignment (*control, assignment, true);
}

//==================================================================================================================
// Clicks, sorting, activity

void MPETableModel::cellClicked (int row, int, const juce::MouseEvent& e)
{
    MPEAssignment assignment;
    auto* mpe = Manager();
    if (mpe == nullptr || ! mpe->GetAssignmentAt (row, assignment))
        return;

    if (IsPopupMenuTrigger (e))
    {
        ShowRowMenu (e.getScreenPosition(), assignment);
        return;
    }

    if (auto* widget = assignment.control != nullptr ? assignment.control->GetWidget() : nullptr)
    {
        // The widget blinks to show where it is on the panel: invisible at once, then faded in
        // over 250 ms.
        widget->setAlpha (0.0f);
        juce::Desktop::getInstance().getAnimator().fadeIn (widget, 250);
    }
}

void MPETableModel::ShowRowMenu (juce::Point<int> screenPoint, const MPEAssignment& assignment)
{
    juce::PopupMenu menu;
    menu.addItem (removeId, "Remove");
    menu.addSeparator();
    menu.addItem (removeAllId, "Remove All");

    const int chosen = ShowCellMenu (&core, menu, screenPoint);
    auto* mpe = Manager();
    if (mpe == nullptr)
        return;

    if (chosen == removeId)
    {
        // The control is looked up again: the menu's modal loop may have outlived it.
        auto* gui = core.GetEditorSide();
        auto* panel = gui != nullptr ? gui->GetModulePanel() : nullptr;
        // The name comes from the caller's copy of the assignment, so it is still good after the
        // menu; if the control has gone, nothing is removed.
        if (auto* control = panel != nullptr ? panel->FindComponentByName (assignment.controlName).get() : nullptr)
            mpe->RemoveAssignment (*control, true);
    }
    else if (chosen == removeAllId)
    {
        mpe->ClearAll (true);
    }
}

void MPETableModel::sortOrderChanged (int columnId, bool forwards)
{
    // The manager's own list is reordered, not just the view, so WriteState stores the entries in
    // the sorted order too.
    if (auto* mpe = Manager())
        mpe->SortAssignments (columnId, forwards);
}

int MPETableModel::BarLength (double modulation, int polarity) noexcept
{
    // Casting NaN or infinity to int would be undefined, so such a modulation counts as 0.
    const double x = std::isfinite (modulation) ? juce::jlimit (-1.0, 1.0, modulation) : 0.0;
    // The scales fit a row of 36 pixels: nearly the full height, or 17 on either side of the
    // middle. A modulation of 0.5 gives 17 for polarity 0 and 8 otherwise, since the cast
    // truncates 17.5 and 8.5.
    return (int) ((polarity != 0 ? 17.0 : 35.0) * x);
}

void MPETableModel::timerCallback()
{
    auto* mpe = Manager();
    const int rows = mpe != nullptr ? mpe->GetNumAssignments() : 0;
    // Added rows start at 0. The lengths belong to row numbers, not to controls, so after a sort
    // the next tick corrects them.
    activity.resize ((size_t) rows, 0);

    for (int row = 0; row < rows; ++row)
    {
        MPEAssignment assignment;
        if (! mpe->GetAssignmentAt (row, assignment))
            continue;

        auto* owner = assignment.control != nullptr ? assignment.control->GetOwner() : nullptr;
        const double modulation = owner != nullptr ? owner->GetMpeModulation() : 0.0;
        const int v = BarLength (modulation, assignment.polarity);
        // Comparing pixel lengths, not the modulation itself, avoids repaints for changes too
        // small to see.
        if (v != activity[(size_t) row])
        {
            activity[(size_t) row] = v;
            RepaintRow (row);
        }
    }
}

void MPETableModel::RepaintRow (int row)
{
    // The position is relative to the table, and the area is widened to the table's full width so
    // that horizontal scrolling does not matter.
    const auto area = table.getRowPosition (row, true);
    table.repaint (area.withX (0).withWidth (table.getWidth()));
}
