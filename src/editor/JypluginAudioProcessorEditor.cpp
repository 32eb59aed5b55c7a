#include "editor/JypluginAudioProcessorEditor.h"

#include <cmath>

#include "core/JYCore.h"
#include "core/JYPrefs.h"
#include "core/ProcessorSide.h"
#include "core/SharedStringConstants.h"
#include "platform/TimeStampLogger.h"
#include "editor/GuiManager.h"
#include "graphics/KolvaneGLManager.h"
#include "mapping/ControlMappingManager.h"

namespace
{
namespace Ids = SharedStringConstants::NotificationIds;

const juce::String constructorName { "JypluginAudioProcessorEditor::JypluginAudioProcessorEditor()" };
const juce::String destructorName { "JypluginAudioProcessorEditor::~JypluginAudioProcessorEditor()" };
const juce::String callbackName { "JypluginAudioProcessorEditor::actionListenerCallback" };
} // namespace

JypluginAudioProcessorEditor::JypluginAudioProcessorEditor (ProcessorSide& p)
    : AudioProcessorEditor (p.GetAudioProcessor()), processor (p)
{
    auto* core = GetCore();
    const auto instance = core != nullptr ? core->GetInstanceIdText() : juce::String();
    TimeStampLogger::Write (constructorName + " ENTER instance (" + instance + ")");

    setResizable (true, true);

    // Keys mapped to controls count while the editor has the keyboard focus.
    if (auto* mapping = core != nullptr ? core->GetMappingManager() : nullptr)
        addKeyListener (mapping);

    gui = core != nullptr ? core->GetGuiManager() : nullptr;
    if (gui != nullptr)
        gui->AttachToEditor (*this);

    if (gui != nullptr && gui->GetModulePanel() != nullptr && IsModuleLoaded())
        ApplyFirstSize();
    else
        setSize (emptyWidth, emptyHeight);

    ApplyAspectRatio();
    AttachOpenGL();

    TimeStampLogger::Write (constructorName + " EXIT instance (" + instance + ")");
}

JypluginAudioProcessorEditor::~JypluginAudioProcessorEditor()
{
    auto* core = GetCore();
    const auto instance = core != nullptr ? core->GetInstanceIdText() : juce::String();
    TimeStampLogger::Write (destructorName + " ENTER instance (" + instance + ")");

    juce::PopupMenu::dismissAllActiveMenus();

    if (gui != nullptr && IsModuleLoaded())
    {
        auto& values = JYPrefs::GetInstance()->values;
        values.bShowingTab = gui->HasTabWindow();

        // The window's size at the player's chosen zoom: a window fitted to the screen for the moment is not kept.
        if (processor.IsStandalone())
        {
            const double chosen = gui->GetChosenZoom();
            const bool atChosenZoom = std::abs (GuiManager::GetComponentScale (*gui) - chosen) < 0.005;
            values.WindowWidth = atChosenZoom ? getWidth() : juce::roundToInt (gui->GetDefaultWidth() * chosen);
            values.WindowHeight = atChosenZoom ? getHeight() : juce::roundToInt (gui->GetDefaultHeight() * chosen);
            values.bLastStandaloneShowTab = gui->HasTabWindow();
        }
    }

    DetachOpenGL();

    if (auto* mapping = core != nullptr ? core->GetMappingManager() : nullptr)
        removeKeyListener (mapping);

    if (gui != nullptr)
        gui->DetachFromEditor (*this);

    TimeStampLogger::Write (destructorName + " EXIT instance (" + instance + ")");
}

JYCore* JypluginAudioProcessorEditor::GetCore() const
{
    return processor.GetCore();
}

bool JypluginAudioProcessorEditor::IsModuleLoaded() const
{
    auto* core = GetCore();
    return core != nullptr && core->module != nullptr;
}

//==================================================================================================================
// OpenGL

void JypluginAudioProcessorEditor::AttachOpenGL()
{
    auto* core = GetCore();
    const auto& values = JYPrefs::GetInstance()->values;
    auto* textures = core != nullptr ? core->GetGLManager() : nullptr;

    if (! values.UseOpenGL || textures == nullptr)
        return;

    setRenderer (textures);
    attachTo (*this);

    if (values.bDoOpenGLCheck)
    {
        textures->addActionListener (this);
        textures->StartOpenGLCheck();
    }
}

void JypluginAudioProcessorEditor::DetachOpenGL()
{
    // Detaching closes the context: the renderer deletes its textures while the context is still current.
    if (isAttached())
        detach();

    setRenderer (nullptr);

    if (auto* core = GetCore())
        if (auto* textures = core->GetGLManager())
            textures->removeActionListener (this);
}

//==================================================================================================================
// Sizes

void JypluginAudioProcessorEditor::ApplyFirstSize()
{
    const auto& values = JYPrefs::GetInstance()->values;

    int width = gui->GetDefaultWidth();
    int height = gui->GetDefaultHeight();
    bool tabShown = values.bShowingTab;
    const int tabIndex = values.lastTabShowing;
    double zoom = 1.0;

    if (processor.IsStandalone())
    {
        if (values.WindowWidth != -1)
        {
            width = values.WindowWidth;
            height = values.WindowHeight;
            tabShown = values.bLastStandaloneShowTab;
        }

        // The window sizes itself next: no tab message.
        gui->ShowTabWindow (tabShown, tabIndex, false);
    }
    else
    {
        zoom = gui->GetZoom();
        gui->ShowTabWindow (gui->IsTabShown(), gui->GetTabIndex(), false);
        width = gui->GetDefaultWidth();
        height = gui->GetDefaultHeight();
    }

    const auto minimum = gui->GetMinimumSize();
    width = juce::jmax (width, minimum.getWidth());
    height = juce::jmax (height, minimum.getHeight());

    if (zoom != 1.0)
    {
        // Rounded rather than cut: the zoom recorded from the last window then gives back that window's size,
        // so reopening the editor does not shrink it by a pixel each time.
        width = juce::roundToInt (width * zoom);
        height = juce::roundToInt (height * zoom);
        TimeStampLogger::Write (constructorName + " lastZoom = " + juce::String (zoom) + " adjusting width and height to ("
                                + juce::String (width) + "," + juce::String (height) + ")");
    }

    // The stored size is the player's zoom, also when the screen is too small for it now.
    if (processor.IsStandalone())
        gui->SetChosenZoom ((double) width / gui->GetDefaultWidth());

    const auto fitted = FitToMainDisplay (width, height, constructorName);
    setSize (fitted.x, fitted.y);
    ApplyResizeLimits();
    gui->SetRecordZoomOnResize (true);
}

juce::Point<int> JypluginAudioProcessorEditor::FitToUserArea (int width, int height, juce::Rectangle<int> userArea,
                                                              bool tabShown, double aspectRatio, bool& tooBig)
{
    const int countedWidth = width - (tabShown ? GuiManager::tabPanelWidth : 0);
    tooBig = countedWidth > userArea.getWidth() || height - screenMarginY > userArea.getHeight();

    if (! tooBig || aspectRatio <= 0.0)
        return { width, height };

    const int availableWidth = userArea.getWidth() - screenMarginX;
    const int availableHeight = userArea.getHeight() - screenMarginY;
    const int heightFromWidth = (int) ((1.0 / aspectRatio) * availableWidth);

    if (heightFromWidth <= availableHeight)
        return { availableWidth, heightFromWidth };

    return { (int) (availableHeight * aspectRatio), availableHeight };
}

juce::Point<int> JypluginAudioProcessorEditor::FitToMainDisplay (int width, int height,
                                                                 const juce::String& logPrefix) const
{
    // Without a display (a host running headless) there is nothing to fit to.
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    if (display == nullptr)
        return { width, height };

    bool tooBig = false;
    const auto fitted = FitToUserArea (width, height, display->userArea, gui->HasTabWindow(),
                                       gui->GetContentAspectRatio(), tooBig);
    if (tooBig)
        TimeStampLogger::Write (logPrefix + " Initial show and fx window was bigger than screen -> resizing to "
                                + juce::String (fitted.x) + " x " + juce::String (fitted.y));
    return fitted;
}

void JypluginAudioProcessorEditor::ApplyResizeLimits()
{
    if (gui == nullptr)
        return;

    const auto minimum = gui->GetMinimumSize();
    const auto maximum = gui->GetMaximumSize();
    setResizeLimits (minimum.getWidth(), minimum.getHeight(), maximum.getWidth(), maximum.getHeight());
}

void JypluginAudioProcessorEditor::ApplyAspectRatio()
{
    if (gui == nullptr || ! IsModuleLoaded())
        return;

    if (auto* limits = getConstrainer())
        limits->setFixedAspectRatio (juce::jmax (0.0, gui->GetContentAspectRatio()));
}

void JypluginAudioProcessorEditor::resized()
{
    if (gui == nullptr)
        return;

    if (! IsModuleLoaded())
    {
        gui->setTransform ({});
        gui->setBounds (getLocalBounds());
        return;
    }

    // The manager lays itself out at the panel's default size and is drawn scaled to fill the window.
    const int defaultWidth = gui->GetDefaultWidth();
    const int defaultHeight = gui->GetDefaultHeight();
    const float scaleX = (float) getWidth() / (float) defaultWidth;
    const float scaleY = (float) getHeight() / (float) defaultHeight;

    const bool sizeChanges = gui->getBounds() != juce::Rectangle<int> (0, 0, defaultWidth, defaultHeight);
    gui->setTransform (juce::AffineTransform::scale (scaleX, scaleY));
    gui->setBounds (0, 0, defaultWidth, defaultHeight);

    // A new scale alone does not resize the manager, but its layout is what records the scale as the zoom (also
    // the return to a scale of exactly 1, which removes the transform).
    if (! sizeChanges)
        gui->resized();

    // In the standalone application a size the window was given from outside (the player resizing it) is the
    // zoom the player chose; the sizes the application gives it mark themselves as views of the moment.
    if (processor.IsStandalone() && gui->GetRecordZoomOnResize() && ! gui->IsViewResizing())
        gui->SetChosenZoom (GuiManager::GetComponentScale (*gui));
}

void JypluginAudioProcessorEditor::focusGained (FocusChangeType)
{
    if (gui != nullptr && gui->isShowing())
        gui->grabKeyboardFocus();
}

//==================================================================================================================
// Messages

void JypluginAudioProcessorEditor::actionListenerCallback (const juce::String& message)
{
    TimeStampLogger::Write (callbackName + " message=" + message);

    if (gui == nullptr)
        return;

    if ((message == Ids::TabPanelShown || message == Ids::TabPanelHidden) && processor.IsStandalone())
    {
        // The page comes and goes at the player's chosen zoom: a window fitted to the screen while the page was
        // open comes back to that zoom once it closes.
        gui->SetZoom (gui->GetChosenZoom(), false);
    }
    else if (message == Ids::TabPanelShown || message == Ids::TabPanelHidden)
    {
        const int managerWidth = juce::jmax (1, gui->getWidth());
        const int managerHeight = juce::jmax (1, gui->getHeight());
        const float scaleX = (float) getWidth() / (float) managerWidth;
        const float scaleY = (float) getHeight() / (float) managerHeight;
        const int tabWidth = message == Ids::TabPanelShown ? GuiManager::tabPanelWidth : -GuiManager::tabPanelWidth;
        const int newWidth = (int) ((float) (managerWidth + tabWidth) * scaleX);
        const int newHeight = (int) ((float) managerHeight * scaleY);

        TimeStampLogger::Write (callbackName + " horizScale:" + juce::String (scaleX) + " vertScale: "
                                + juce::String (scaleY) + " to new size of (" + juce::String (newWidth) + ","
                                + juce::String (newHeight) + ")");

        if (auto* limits = getConstrainer())
            limits->setFixedAspectRatio (0.0);
        setSize (newWidth, newHeight);
        ApplyAspectRatio();
    }
    else if (message == Ids::PluginInitialResize)
    {
        // The module's new size is shown at zoom 1; a fit to the screen is a view of the moment.
        if (processor.IsStandalone())
            gui->SetChosenZoom (1.0);
        const GuiManager::ScopedViewResize view (gui);
        ApplyResizeLimits();
        const auto fitted = FitToMainDisplay (gui->GetDefaultWidth(), gui->GetDefaultHeight(),
                                              callbackName + " message == PLUGIN_INITIAL_RESIZE");
        setSize (fitted.x, fitted.y);
        ApplyAspectRatio();
    }
    else if (message == Ids::OpenGLUnsupported)
    {
        TimeStampLogger::Write ("Testing Open GL: FAILED!");
        DetachOpenGL();

        if (auto* core = GetCore())
            core->DeleteGLManager();

        JYPrefs::GetInstance()->values.UseOpenGL = false;
    }
}
