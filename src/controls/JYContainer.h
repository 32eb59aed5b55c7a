#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "controls/JYComponent.h"
#include "graphics/JYImageSet.h"
#include "core/ModuleResourceTables.h"
#include "core/PluginPropertiesFile.h"

class JYCore;
struct TSubMenuStuff;

namespace juce
{
class AudioProcessor;
}

/** The module's front panel: the component in which every control that the module creates lives, and the registry
    that turns the module's control ids back into controls. One per plug-in instance, owned by GuiManager.

    The panel is itself a control (type "module"): the module gives it a skin (its background pictures) and themes
    like any other control, and its saved value is the module's whole state ("pd" in presets: every storing
    control's value and the module's state block).

    It also keeps what the module's resource file brought (the uses of its resources, the name-to-id lookup, the
    themes), the panel's size rules, and the per-module properties file, which it polls for changes made by other
    instances.

    Threads and locks: everything runs on the message thread except FindComponentById, which the module may reach
    from any thread, the audio thread included, through the host object's by-id operations. The container lock
    guards the registry: lookups by id hold it for the search and for taking the weak reference, and registration
    holds it around its change of the registry. The lookup neither allocates nor calls out while holding it. Walks
    of the registry on the message thread take no lock, because every change of the registry happens there. No
    control or module operation is called while the lock is held.
*/
class JYContainer : public juce::Component,
                    public JYComponent,
                    public juce::FileDragAndDropTarget,
                    public juce::ActionBroadcaster,
                    public juce::CriticalSection,
                    public juce::MultiTimer
{
public:
    /** The main display's user area, or none without a display. */
    using UserAreaProvider = std::function<std::optional<juce::Rectangle<int>>()>;

    /** The timer that polls the per-module properties file, and its interval. */
    static constexpr int propertiesTimerId = 1001;
    static constexpr int propertiesPollIntervalMs = 1500;

    /** An empty panel: no controls, the default tile, the default size rules. Reads the per-module properties file
        and starts polling it. */
    explicit JYContainer (JYCore& core);

    /** Deletes the cable layer and the loading animation, gives back every resource use, forgets the registry
        (without touching the controls) and stops the poll. */
    ~JYContainer() override;

    //==============================================================================================================
    // Registry

    /** Enters a control, keeping the registry ascending by id (after an equal id), and listens to the mouse events
        of its widget and the widget's children. Null: nothing. Message thread. */
    void RegisterComponent (JYComponent* control);

    /** Removes a control (nothing when no entry has its id) and stops listening to its widget. Null: nothing.
        Message thread. */
    void UnregisterComponent (JYComponent* control);

    /** The control with this id, or null. Takes the container lock; allocates nothing. Any thread. */
    juce::WeakReference<JYComponent> FindComponentById (int id) const;

    /** The first control in id order whose name equals the text exactly; null when none. Message thread. */
    juce::WeakReference<JYComponent> FindComponentByName (const juce::String& name) const;

    /** The registered controls, ascending by id. Message thread, or any thread holding the container lock. */
    const std::vector<JYComponent*>& GetRegistry() const noexcept { return registry; }

    /** Repaints every registered control that has a widget, then the panel. */
    void RepaintAll();

    /** Destroys a control: it leaves the registry first (under the container lock, so no lookup finds it while it
        is destroyed), then its DeleteControl destroys it. Message thread. */
    void DestroyControl (JYComponent& control);

    /** Destroys every registered module control that the module left behind: called once the module has shut
        down and before its library releases it, so that no control outlives the module's records or the
        instance. Message thread. */
    void DeleteModuleControls();

    //==============================================================================================================
    // Module popup menus

    /** Shows a menu and answers the chosen item's id (0: dismissed). Tests replace the synchronous menu. */
    using MenuPresenter = std::function<int (const juce::PopupMenu& menu, juce::Point<int> anchor)>;

    /** Builds the menu of a list of item texts with their markup, shows it synchronously next to the control (or
        at the mouse without one) and answers the chosen text's index in the list, -1 when the menu was dismissed.
        Message thread. */
    int ParsePopupMenuItems (const juce::StringArray& items, int tickedIndex, JYComponent* control);

    /** Follows the sub-menu path at the start of an item's text ("{{A}}{{B}}text"), making the sub-menus that do
        not exist yet below parent, and cuts the path off the text. Returns the innermost sub-menu. */
    TSubMenuStuff* BuildSubMenuPath (juce::String& text, TSubMenuStuff& parent, bool ticked);

    /** Adds a record's children to its menu, sub-menus first built themselves. */
    void BuildPopupMenu (TSubMenuStuff& record);

    /** Where a menu for a control opens: the middle of its widget on the screen; the mouse without a control. */
    juce::Point<int> GetPopupMenuAnchor (JYComponent* control) const;

    /** Replaces the synchronous menu (null: the real one). */
    void SetMenuPresenter (MenuPresenter presenter);

    /** Shows a menu synchronously at a screen point (a zero-size target area), through the presenter when one is
        set, and answers the chosen item's id (0: dismissed). Message thread. */
    int RunMenuAt (const juce::PopupMenu& menu, juce::Point<int> screenPoint);

    //==============================================================================================================
    // Size

    /** The size the module asks for its panel (host operation 4). Ignored while the size lock is off. Logs the
        size, takes it as the initial bounds, scales it down to the main display's user area when it does not fit
        (keeping room for the editor's side tab panel and toolbar), resizes the panel, sets the minimum to 45 % and
        the maximum to 170 % of the asked size, and broadcasts "Plugin_Initial_Resize". */
    void SetInitialSize (int width, int height);

    /** The size an asked size becomes on a user area, with the extras that the editor puts around the panel. */
    static juce::Rectangle<int> FitToUserArea (int width, int height, juce::Rectangle<int> userArea,
                                               bool withSideTabPanel, bool withToolbar);

    /** What the editor shows around the panel; the size fitting keeps room for it. Set by GuiManager. */
    void SetEditorExtras (bool sideTabPanelShown, bool toolbarShown) noexcept;

    /** Replaces the main display's user area (tests; a null provider restores the display's own). */
    void SetUserAreaProvider (UserAreaProvider provider);

    juce::Rectangle<int> GetMinimumBounds() const noexcept { return minimumBounds; }
    juce::Rectangle<int> GetMaximumBounds() const noexcept { return maximumBounds; }
    juce::Rectangle<int> GetInitialBounds() const noexcept { return initialBounds; }

    /** While off, SetInitialSize is ignored (GuiManager turns it off while it reloads the module after an update). */
    void SetSizeLock (bool on) noexcept { sizeLock = on ? 1 : 0; }
    bool IsSizeLockOn() const noexcept { return sizeLock != 0; }

    //==============================================================================================================
    // Themes, preferences, background

    /** Switches the panel and every control to the skins stored for a theme and tells the module (message 47 with
        the theme's name as UTF-8 text). An empty name does nothing. */
    void SetTheme (const juce::String& themeName);

    /** Applies the preferences: the knob drag style to every knob, the "activeTheme" preference when it differs
        from the current theme (without regard to case) and a module is loaded, then repaints everything. */
    void ApplyPreferences();

    /** The panel skin's "background" section: "back" into the low-quality layer and "back hi-res" into the
        full-quality layer. */
    void LoadBackgrounds (ComponentSkin& panelSkin);

    const juce::StringArray& GetThemeNames() const noexcept { return tables.GetThemeNames(); }
    const juce::String& GetDefaultTheme() const noexcept { return tables.GetDefaultTheme(); }
    const juce::String& GetCurrentTheme() const noexcept { return currentTheme; }
    const JYImageSet& GetBackground() const noexcept { return background; }

    /** The default background tile (100 x 100 pixels). */
    const juce::Image& GetDefaultTile() const noexcept { return defaultTile; }

    //==============================================================================================================
    // Module resource file

    /** Logs "Loading module from file: " and the path, reads the file as a binary value tree and hands it to
        LoadModuleResourceTree. False for a file that cannot be read or holds no valid tree (logged). On success the
        loading animation goes. */
    bool LoadModuleFromFile (const juce::String& path);

    /** Accepts a resource file's tree: "apiVersion" must be 7 (otherwise "Module API Level N does not match Host
        API Level 7" and false), the host object must exist or be created, then the resources, the lookup and the
        themes are read. */
    bool LoadModuleResourceTree (const juce::ValueTree& root);

    /** Enters the module's resources and keeps their uses (plus one use of each resource of the panel's own skin).
        Returns true. */
    bool LoadResources (const juce::ValueTree& resources);

    bool LoadResourceLookup (const juce::ValueTree& lookup) { return tables.LoadResourceLookup (lookup); }

    void AddLookupEntry (const juce::String& idText, const juce::String& name, const juce::String& kind)
    {
        tables.AddLookupEntry (idText, name, kind);
    }

    /** Reads the themes of "info"; the skins of "_MODULE_" become the panel's theme skins. Returns true. */
    bool LoadModuleInfo (const juce::ValueTree& info);

    ResourceId ResolveResourceName (const juce::String& name, const juce::String& kind) const
    {
        return tables.ResolveResourceName (name, kind);
    }

    /** Gives every registered control the theme skins that "controlThemes" names for it. */
    void ApplyControlThemes();

    /** The "apiVersion" of the last resource file read. */
    int GetResourceFileLevel() const noexcept { return resourceFileLevel; }

    ModuleResourceTables& GetResourceTables() noexcept { return tables; }

    /** Gives back one use of every resource this module's file brought; each use goes back once. */
    void ReleaseModuleResources();

    /** Gives back the module's resources, clears the background and the panel skin, and repaints. */
    void UnloadModule();

    //==============================================================================================================
    // Host parameters (plug-in deliverables)

    /** The number of placeholder parameters an instance without its module publishes. */
    static constexpr int numPlaceholderParameters = 512;

    /** Gives the processor one host parameter per automatable control, in ascending automation index: without
        placeholders, unnamed continuous fillers keep parameter i for automation index i; with placeholders, the
        placeholder at a control's index takes the control's names, the control and its button flag (the control's
        own parameter is deleted), controls beyond the placeholders stay unpublished, the host is told that the
        parameter information changed and the placeholder list is emptied. Does nothing when the processor already
        has parameters and no placeholders are pending. Message thread. */
    void PublishHostParameters (juce::AudioProcessor& processor);

    /** When the panel holds no placeholders yet: 512 unnamed continuous parameters bound to no control, added to
        the processor (which owns them) and kept in the placeholder list. Message thread. */
    void CreatePlaceholderParameters (juce::AudioProcessor& processor);

    /** The placeholders not yet taken by controls (owned by the processor). */
    const juce::Array<AutoParameter*>& GetPlaceholderParameters() const noexcept { return placeholderParameters; }

    //==============================================================================================================
    // Module state ("pd")

    /** Writes every storing control's value, then the module's state block as "ModuleStateData". */
    void SaveModuleState (juce::ValueTree& state);

    /** Message 23; every storing control reads its value (from the defaults, with a log line, when the tree has
        none for it); with a module, its state block and message 24. */
    void RestoreModuleState (const juce::ValueTree& state);

    /** After a module load: the current values and state become the defaults and are restored from there, then
        the default value texts are fetched. */
    void RefreshDisplayTexts();

    /** Every control with a default value gets the module's display text as its default value text. */
    void FetchDefaultValueTexts();

    const juce::ValueTree& GetDefaultsTree() const noexcept { return defaultsTree; }

    //==============================================================================================================
    // Per-module properties

    void LoadPluginProperties();
    bool SavePluginProperties() { return properties.Save(); }

    /** The poll: re-reads the file when another instance changed it and tells the module (message 49). */
    void CheckPluginPropertiesFile();

    bool HasPluginProperty (const juce::String& name) const { return properties.Has (name); }
    bool RemovePluginProperty (const juce::String& name) { return properties.Remove (name); }
    juce::var GetPluginProperty (const juce::String& name) const { return properties.Get (name); }
    int GetPluginPropertySize (const juce::String& name) const { return properties.GetBlobSize (name); }
    bool GetPluginPropertyBlob (const juce::String& name, void* destination) const
    {
        return properties.CopyBlob (name, destination);
    }
    void SetPluginPropertyBlob (const juce::String& name, const void* data, int size)
    {
        properties.SetBlob (name, data, size);
    }
    void SetPluginProperty (const juce::String& name, const juce::var& value) { properties.Set (name, value); }

    const PluginPropertiesFile& GetPluginProperties() const noexcept { return properties; }

    /** Where the per-module properties live: "plugin_properties" in the product's per-user "Settings" folder. */
    static juce::File GetPluginPropertiesLocation();

    //==============================================================================================================
    // Children owned by the panel

    /** The cable layer: takes the panel's whole area, stays above the controls. */
    void SetCableLayer (std::unique_ptr<juce::Component> layer);
    juce::Component* GetCableLayer() const noexcept { return cableLayer.get(); }

    /** The animation shown until a module's resource file is accepted: keeps its position, takes the panel's
        size. */
    void SetLoadingAnimation (std::unique_ptr<juce::Component> animation);
    juce::Component* GetLoadingAnimation() const noexcept { return loadingAnimation.get(); }
    void RemoveLoadingAnimation();

    //==============================================================================================================
    // juce::Component
    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent& e) override;

    // JYComponent
    void RestoreValue (const juce::ValueTree& state) override { RestoreModuleState (state); }
    void StoreValue (juce::ValueTree& state) override { SaveModuleState (state); }
    void ApplySkin (ComponentSkin& panelSkin) override { LoadBackgrounds (panelSkin); }
    juce::String GetTypeName() const override { return "module"; }
    ResourceId FindResource (const juce::String& name) override { return ResourceId::FromText (name); }

    // juce::FileDragAndDropTarget: file drops over the panel go to GuiManager.
    bool isInterestedInFileDrag (const juce::StringArray&) override { return false; }
    void filesDropped (const juce::StringArray&, int, int) override {}

    // juce::MultiTimer
    void timerCallback (int timerId) override;

private:
    /** The registered controls as weak references, for walks that call into controls or the module (which may
        delete controls while the walk runs). */
    juce::Array<juce::WeakReference<JYComponent>> GetRegistrySnapshot() const;

    /** Index of the first entry whose id is not below the given one. Call with the lock held. */
    int LowerBound (int id) const noexcept;

    std::optional<juce::Rectangle<int>> GetUserArea() const;

    JYCore& core;
    juce::ValueTree defaultsTree { "default" };
    std::vector<JYComponent*> registry;
    JYImageSet background;
    ModuleResourceTables tables;
    juce::Rectangle<int> minimumBounds { 0, 0, 200, 200 };
    juce::Rectangle<int> maximumBounds { 0, 0, 3000, 3000 };
    juce::Rectangle<int> initialBounds { 0, 0, 800, 500 };
    juce::Image defaultTile;
    int resourceFileLevel = 0;
    uint8_t sizeLock = 1;
    std::unique_ptr<juce::Component> cableLayer;
    std::unique_ptr<juce::Component> loadingAnimation;
    juce::String currentTheme;
    PluginPropertiesFile properties { GetPluginPropertiesLocation };
    bool sideTabPanelShown = false;
    bool toolbarShown = false;
    UserAreaProvider userAreaProvider;
    MenuPresenter menuPresenter;
    juce::Array<AutoParameter*> placeholderParameters;   ///< not owned: the processor owns them

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JYContainer)
};
