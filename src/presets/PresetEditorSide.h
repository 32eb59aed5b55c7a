#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

class JYContainer;
class JYToolTipManager;

/** What the preset manager and the save window need of the editor hub: its component (the parent of their dialogs
    and menus), the module's panel, the undo manager, the value bubbles, the preset's modified and just-loaded marks,
    and the toolbar's refresh. The hub implements it and hands itself to them. Message thread. */
class PresetEditorSide
{
public:
    virtual ~PresetEditorSide() = default;

    virtual juce::Component& GetEditorComponent() noexcept = 0;

    /** The module's panel; null before the hub is built and once it has shut down. */
    virtual JYContainer* GetModulePanel() const noexcept = 0;

    virtual juce::UndoManager& GetUndoManager() noexcept = 0;

    /** The bubbles of the panel's controls; null before the hub is built and once it has shut down. */
    virtual JYToolTipManager* GetToolTipManager() const noexcept = 0;

    /** Sets the just-loaded mark; when the modified mark changes, stores it and refreshes the toolbar. */
    virtual void SetPresetModified (bool modified, bool justLoaded) = 0;
    virtual bool IsPresetModified() const noexcept = 0;
    virtual bool IsPresetJustLoaded() const noexcept = 0;

    /** Brings the toolbar's items up to date. */
    virtual void RefreshToolbar() = 0;
};
