// The computer-keyboard tab's place in the editor: shown and hidden by the command and the toolbar, its floating
// window a modeless, resizable dialog frame over this manager.

#include "core/JYCore.h"
#include "core/ProcessorSide.h"
#include "editor/GuiManager.h"
#include "dialogs/SafeDialog.h"
#include "dialogs/SafeDialogManager.h"
#include "graphics/UiHelpers.h"
#include "keyboards/MTK.h"
#include "keyboards/MTKEditorSide.h"
#include "presets/PresetManager.h"

// Creates the keyboard object on first use, shows or hides it, and connects it to the processor's
// MIDI input while it is shown. QwertySide is the adapter through which that object reaches the
// manager: it names the manager as hub and supplies SafeDialog frames as floating windows, which
// come back as plain components and are cast again. The area it reports for a window can be given
// to ShowFloatingWindow later, so the two must agree on margins and borders.
struct GuiManager::QwertySide final : MTKEditorSide
{
    explicit QwertySide (GuiManager& owner) : gui (owner) {}

    juce::Component& GetHub() override { return gui; }
    juce::ActionBroadcaster& GetHubActions() override { return gui; }
    juce::ActionBroadcaster* GetPresetActions() override { return gui.presetManager.get(); }

    bool IsModalDialogOpen() const override
    {
        return gui.dialogManager != nullptr && ! gui.dialogManager->GetModalDialogs().isEmpty();
    }

    std::unique_ptr<juce::Component> MakeFloatingWindow (SafeDialogListener& owner) override
    {
        auto frame = std::make_unique<SafeDialog> (&gui.core, false, true, true);
        frame->SetListener (&owner);
        return frame;
    }

    void ShowFloatingWindow (juce::Component& window, juce::Component& content, juce::Rectangle<int> area,
                             const juce::String& title, const juce::String& dialogId) override
    {
        if (auto* frame = dynamic_cast<SafeDialog*> (&window))
        {
            // An empty area stands for no known place, and the frame is centred over the manager.
            if (area.isEmpty())
                frame->ShowCentred (&gui, &content, title, dialogId);
            else
                frame->ShowDialog (&gui, &content, title, area, dialogId);
        }
    }

    void CloseFloatingWindow (juce::Component& window) override
    {
        if (auto* frame = dynamic_cast<SafeDialog*> (&window))
            frame->CloseDialog();
    }

    bool IsFloatingWindowOpen (const juce::Component& window) const override
    {
        auto* frame = dynamic_cast<const SafeDialog*> (&window);
        return frame != nullptr && frame->IsOpen();
    }

    juce::Rectangle<int> GetFloatingWindowArea (const juce::Component& window) const override
    {
        // ShowDialog grows the area it is given by the margin on every side: the area starts one margin inside the
        // frame, so that a window shown again at it comes back exactly where it was (not a pixel up and left).
        auto area = window.getBounds().translated (SafeDialog::margin, SafeDialog::margin);
        // A resizable frame also has borders, counted twice in the width but once in the height.
        // They are taken off here so that the next show does not count them again.
        if (auto* frame = dynamic_cast<const SafeDialog*> (&window); frame != nullptr && frame->IsResizable())
            area = area.withWidth (area.getWidth() - 2 * SafeDialog::borderSize)
                       .withHeight (area.getHeight() - SafeDialog::borderSize);
        // Bounds are relative to the parent, so they are converted when that is something other
        // than the manager.
        if (auto* parent = window.getParentComponent(); parent != nullptr && parent != &gui)
            area = gui.getLocalArea (parent, area);
        return area;
    }

    juce::String ShortcutText (const juce::String& text) const override { return ShortcutTextForDisplay (text); }

    GuiManager& gui;
};

void GuiManager::ShowQwertyKeyboard (bool show)
{
    if (qwertyKeyboard == nullptr)
    {
        // Made on the first call, even one that hides. The side comes first because the keyboard
        // is built with a reference to it.
        qwertySide = std::make_unique<QwertySide> (*this);
        qwertyKeyboard = std::make_unique<MTK> (core, *qwertySide,
                                                qwertyKeyStates != nullptr ? *qwertyKeyStates
                                                                           : ComputerKeyStates::System());
    }

    if (show)
    {
        qwertyKeyboard->Show();
        // Without a processor the output is null. Hiding clears it too, so a hidden keyboard is
        // left with no MIDI target.
        qwertyKeyboard->SetMidiOutput (core.GetProcessor() != nullptr ? &core.GetProcessor()->GetMidiInput() : nullptr);
    }
    else
    {
        qwertyKeyboard->Hide();
        qwertyKeyboard->SetMidiOutput (nullptr);
    }
}

bool GuiManager::IsQwertyKeyboardShowing() const
{
    return qwertyKeyboard != nullptr && qwertyKeyboard->IsShowing();
}
