/*
 * Keeps the open dialogs in two newest-first stacks and derives the layering of the host from
 * them. AddDialog and RemoveDialog change a stack first and then let UpdateBackground place the
 * grey layer, hide or show the modeless dialogs and enable the newest modal one. With dimming off
 * only the stacks and the broadcasts change. The background is made for the first modal dialog and
 * afterwards only detached and attached again.
 */
#include "dialogs/SafeDialogManager.h"

#include "core/SharedStringConstants.h"
#include "dialogs/SafeDialog.h"

namespace Ids = SharedStringConstants::NotificationIds;

//==================================================================================================================
// SafeBackground

SafeBackground::SafeBackground()
{
    setName ("SafeBackground");
    // A click on the grey keeps the keyboard focus inside the dialog above it.
    setMouseClickGrabsKeyboardFocus (false);
    setWantsKeyboardFocus (false);
}

void SafeBackground::SetOpacity (float newOpacity)
{
    opacity = newOpacity;
    repaint();
}

void SafeBackground::paint (juce::Graphics& g)
{
    // withAlpha replaces the ff alpha of dimColour, so at an opacity of 0.6 the host still shows
    // through at 40 %.
    g.fillAll (juce::Colour (dimColour).withAlpha (opacity));
}

//==================================================================================================================
// SafeDialogManager

SafeDialogManager::SafeDialogManager (JYCore* c, bool dimming, float dimOpacity)
    : core (c), dimmingOn (dimming), opacity (dimOpacity)
{
}

SafeDialogManager::~SafeDialogManager()
{
    if (background != nullptr)
        if (auto* parent = background->getParentComponent())
            parent->removeChildComponent (background.get());
}

void SafeDialogManager::AddDialog (SafeDialog* dialog)
{
    if (dialog == nullptr)
        return;

    auto& stack = dialog->IsModal() ? modalDialogs : modelessDialogs;
    // Read before the removal below, after which every dialog would look new.
    const bool isNew = ! stack.contains (dialog);
    stack.removeFirstMatchingValue (dialog);
    stack.insert (0, dialog);

    if (dimmingOn)
    {
        if (! isNew && dialog->IsModal())
        {
            sendActionMessage (Ids::ShowingModalDialog);
            return;
        }

        UpdateBackground (dialog->getParentComponent());
    }

    if (dialog->IsModal())
        sendActionMessage (Ids::ShowingModalDialog);
}

void SafeDialogManager::RemoveDialog (SafeDialog* dialog)
{
    if (dialog == nullptr)
        return;

    auto& stack = dialog->IsModal() ? modalDialogs : modelessDialogs;
    if (! stack.contains (dialog))
        return;

    // Must come before UpdateBackground, which decides from the remaining entries whether the grey
    // stays.
    stack.removeFirstMatchingValue (dialog);

    // The host is found through the dialog's parent, so the layering is only refreshed for a
    // dialog that is still attached.
    if (dimmingOn)
        if (auto* parent = dialog->getParentComponent())
            UpdateBackground (parent);

    if (dialog->IsModal())
        sendActionMessage (Ids::ClosingModalDialog);
}

void SafeDialogManager::CloseAll()
{
    // Oldest first; each close unregisters its dialog (and says so once).
    const auto modal = modalDialogs;
    // Walks a copy because each close edits modalDialogs. The contains test skips a dialog that an
    // earlier close has already taken out.
    for (int i = modal.size(); --i >= 0;)
        if (modalDialogs.contains (modal.getUnchecked (i)))
            modal.getUnchecked (i)->CloseDialog();

    modalDialogs.clear();
}

void SafeDialogManager::SetOpacity (float newOpacity)
{
    // Kept here as well, so that a background created later starts with this value.
    opacity = newOpacity;
    if (background != nullptr)
        background->SetOpacity (newOpacity);
}

void SafeDialogManager::SetBackgroundSize (int width, int height)
{
    if (background != nullptr)
        background->setSize (width, height);
}

void SafeDialogManager::UpdateBackground (juce::Component* component)
{
    auto* host = SafeDialog::FindHost (component);
    if (host == nullptr)
        return;

    if (! modalDialogs.isEmpty())
    {
        if (background == nullptr)
        {
            background = std::make_unique<SafeBackground>();
            background->SetOpacity (opacity);
            // Above every other child of the host, value bubbles included.
            background->setAlwaysOnTop (true);
        }

        // Raised without being taken out, so that a dialog inside it keeps the keyboard focus.
        if (background->getParentComponent() != host)
        {
            // Reached when the background is detached or still sits in another host.
            if (auto* parent = background->getParentComponent())
                parent->removeChildComponent (background.get());
            host->addChildComponent (background.get());
        }
        background->toFront (false);
        background->setVisible (true);
        // Only the size is set. The position stays at 0, 0, which is why coordinates inside the
        // background equal the host's.
        background->setSize (host->getWidth(), host->getHeight());
    }
    else if (background != nullptr)
    {
        if (auto* parent = background->getParentComponent())
            parent->removeChildComponent (background.get());
    }

    // Modeless dialogs show only while no modal one is open, newest on top.
    for (int i = modelessDialogs.size(); --i >= 0;)
    {
        // Runs from the oldest to index 0, so the newest is raised last: a stack of C, B, A is
        // raised as A, B, C and C ends on top.
        auto* dialog = modelessDialogs.getUnchecked (i);
        if (dialog->getParentComponent() != nullptr)
        {
            dialog->setVisible (modalDialogs.isEmpty());
            if (modalDialogs.isEmpty())
                dialog->toFront (false);
        }
    }

    // Modal dialogs live in the background; only the newest takes input.
    for (int i = modalDialogs.size(); --i >= 0;)
    {
        auto* dialog = modalDialogs.getUnchecked (i);
        if (dialog->getParentComponent() == nullptr)
            continue;

        // Index 0 is the newest. An older dialog is enabled again once those before it are
        // removed.
        dialog->setEnabled (i == 0);
        if (background != nullptr && dialog->getParentComponent() != background.get())
        {
            // The bounds need no conversion for the move, because host and background share their
            // origin.
            dialog->getParentComponent()->removeChildComponent (dialog);
            background->addChildComponent (dialog);
        }
        dialog->toFront (false);
    }
}
