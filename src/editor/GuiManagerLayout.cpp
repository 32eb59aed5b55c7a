// GuiManager: layout, zoom, the viewport, the tab window and the MPE mode.
#include "editor/GuiManager.h"
#include "graphics/UiHelpers.h"

#include <cmath>

#include "controls/JYContainer.h"
#include "core/JYCore.h"
#include "core/JYPrefs.h"
#include "core/ProcessorSide.h"
#include "core/ModuleObject.h"
#include "core/SharedStringConstants.h"
#include "platform/TimeStampLogger.h"
#include "editor/GuiManagerViewport.h"
#include "dialogs/SafeDialogManager.h"
#include "editor/TabbedPanel.h"
#include "mapping/ControlMappingManager.h"

namespace
{
namespace Ids = SharedStringConstants::NotificationIds;

// Divides the manager's space between toolbar, tab panel and module panel, and turns a zoom factor
// into a window size. The size queries add toolbar and tab panel to the panel's default area;
// SetZoom scales that sum and resizes the enclosing window, and resized() then hands out the
// space. A viewport can stand between manager and panel, its view moved by two timers with the ids
// below. Tab window and MPE mode changes are passed on to the panel or the module.
constexpr int scrollTimer = 1;
constexpr int autoScrollTimer = 2;
constexpr int scrollStepMs = 15;
constexpr int autoScrollStepMs = 50;
constexpr int autoScrollBorder = 30;
constexpr int autoScrollMaxSpeed = 40;

/** The panel's sizes before it exists (they are the panel's own until the module states its size). */
const juce::Rectangle<int> defaultPanelArea { 0, 0, 800, 500 };
const juce::Rectangle<int> defaultPanelMinimum { 0, 0, 200, 200 };
const juce::Rectangle<int> defaultPanelMaximum { 0, 0, 3000, 3000 };
} // namespace

//==================================================================================================================
// Layout

void GuiManager::resized()
{
    // Space is taken off step by step: toolbar from the top, tab panel from the left, the
    // remainder to the panel. The order of the blocks therefore matters.
    int width = getWidth();
    int height = getHeight();
    if (width <= 0)
        return;

    int top = 0;
    int left = 0;

    if (IsModuleLoaded() && toolbar.isVisible())
    {
        const int toolbarArea = juce::jmin (toolbarHeight, height);
        toolbar.setBounds (0, 0, width, toolbarArea);
        top = toolbarArea;
        height -= toolbarArea;
    }

    if (tabbedPanel != nullptr)
    {
        const int tabArea = juce::jmin (tabPanelWidth, width);
        tabbedPanel->setBounds (0, top, tabArea, height);
        left = tabArea;
        width -= tabArea;
    }

    if (panelShown)
    {
        // The viewport leaves one pixel free on each side, hence 2 less in each direction; a
        // remainder of 1 would give -1 and is held at 0. Without a viewport the panel fills the
        // whole remainder.
        if (viewport != nullptr)
            viewport->setBounds (left + 1, top + 1, juce::jmax (width - 2, 0), juce::jmax (height - 2, 0));
        else if (auto* panel = GetPanelComponent())
            panel->setBounds (left, top, width, height);
    }

    // The dimming under modal dialogs covers the whole manager.
    if (dialogManager != nullptr)
        dialogManager->SetBackgroundSize (getWidth(), getHeight());

    if (IsModuleLoaded() && ! IsRunningStandalone() && recordZoomOnResize)
    {
        // In a plug-in the zoom follows from the component's scale, so a resize records it.
        // Standalone keeps chosenZoom instead, and recordZoomOnResize can hold the recording back.
        zoom = GetComponentScale (*this);
        JYPrefs::GetInstance()->values.lastPluginZoom = zoom;
    }
}

juce::Component* GuiManager::GetPanelComponent() const
{
    return modulePanel.get();
}

juce::Rectangle<int> GuiManager::GetPanelDefaultArea() const
{
    const auto area = modulePanel != nullptr ? modulePanel->GetInitialBounds() : defaultPanelArea;
    // A module that states a zero size must not make the editor divide by zero.
    return { 0, 0, juce::jmax (1, area.getWidth()), juce::jmax (1, area.getHeight()) };
}

int GuiManager::GetDefaultWidth() const
{
    int width = GetPanelDefaultArea().getWidth();

    if (tabbedPanel != nullptr)
    {
        TimeStampLogger::Write ("GuiManager::GetDefaultWidth() has control tab so adding CONTROLLER_WINDOW_WIDTH");
        width += tabPanelWidth;
    }

    return width;
}

int GuiManager::GetDefaultHeight() const
{
    return GetPanelDefaultArea().getHeight() + (toolbar.getParentComponent() != nullptr ? toolbarHeight : 0);
}

double GuiManager::GetContentAspectRatio() const
{
    const auto area = GetPanelDefaultArea();
    const int width = area.getWidth() + (tabbedPanel != nullptr ? tabPanelWidth : 0);
    const int height = area.getHeight() + (toolbar.getParentComponent() != nullptr ? toolbarHeight : 0);
    return (double) width / (double) height;
}

juce::Rectangle<int> GuiManager::GetMaximumSize()
{
    // Room for tab panel and toolbar is added whether or not they are there, so showing either one
    // leaves the limit unchanged.
    const auto maximum = modulePanel != nullptr ? modulePanel->GetMaximumBounds() : defaultPanelMaximum;
    return maximum.withSize (maximum.getWidth() + tabPanelWidth, maximum.getHeight() + toolbarHeight);
}

juce::Rectangle<int> GuiManager::GetMinimumSize()
{
    return modulePanel != nullptr ? modulePanel->GetMinimumBounds() : defaultPanelMinimum;
}

double GuiManager::GetComponentScale (const juce::Component& component)
{
    // The leading :: picks the free function; without it this method would call itself without
    // end.
    return ::GetComponentScale (component);
}

//==================================================================================================================
// Zoom

double GuiManager::GetChosenZoom() const
{
    return IsRunningStandalone() ? chosenZoom : GetComponentScale (*this);
}

void GuiManager::SetChosenZoom (double scale) noexcept
{
    if (scale > 0.0 && std::isfinite (scale))
        chosenZoom = scale;
}

void GuiManager::SetZoom (double scale, bool store)
{
    TimeStampLogger::Write ("GuiManager::SetZoom(" + juce::String (scale) + "," + (store ? "true" : "false") + ")");

    if (IsRunningStandalone())
        SetChosenZoom (scale);

    const auto area = GetPanelDefaultArea();
    const int tabWidth = tabbedPanel != nullptr ? tabPanelWidth : 0;
    const int toolbarArea = toolbar.getParentComponent() != nullptr ? toolbarHeight : 0;
    const double aspect = (double) (area.getWidth() + tabWidth) / (double) (area.getHeight() + toolbarArea);

    // Panel, tab panel and toolbar scale together, and the height follows from the width. With 800
    // by 500 alone and a scale of 1.5, the aspect is 1.6, the width 1200 and the height 750.
    double width = scale * (area.getWidth() + tabWidth);
    double height = width / aspect;

    if (scale >= 0.99 && scale <= 1.01)
    {
        width = area.getWidth() + tabWidth;
        height = area.getHeight() + toolbarHeight;
    }

    TimeStampLogger::Write ("GuiManager::SetZoom updated zoom size = " + juce::String (scale));

    auto* processor = core.GetProcessor();
    if (auto* editor = processor != nullptr ? processor->GetAudioProcessor().getActiveEditor() : nullptr)
    {
        auto* constrainer = editor->getConstrainer();
        // A ratio of 0 switches off the fixed proportions, which may differ from those of the new
        // size. The current ones are set again after the resize.
        if (constrainer != nullptr)
            constrainer->setFixedAspectRatio (0.0);

        juce::Component* window = findParentComponentOfClass<juce::AudioProcessorEditor>();
        if (window == nullptr)
            window = findParentComponentOfClass<juce::DocumentWindow>();

        // The size asked for is the chosen zoom itself: the scale it works out at is not recorded over it.
        if (window != nullptr)
        {
            const ScopedViewResize view (this);
            // Adding 0.5 before the cast rounds to the nearest pixel instead of cutting off: 749.6
            // becomes 750.
            window->setSize ((int) (width + 0.5), (int) (height + 0.5));
        }

        if (constrainer != nullptr && IsModuleLoaded())
            constrainer->setFixedAspectRatio (juce::jmax (0.0, GetContentAspectRatio()));
    }

    if (store && ! IsRunningStandalone())
        JYPrefs::GetInstance()->values.lastPluginZoom = scale;

    TimeStampLogger::Write ("GuiManager::SetZoom() Exit");
}

//==================================================================================================================
// Viewport

void GuiManager::UseViewport (bool on)
{
    auto* panel = GetPanelComponent();

    if (on)
    {
        if (viewport != nullptr)
            return;

        viewport = std::make_unique<GuiManagerViewport> (&core);
        addAndMakeVisible (*viewport);

        if (panel != nullptr)
        {
            // The panel leaves the manager before the viewport takes it in. The false tells the
            // viewport not to delete it, since modulePanel owns it.
            removeChildComponent (panel);
            viewport->setViewedComponent (panel, false);
        }

        viewport->setScrollBarsShown (true, true, false, false);
    }
    else
    {
        if (viewport == nullptr)
            return;

        // The viewport goes first, which leaves the panel alive but without a parent, so that it
        // can return as a direct child.
        removeChildComponent (viewport.get());
        viewport.reset();

        if (panel != nullptr)
            addAndMakeVisible (panel);
    }

    // The manager's own size has not changed, so JUCE does not ask for a layout; the new
    // arrangement needs this direct call.
    resized();
}

void GuiManager::ScrollViewTo (int x, int y, bool animate)
{
    if (viewport == nullptr)
        return;

    if (animate)
    {
        scrollStart = viewport->getViewPosition();
        scrollTarget = { x, y };
        scrollProgress = 0.0;
        startTimer (scrollTimer, scrollStepMs);
    }
    else
    {
        // A running animation has to end first, or its next tick would pull the view back onto the
        // old path.
        stopTimer (scrollTimer);
        viewport->setViewPosition (x, y);
    }
}

void GuiManager::SetAutoScroll (bool on)
{
    if (viewport == nullptr)
        return;

    if (on)
    {
        // JUCE then repeats drag events while the mouse is held still, at the same 50 ms pace as
        // the scroll steps; an interval of 0 ends the repetition.
        juce::Desktop::getInstance().beginDragAutoRepeat (autoScrollStepMs);
        startTimer (autoScrollTimer, autoScrollStepMs);
    }
    else
    {
        juce::Desktop::getInstance().beginDragAutoRepeat (0);
        stopTimer (autoScrollTimer);
    }
}

void GuiManager::timerCallback (int timerId)
{
    if (timerId == scrollTimer)
    {
        // Ten ticks of 15 ms, about 150 ms, make one scroll. Ten additions of 0.1 fall a hair
        // short of 1.0 in floating point, so anything from 0.95 on is snapped to 1.0; otherwise an
        // eleventh tick would overshoot the target.
        scrollProgress += 0.1;
        if (scrollProgress >= 0.95)
            scrollProgress = 1.0;

        if (viewport == nullptr)
        {
            stopTimer (scrollTimer);
            return;
        }

        const auto progress = (float) scrollProgress;
        // Linear between start and target: from 100 to 300, the fifth tick at progress 0.5 gives
        // 200. At 1.0 the view lands on the target itself.
        const int x = scrollStart.x + (int) ((float) (scrollTarget.x - scrollStart.x) * progress);
        const int y = scrollStart.y + (int) ((float) (scrollTarget.y - scrollStart.y) * progress);
        viewport->setViewPosition (x, y);

        if (scrollProgress >= 1.0)
            stopTimer (scrollTimer);
    }
    else if (timerId == autoScrollTimer)
    {
        AutoScrollStep();
    }
}

void GuiManager::AutoScrollStep()
{
    // The timer also ticks between drags, and the viewport may be gone by then; both cases do
    // nothing.
    if (viewport == nullptr || juce::Desktop::getInstance().getNumDraggingMouseSources() == 0)
        return;

    // The framework measures the borders from the viewport's own edges.
    const auto mouse = viewport->getMouseXYRelative();
    viewport->autoScroll (mouse.x, mouse.y, autoScrollBorder, autoScrollMaxSpeed);
}

//==================================================================================================================
// Tab window

void GuiManager::ShowTabWindow (bool show, int tab, bool notify)
{
    // Whether tabbedPanel exists is the shown state. A differing request creates or destroys it, a
    // repeated show switches the tab, and a repeated hide leaves it alone.
    if (show != (tabbedPanel != nullptr))
    {
        if (show)
        {
            TimeStampLogger::Write ("Showing Tab Window + tab =" + juce::String (tab));
            tabbedPanel = std::make_unique<TabbedPanel> (core);
            addAndMakeVisible (*tabbedPanel);

            if (notify)
                sendActionMessage (Ids::TabPanelShown);

            // Tab 2 skips this, so the panel opens on its own starting tab and lastTabShowing
            // stays as it was. GetCurrentTab also answers 2 when there is no panel.
            if (tab != 2)
            {
                tabbedPanel->ShowTab (tab);
                JYPrefs::GetInstance()->values.lastTabShowing = tab;
            }
        }
        else
        {
            TimeStampLogger::Write ("Hiding Tab Window");
            tabbedPanel.reset();

            if (auto* mapping = core.GetMappingManager(); mapping != nullptr && mapping->IsLearning())
                mapping->SetLearnMode (false);

            if (notify)
                sendActionMessage (Ids::TabPanelHidden);
        }
    }
    else if (tabbedPanel != nullptr)
    {
        TimeStampLogger::Write ("Switching to tab " + juce::String (tab));
        tabbedPanel->ShowTab (tab);
    }

    tabShown = show;
    tabIndex = tab;

    // The panel fits a size the module asks for to the display with what stands around it.
    if (modulePanel != nullptr)
        modulePanel->SetEditorExtras (tabbedPanel != nullptr, toolbar.getParentComponent() != nullptr);
}

int GuiManager::GetCurrentTab() const
{
    return tabbedPanel != nullptr ? tabbedPanel->GetCurrentTab() : 2;
}

//==================================================================================================================
// MPE mode

void GuiManager::SetMPEMode (bool on)
{
    TimeStampLogger::Write (juce::String ("MPE Mode = ") + (on ? "true" : "false"));
    mpeMode = on;
    toolbar.ShowMPEItem (on);

    if (tabbedPanel != nullptr)
        tabbedPanel->Rebuild (on);

    if (modulePanel != nullptr && core.module != nullptr)
    {
        // The module is told the new mode first and then that the MPE state changed; the repaint
        // comes last, after the module has handled both. On is sent as 1.0, off as 0.0.
        core.module->HandleMessage (nullptr, ModuleMessage::mpeMode, on ? 1.0 : 0.0, 0, 0, 0, nullptr);
        core.module->HandleMessage (nullptr, ModuleMessage::mpeStateChanged, 0.0, 0, 0, 0, nullptr);
        modulePanel->RepaintAll();
    }
}
