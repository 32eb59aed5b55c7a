// Host operations of the instance's services around the panel: module undo steps (8, 9), MPE values (10), the
// module's popup menus (229), its messages and questions (11, 232), the about box (6), zooming into a control (12)
// and controls on the toolbar (13).

#include "instance/host/JYHost.h"

#include "instance/host/ModuleControls.h"
#include "instance/host/JYHostThreading.h"
#include "core/ModuleUndo.h"
#include "platform/TimeStampLogger.h"
#include "mapping/MPEManager.h"

using ModuleControls::TextFromModule;

namespace
{
// Runs one module step as an undo transaction of its own, so two calls in a row give two separate
// undo entries. Returns false without performing the step when the instance has no GuiManager; the
// unique_ptr then frees it.
bool PerformModuleUndo (JYCore& core, const char* transactionName, std::unique_ptr<ModuleUndo> step)
{
    auto* gui = core.GetGuiManager();
    if (gui == nullptr)
        return false;

    auto& undoManager = gui->GetUndoManager();
    undoManager.beginNewTransaction (TextFromModule (transactionName));
    // JUCE's UndoManager takes ownership of the raw pointer, also when the action fails, so the
    // step is released here and must not be used or deleted afterwards. perform also runs the
    // action at once, and its success is the result.
    return undoManager.perform (step.release());
}
} // namespace

bool JYHost::AddDataUndo (const char* undoName, const char* transactionName, const void* before, int32_t beforeSize,
                          const void* after, int32_t afterSize)
{
    // The lambda refers to this call's arguments and to the caller's memory blocks, so it must
    // have finished, or be sure never to run, before this method returns.
    return JYHostThreading::RunOnMessageThread (*core, 8, "AddDataUndo", false, [&]
    {
        // Only logs: both sizes go on to ModuleUndo unchanged. A null block is not reported,
        // whatever its size.
        if ((before != nullptr && beforeSize < 0) || (after != nullptr && afterSize < 0))
            TimeStampLogger::Write ("JYHost::AddDataUndo: a negative block size counts as 0 (sizes "
                                    + juce::String (beforeSize) + ", " + juce::String (afterSize) + ")");

        return PerformModuleUndo (*core, transactionName,
                                  std::make_unique<ModuleUndo> (*core, TextFromModule (undoName), before,
                                                                (int) beforeSize, after, (int) afterSize));
    });
}

bool JYHost::AddValueUndo (const char* undoName, const char* transactionName, double before, double after)
{
    return JYHostThreading::RunOnMessageThread (*core, 9, "AddValueUndo", false, [&]
    {
        return PerformModuleUndo (*core, transactionName,
                                  std::make_unique<ModuleUndo> (*core, TextFromModule (undoName), before, after));
    });
}

// Has no thread check, unlike its neighbours: the value is applied on whichever thread calls, and
// ignored while there is no MPE manager.
void JYHost::ApplyMpeValue (int32_t dimension, int32_t channel, double value, double secondValue, int32_t flag)
{
    if (auto* mpe = core->GetMPEManager())
        mpe->ApplyExpression (dimension, channel, value, secondValue, flag != 0);
}

int32_t JYHost::ShowPopupMenu (const char** items, int32_t count, int32_t tickedIndex, int32_t id)
{
    // The result goes straight back to the caller, which a deferred call could not do, so a call
    // that cannot act now is refused with -1. A missing panel gives the same -1.
    if (! JYHostThreading::CanActNow (*core))
    {
        JYHostThreading::NoteOffThreadCall (*core, 229, "ShowPopupMenu", "refused (-1)");
        return -1;
    }

    auto* panel = ModuleControls::PanelOf (*this);
    if (panel == nullptr)
        return -1;

    juce::StringArray texts;
    // Entries keep their positions, so tickedIndex still counts in the module's own array. A null
    // array or a count of 0 or less gives an empty list.
    for (int32_t i = 0; items != nullptr && i < count; ++i)
        texts.add (TextFromModule (items[i]));

    // An id that names no control passes null here and does not stop the menu.
    return panel->ParsePopupMenuItems (texts, tickedIndex, ModuleControls::Find (*this, id));
}

//==================================================================================================================
// Panel services of the user interface: the about box (6), the module's messages and questions (11, 232), zooming
// into a control (12) and controls on the toolbar (13).

void JYHost::ShowAboutBox()
{
    // The replay calls this same method again on the message thread, where the check returns false
    // and the body below runs.
    if (JYHostThreading::DeferredOffMessageThread (*this, 6, "ShowAboutBox", 0,
                                                   [] (JYHost& h, const TSHostCall&, const char*) { h.ShowAboutBox(); }))
        return;

    if (auto* gui = core->GetGuiManager())
        gui->ShowAboutBox();
}

void JYHost::PostModuleMessage (int32_t kind, const char* title, const char* message)
{
    if (! JYHostThreading::CanActNow (*core))
    {
        JYHostThreading::NoteOffThreadCall (*core, 11, "PostModuleMessage", "refused");
        return;
    }

    auto* gui = core->GetGuiManager();
    // While dialogs are blocked the message is dropped, not kept for later.
    if (gui == nullptr || gui->moduleDialogsBlocked)
        return;

    gui->ShowMsgDialog ("ModuleMessage", TextFromModule (title), TextFromModule (message), kind, false, {});
}

void JYHost::AskModuleQuestion (const char* tag, const char* title, const char* message)
{
    if (! JYHostThreading::CanActNow (*core))
    {
        JYHostThreading::NoteOffThreadCall (*core, 232, "AskModuleQuestion", "refused");
        return;
    }

    auto* gui = core->GetGuiManager();
    if (gui == nullptr || gui->moduleDialogsBlocked)
        return;

    // Uses the same dialog call as PostModuleMessage, but with a fixed kind of 1, true for the
    // flag and the module's tag. Nothing is returned, so the caller cannot read an answer from
    // this call.
    gui->ShowMsgDialog ("ModuleQuestion", TextFromModule (title), TextFromModule (message), 1, true,
                        TextFromModule (tag));
}

void JYHost::ZoomToControl (int32_t id, double scale)
{
    if (JYHostThreading::DeferredOffMessageThread (*this, 12, "ZoomToControl", id,
                                                   [] (JYHost& h, const TSHostCall& c, const char*)
                                                   { h.ZoomToControl (c.GetTargetId(), c.doubles[0]); },
                                                   {}, { scale }))
        return;

    auto* gui = core->GetGuiManager();
    auto* panel = ModuleControls::PanelOf (*this);
    if (gui == nullptr || panel == nullptr)
        return;

    // Comes before both branches, so the browser closes also when zooming out and when the id
    // names no control.
    gui->ClosePresetBrowser();

    // A scale of 0 or below (or no number) would divide by zero: it zooms out like id 0.
    if (id == 0 || ! (scale > 0.0) || scale == 1.0)
    {
        gui->UseViewport (false);
        panel->setTransform ({});
        return;
    }

    // An id that names no control (or a control without a component) changes nothing.
    auto* control = ModuleControls::Find (*this, id);
    auto* widget = control != nullptr ? control->GetWidget() : nullptr;
    if (widget == nullptr)
        return;

    // The margins centre the control in the part of the panel visible at this scale, in unscaled
    // units. With a panel 800 wide, scale 2 and a control 100 wide at x 300, 400 units are
    // visible, the margin is 150 and the view scrolls to (300 - 150) * 2 = 300. A control wider
    // than the visible part gets a negative margin and stays centred.
    const auto bounds = widget->getBounds();
    const int horizontalMargin = (int) ((panel->getWidth() / scale - bounds.getWidth()) / 2.0);
    const int verticalMargin = (int) ((panel->getHeight() / scale - bounds.getHeight()) / 2.0);
    // Must be read before SetTransformScale below, which replaces the scale it is compared with.
    const bool sameZoom = panel->GetTransformScale() == scale;

    gui->UseViewport (true);
    panel->SetTransformScale (scale);
    // Scroll positions are in scaled pixels, hence the multiplication. Near the left or top edge
    // they can be negative and are passed on as they are.
    gui->ScrollViewTo ((int) ((bounds.getX() - horizontalMargin) * scale),
                       (int) ((bounds.getY() - verticalMargin) * scale), sameZoom);
}

void JYHost::AddControlToToolbar (int32_t id)
{
    if (JYHostThreading::DeferredOffMessageThread (*this, 13, "AddControlToToolbar", id,
                                                   [] (JYHost& h, const TSHostCall& c, const char*)
                                                   { h.AddControlToToolbar (c.GetTargetId()); }))
        return;

    auto* gui = core->GetGuiManager();
    auto* control = ModuleControls::Find (*this, id);
    // The toolbar takes the widget, not the control, so a control without one is skipped. Repeated
    // calls for one id are not filtered here.
    if (gui == nullptr || control == nullptr || control->GetWidget() == nullptr)
        return;

    gui->GetToolbar().AddGenericItem (control->GetWidget());
}
