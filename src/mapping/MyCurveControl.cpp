#include "mapping/MyCurveControl.h"

#include <cmath>

#include "controls/JYToolTipManager.h"
#include "core/JYCore.h"
#include "controls/PanelEditorSide.h"
#include "graphics/UiHelpers.h"
#include "mapping/CellMenus.h"

namespace
{
enum MenuId
{
    editValueId = 1,
    returnToDefaultId = 2
};
} // namespace

MyCurveControl::MyCurveControl (JYCore& instanceCore) : JYCurveControl (instanceCore)
{
    // One control point, moved by a plain drag anywhere.
    SetModeB (1);
    SetCurveInteractive (true);
}

juce::String MyCurveControl::GetValueText()
{
    const double c = CurveOf (GetValue());
    if (c == 0.0)
        return "Linear";
    if (c < 0.0)
        return juce::String::formatted ("+%0.1f%% (Exp)", -c * 100.0);
    return juce::String::formatted ("-%0.1f%% (Log)", c * 100.0);
}

void MyCurveControl::NotifyModuleValue (double x, const juce::String& text)
{
    double v = 0.5;
    if (text.containsIgnoreCase ("lin") || x == 0.0)
        v = 0.5;
    else if (! std::isfinite (x))
        return;
    else if (text.containsIgnoreCase ("exp"))
        v = 0.5 - std::abs (x) / 200.0;
    else if (text.containsIgnoreCase ("log"))
        v = 0.5 + std::abs (x) / 200.0;
    else
        v = 0.5 - x / 200.0;

    SetValueAndNotify (juce::jlimit (0.0, 1.0, v));
}

void MyCurveControl::SetValueAndNotify (double value)
{
    // A value set without a press (typed, or the default restored) is a change from the value before it.
    pressStartValue = GetValue();
    SetControlPointValue ((float) value);
    SetValue (value, true, true, true);

    // At once: a table refresh that comes first would put the cell's old value back before the listeners read it.
    sendSynchronousChangeMessage();
}

juce::PopupMenu MyCurveControl::BuildMenu()
{
    juce::PopupMenu menu;
    menu.addItem (editValueId, "Edit Value");
    menu.addItem (returnToDefaultId, "Return To Default Value", GetValue() != 0.5);
    return menu;
}

void MyCurveControl::mouseDown (const juce::MouseEvent& e)
{
    pressStartValue = GetValue();
    JYCurveControl::mouseDown (e);
}

void MyCurveControl::mouseUp (const juce::MouseEvent& e)
{
    // The base ends the press: idle state, a change message when a drag moved the point, the forwarding.
    JYCurveControl::mouseUp (e);

    if (! IsPopupMenuTrigger (e))
        return;

    const juce::Component::SafePointer<MyCurveControl> self (this);
    const int chosen = ShowCellMenu (GetCore(), BuildMenu(), e.getScreenPosition());
    if (self == nullptr)
        return;

    if (chosen == editValueId)
    {
        if (auto* gui = GetEditorSide())
            gui->EditControlValue (this);
    }
    else if (chosen == returnToDefaultId)
    {
        SetValueAndNotify (0.5);
    }
}
