/*
 * Keeps a module's controls in a vector sorted by id, paints the panel behind them and works out
 * the panel's size. Registering and unregistering change the vector under the container lock, and
 * the lookup by id searches it under the same lock. Theme changes, preferences, full repaints and
 * the final clean-up call into controls, so they walk a snapshot of weak references and skip what
 * has been deleted meanwhile. Sizing fits the module's asked size to the screen once, then derives
 * the resize limits from the asked size.
 */
#include "controls/JYContainer.h"

#include "controls/EightiesAnimation.h"
#include "core/CableLayerHooks.h"
#include "core/JYCore.h"
#include "core/JYPrefs.h"
#include "core/ModuleObject.h"
#include "core/ResourceManager.h"
#include "core/SharedStringConstants.h"
#include "platform/TimeStampLogger.h"

#include <OxnelBinaryData.h>

namespace
{
constexpr int sideTabPanelWidth = 390;
constexpr int toolbarHeight = 37;
constexpr size_t minimumRegistrySlots = 8;
} // namespace

JYContainer::JYContainer (JYCore& instanceCore)
    : JYComponent (&instanceCore, this),
      core (instanceCore)
{
    defaultTile = juce::ImageCache::getFromMemory (OxnelBinaryData::panel_tile_png, OxnelBinaryData::panel_tile_pngSize);

    // The loading picture covers the panel until the module's resource file is accepted.
    auto animation = std::make_unique<EightiesAnimation>();
    animation->StartLoadingAnimation();
    SetLoadingAnimation (std::move (animation));

    LoadPluginProperties();
    startTimer (propertiesTimerId, propertiesPollIntervalMs);
}

JYContainer::~JYContainer()
{
    stopTimer (propertiesTimerId);

    cableLayer.reset();
    loadingAnimation.reset();
    placeholderParameters.clear();

    tables.ReleaseResources();
    background.Clear();

    // A control's widget may outlive the panel, and would then call a dead listener on its next
    // mouse event. The panel never listens to itself this way, hence the comparison with this.
    for (auto* control : registry)
        if (auto* controlWidget = control->GetWidget(); controlWidget != nullptr && controlWidget != this)
            controlWidget->removeMouseListener (this);

    const juce::ScopedLock registryLock (*this);
    registry.clear();
    registry.shrink_to_fit();
}

//==================================================================================================================
// Registry

int JYContainer::LowerBound (int id) const noexcept
{
    // Binary search with the invariant that entries before low have a smaller id and entries from
    // high on do not. For ids 3, 5, 5, 9 and a wanted 5, high drops to 2 and then 1, low rises to
    // 1, and the first 5 is found. A wanted 10 gives 4, one past the end, so callers must check
    // the bounds before reading.
    size_t low = 0, high = registry.size();
    while (low < high)
    {
        const auto middle = low + (high - low) / 2;
        if (registry[middle]->GetId() < id)
            low = middle + 1;
        else
            high = middle;
    }
    return (int) low;
}

void JYContainer::RegisterComponent (JYComponent* control)
{
    if (control == nullptr)
        return;

    // Creates the control's weak-reference block now, on the message thread, so that lookups from other threads
    // only take a reference to it and never allocate.
    const juce::WeakReference<JYComponent> prime (control);

    {
        const juce::ScopedLock registryLock (*this);
        auto index = (size_t) LowerBound (control->GetId());
        // Stepping over equal ids puts a duplicate behind the earlier ones, so FindComponentById
        // keeps answering the control that registered first.
        while (index < registry.size() && registry[index]->GetId() == control->GetId())
            ++index;
        registry.insert (registry.begin() + (std::ptrdiff_t) index, control);
    }

    if (auto* controlWidget = control->GetWidget(); controlWidget != nullptr && controlWidget != this)
        controlWidget->addMouseListener (this, true);
}

void JYContainer::UnregisterComponent (JYComponent* control)
{
    if (control == nullptr)
        return;

    if (auto* controlWidget = control->GetWidget(); controlWidget != nullptr && controlWidget != this)
        controlWidget->removeMouseListener (this);

    const juce::ScopedLock registryLock (*this);

    // The entry is found by its id; a control whose id changed after it registered is found by its address, so
    // that no entry outlives its control.
    auto found = registry.end();
    for (auto index = (size_t) LowerBound (control->GetId());
         index < registry.size() && registry[index]->GetId() == control->GetId(); ++index)
    {
        if (registry[index] == control)
        {
            found = registry.begin() + (std::ptrdiff_t) index;
            break;
        }
    }

    // Reached when the id search did not meet this very pointer; the address search covers the
    // whole registry and needs no valid sort order.
    if (found == registry.end())
        found = std::find (registry.begin(), registry.end(), control);

    if (found == registry.end())
        return;

    registry.erase (found);

    // Memory is given back once less than half is used: with capacity 32, falling to 15 entries
    // triggers it. The reserve leaves room for at least 8 entries, so a nearly empty registry does
    // not have to grow again at the next registration. This stays under the lock because
    // reallocating moves the entries that a lookup on another thread may be reading.
    if (registry.size() < registry.capacity() / 2)
    {
        registry.shrink_to_fit();
        if (registry.capacity() < minimumRegistrySlots)
            registry.reserve (minimumRegistrySlots);
    }
}

juce::WeakReference<JYComponent> JYContainer::FindComponentById (int id) const
{
    const juce::ScopedLock registryLock (*this);

    const auto index = (size_t) LowerBound (id);
    // LowerBound may answer a position past the end or an entry with a higher id, so both are
    // ruled out before the entry counts as found.
    if (index < registry.size() && registry[index]->GetId() == id)
        return juce::WeakReference<JYComponent> (registry[index]);

    return {};
}

juce::WeakReference<JYComponent> JYContainer::FindComponentByName (const juce::String& name) const
{
    for (auto* control : registry)
        if (control->GetName() == name)
            return juce::WeakReference<JYComponent> (control);

    return {};
}

// Weak references turn null when their control is deleted, so a walk must test each one right
// before using it.
juce::Array<juce::WeakReference<JYComponent>> JYContainer::GetRegistrySnapshot() const
{
    juce::Array<juce::WeakReference<JYComponent>> snapshot;
    snapshot.ensureStorageAllocated ((int) registry.size());
    for (auto* control : registry)
        snapshot.add (control);
    return snapshot;
}

void JYContainer::RepaintAll()
{
    for (auto& reference : GetRegistrySnapshot())
        if (auto* control = reference.get(); control != nullptr && control->GetWidget() != nullptr)
            control->RepaintThreadSafe ({}, false);

    RepaintThreadSafe ({}, false);
}

void JYContainer::DestroyControl (JYComponent& control)
{
    UnregisterComponent (&control);
    control.DeleteControl();
}

void JYContainer::DeleteModuleControls()
{
    // Cables hold module records and call into the module through their jacks: they go while the module is there.
    if (auto* hooks = CableLayerHooksOf (cableLayer.get()))
        hooks->RemoveAllCables();

    // Each DestroyControl erases an entry from the registry, which would invalidate iterators of a
    // direct walk.
    for (auto& reference : GetRegistrySnapshot())
    {
        auto* control = reference.get();
        if (control == nullptr || ! control->IsModuleControl())
            continue;

        // The id is read beforehand because the control may no longer exist after DestroyControl;
        // the weak reference then shows whether it really went.
        const auto id = control->GetId();
        DestroyControl (*control);

        if (reference.get() != nullptr)
            TimeStampLogger::Write ("JYContainer: control " + juce::String (id) + " left the panel but was not destroyed");
    }
}

//==================================================================================================================
// Size

juce::Rectangle<int> JYContainer::FitToUserArea (int width, int height, juce::Rectangle<int> userArea,
                                                 bool withSideTabPanel, bool withToolbar)
{
    if (width <= userArea.getWidth() && height - 30 <= userArea.getHeight())
        return { 0, 0, width, height };

    // The sums and the products below are taken in 64 bits, since a width times a height can
    // exceed an int.
    const auto withExtrasWidth = (juce::int64) width + (withSideTabPanel ? sideTabPanelWidth : 0);
    const auto withExtrasHeight = (juce::int64) height + (withToolbar ? toolbarHeight : 0);

    // A panel without width or height (with no extras around it) has no proportions to keep.
    if (withExtrasWidth <= 0 || withExtrasHeight <= 0)
        return { 0, 0, width, height };

    const auto limitHeight = (juce::int64) userArea.getHeight() - 30;
    // The height that results when the width fills the area less 15 pixels, keeping the
    // proportions with the extras included. On an area of 1000 x 800 without extras, 1600 x 900
    // gives 985 * 900 / 1600 = 554, under the limit of 770, so the result is 985 x 554. For 1000 x
    // 2000 it gives 1970, so the height is held at 770 and the width becomes 385.
    const auto fittedHeight = ((juce::int64) userArea.getWidth() - 15) * withExtrasHeight / withExtrasWidth;

    if (limitHeight < fittedHeight)
        return { 0, 0, (int) (limitHeight * withExtrasWidth / withExtrasHeight), (int) limitHeight };

    return { 0, 0, userArea.getWidth() - 15, (int) fittedHeight };
}

void JYContainer::SetEditorExtras (bool sideTabPanel, bool toolbar) noexcept
{
    sideTabPanelShown = sideTabPanel;
    toolbarShown = toolbar;
}

void JYContainer::SetUserAreaProvider (UserAreaProvider provider)
{
    userAreaProvider = std::move (provider);
}

std::optional<juce::Rectangle<int>> JYContainer::GetUserArea() const
{
    // A provider that is set has the last word: when it answers none, the display is not asked and
    // the size stays unfitted.
    if (userAreaProvider != nullptr)
        return userAreaProvider();

    if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        return display->userArea;

    return std::nullopt;
}

void JYContainer::SetInitialSize (int width, int height)
{
    if (sizeLock == 0)
        return;

    TimeStampLogger::Write ("Setting plugin content size to " + juce::String (width) + " x " + juce::String (height));

    initialBounds = { 0, 0, width, height };

    auto size = initialBounds;
    if (const auto userArea = GetUserArea())
    {
        size = FitToUserArea (width, height, *userArea, sideTabPanelShown, toolbarShown);
        if (size != initialBounds)
            TimeStampLogger::Write ("JYContainer::SetInitialSize() Initial show and fx window was bigger than screen "
                                    "-> resizing to "
                                    + juce::String (size.getWidth()) + " x " + juce::String (size.getHeight()));
    }

    setBounds (getX(), getY(), size.getWidth(), size.getHeight());

    // The limits follow the asked size, not the fitted one: 1000 x 600 allows 450 x 270 up to 1700
    // x 1020, whatever the screen made of it.
    minimumBounds = { 0, 0, (int) (width * 0.45), (int) (height * 0.45) };
    maximumBounds = { 0, 0, (int) (width * 1.7), (int) (height * 1.7) };

    // Sent last, so that whoever reacts finds the new bounds and limits in place.
    sendActionMessage (SharedStringConstants::NotificationIds::PluginInitialResize);
}

//==================================================================================================================
// Themes, preferences, background

void JYContainer::SetTheme (const juce::String& themeName)
{
    if (themeName.isEmpty())
        return;

    // The name is stored before any control or the module is called, so code they run already
    // reads the new theme from GetCurrentTheme.
    currentTheme = themeName;
    SelectThemeSkin (themeName);

    for (auto& reference : GetRegistrySnapshot())
        if (auto* control = reference.get())
            control->SelectThemeSkin (themeName);

    // The module comes last, when the panel and the controls have switched. It gets a pointer into
    // currentTheme's own buffer, which holds only until that string changes.
    if (core.module != nullptr)
        core.module->HandleMessage (nullptr, ModuleMessage::themeChanged, 0.0, 0, 0, 0,
                                    const_cast<char*> (currentTheme.toRawUTF8()));
}

void JYContainer::ApplyPreferences()
{
    const auto& values = JYPrefs::GetInstance()->values;

    // The type name alone is not enough: a knob whose widget is not a juce::Slider has no style to
    // set and is passed over.
    for (auto& reference : GetRegistrySnapshot())
        if (auto* control = reference.get(); control != nullptr && control->GetTypeName() == "knob")
            if (auto* slider = dynamic_cast<juce::Slider*> (control->GetWidget()))
                slider->setSliderStyle (values.KnobStyle);

    if (! currentTheme.equalsIgnoreCase (values.activeTheme) && core.module != nullptr)
        SetTheme (values.activeTheme);

    RepaintAll();
}

void JYContainer::LoadBackgrounds (ComponentSkin& panelSkin)
{
    // Cleared first, so that a skin lacking one or both entries does not keep a picture of the
    // previous skin.
    background.Clear();

    // "back" is the low-quality picture, "back hi-res" the full-quality one; the background is drawn at the panel's
    // origin without being scaled to fit the panel.
    static const std::pair<const char*, bool> pictures[] = {
        { "back", false },
        { "back hi-res", true },
    };

    auto* manager = ResourceManager::GetInstance();
    for (const auto& [entryName, fullQuality] : pictures)
    {
        const auto id = panelSkin.GetEntryResourceId ("background", entryName);
        if (id.IsZero())
            continue;

        if (auto* resource = manager->FindResource (id, true))
            background.SetNormalFromResource (resource, fullQuality, 1.0f, id);

        background.SetComponent (this);
        background.SetScaleToFit (false);
    }

    repaint();
}

//==================================================================================================================
// Drawing and children

void JYContainer::paint (juce::Graphics& g)
{
    if (background.HasImage())
    {
        background.Draw (g, JYImageSet::normal);
        return;
    }

    if (defaultTile.isValid())
    {
        // The tile is anchored at the panel's origin while only the clip area is filled, so
        // partial repaints line up with what is already drawn.
        g.setTiledImageFill (defaultTile, 0, 0, 1.0f);
        g.fillRect (g.getClipBounds());
    }
}

void JYContainer::resized()
{
    if (cableLayer != nullptr)
        cableLayer->setBounds (getLocalBounds());

    if (loadingAnimation != nullptr)
        loadingAnimation->setBounds (loadingAnimation->getX(), loadingAnimation->getY(), getWidth(), getHeight());
}

void JYContainer::mouseMove (const juce::MouseEvent& e)
{
    // Moves over the background reach the cable layer; moves over controls (heard as their listener) do not: the
    // controls that let cables step aside hand their moves over themselves.
    if (e.eventComponent == this)
        PassMouseMoveToCableLayer (cableLayer.get(), e);
}

void JYContainer::SetCableLayer (std::unique_ptr<juce::Component> layer)
{
    cableLayer = std::move (layer);
    if (cableLayer != nullptr)
    {
        // Index -1 adds the layer in front of the existing children, and always-on-top keeps it
        // above controls added later.
        addAndMakeVisible (*cableLayer, -1);
        cableLayer->setAlwaysOnTop (true);
        cableLayer->setBounds (getLocalBounds());
    }
}

void JYContainer::SetLoadingAnimation (std::unique_ptr<juce::Component> animation)
{
    loadingAnimation = std::move (animation);
    if (loadingAnimation != nullptr)
    {
        addAndMakeVisible (*loadingAnimation);
        // Adding a child does not change the panel's size, so the layout is run by hand to give
        // the animation its size.
        resized();
    }
}

void JYContainer::RemoveLoadingAnimation()
{
    loadingAnimation.reset();
}

void JYContainer::timerCallback (int timerId)
{
    // A MultiTimer reports all its timers through this one callback, so the id decides.
    if (timerId == propertiesTimerId)
        CheckPluginPropertiesFile();
}

//==================================================================================================================
// Unloading

void JYContainer::ReleaseModuleResources()
{
    tables.ReleaseResources();
}

void JYContainer::UnloadModule()
{
    ReleaseModuleResources();

    if (background.HasImage())
        background.Clear();

    // With the background and the skin emptied, the repaint falls back to the default tile.
    GetSkin().Clear();
    repaint();
}
