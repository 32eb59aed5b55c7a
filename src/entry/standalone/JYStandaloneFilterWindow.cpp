/*
 * Hosts the plug-in in a desktop window and keeps window, content and editor in step. The holder
 * owns the processor; the content wraps its editor, with a strip above it while the input is
 * muted. Sizes travel both ways: an editor that resizes itself makes the content and then the
 * window follow, while a resized window passes its size down through the editor's limits. Guard
 * flags stop these paths from feeding each other. The window also fits itself into the display's
 * work area, remembering the place the user chose apart from the place it took itself.
 */
#include "entry/standalone/JYStandaloneFilterWindow.h"

#include <cmath>

#include "core/JYCore.h"
#include "core/JYPrefs.h"
#include "instance/JypluginAudioProcessor.h"
#include "editor/GuiManager.h"

JYStandaloneFilterWindow::JYStandaloneFilterWindow (const juce::String& title, juce::Colour backgroundColour,
                                                    juce::PropertySet* settings,
                                                    const juce::Array<PluginInOuts>& channels)
    : DocumentWindow (title, backgroundColour, DocumentWindow::minimiseButton | DocumentWindow::closeButton)
{
    setConstrainer (&decoratorConstrainer);
    setTitleBarButtonsRequired (DocumentWindow::minimiseButton | DocumentWindow::closeButton, false);

    // The holder comes first: the content's constructor asks it for the processor and for the mute
    // value.
    pluginHolder = std::make_unique<JYStandalonePluginHolder> (settings, channels);
    updateContent();

    // Possible only after updateContent, which creates the editor. If the processor has no active
    // editor, the window's resizable state is left alone.
    if (auto* processor = getAudioProcessor())
        if (auto* editor = processor->getActiveEditor())
            setResizable (editor->isResizable(), false);
}

JYStandaloneFilterWindow::~JYStandaloneFilterWindow()
{
    // Playback stops before anything is taken down. The content goes next, because its destructor
    // still reaches the processor through the holder.
    pluginHolder->stopPlaying();
    clearContentComponent();
    pluginHolder = nullptr;
}

void JYStandaloneFilterWindow::updateContent()
{
    auto* content = new MainContentComponent (*this);
    decoratorConstrainer.setMainContentComponent (content);
    // The window owns the content from here on and sizes itself to it.
    setContentOwned (content, true);
}

JYStandaloneFilterWindow::MainContentComponent* JYStandaloneFilterWindow::GetMainContent() const
{
    return dynamic_cast<MainContentComponent*> (getContentComponent());
}

void JYStandaloneFilterWindow::PlaceAt (int x, int y)
{
    // Drops the memory of an earlier fit, so that the fit below starts from the new place.
    chosenPosition.reset();

    const auto& displays = juce::Desktop::getInstance().getDisplays();
    if (displays.getPrimaryDisplay() == nullptr)
    {
        // With no display there is no work area to check against, so a stored place is taken as it
        // is. A -1 in either coordinate means that none is stored.
        if (x != -1 && y != -1)
            setTopLeftPosition (x, y);
        return;
    }

    if (x != -1 && y != -1)
    {
        // The stored place counts only if the window, at its present size, would overlap some work
        // area there. With one display from 0 to 1920, a stored x of 2500 from a second screen now
        // unplugged overlaps nothing, and the window is centred instead.
        const auto stored = getBounds().withPosition (x, y);

        for (const auto& display : displays.displays)
        {
            if (display.userArea.intersects (stored))
            {
                // The move comes first because KeepOnWorkArea takes the present position as the
                // chosen one.
                setTopLeftPosition (x, y);
                KeepOnWorkArea();
                return;
            }
        }
    }

    centreWithSize (getWidth(), getHeight());
}

void JYStandaloneFilterWindow::childBoundsChanged (juce::Component* child)
{
    // The base class resizes the window around its content. Comparing the bounds before and after
    // limits the fit to calls that really changed the window.
    const auto before = getBounds();
    DocumentWindow::childBoundsChanged (child);

    if (child != nullptr && child == getContentComponent() && getBounds() != before)
        KeepOnWorkArea();
}

void JYStandaloneFilterWindow::KeepOnWorkArea()
{
    // Shrinking the editor below comes back here through the content's resize and
    // childBoundsChanged; the flag ends that round at once.
    if (keepingOnWorkArea || ! isOnDesktop())
        return;

    // The place is worked out from the player's, not from where an earlier fit moved the window.
    const auto chosen = GetChosenPosition();
    // The display is looked up at the chosen place, so a window that was shifted is still fitted
    // to the screen the user picked.
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (
        getScreenBounds().withPosition (chosen));
    if (display == nullptr)
        return;

    // Making the editor smaller resizes the window again through its content. The smaller size and the place are
    // views of the moment: the player's chosen zoom and place stay. The window's own moves are not the player's.
    const juce::ScopedValueSetter<bool> scope (keepingOnWorkArea, true);
    auto* processor = dynamic_cast<JypluginAudioProcessor*> (getAudioProcessor());
    auto* core = processor != nullptr ? processor->GetCore() : nullptr;
    const GuiManager::ScopedViewResize view (core != nullptr ? core->GetGuiManager() : nullptr);
    const auto area = display->userArea;

    auto* content = GetMainContent();
    auto* editor = content != nullptr ? content->GetEditor() : nullptr;
    if (editor != nullptr && (getWidth() > area.getWidth() || getHeight() > area.getHeight()))
    {
        // Measured in the content's coordinates, so the editor's transform is included. What
        // remains of the window's size is title bar, borders and notification strip, which do not
        // shrink with the editor.
        const auto shown = content->getLocalArea (editor, editor->getLocalBounds());
        const int aroundWidth = getWidth() - shown.getWidth();
        const int aroundHeight = getHeight() - shown.getHeight();
        if (shown.getWidth() > 0 && shown.getHeight() > 0)
        {
            // The tighter direction decides. With a work area of 1600 x 930, a window of 1600 x
            // 1230 and an editor shown at 1600 x 1200, 30 pixels of height lie around it: the
            // factors are 1600/1600 = 1 and 900/1200 = 0.75, so an unscaled editor is asked to
            // become 1200 x 900.
            const double scale = juce::jmin ((double) (area.getWidth() - aroundWidth) / shown.getWidth(),
                                             (double) (area.getHeight() - aroundHeight) / shown.getHeight());
            // A factor of zero or less means the surroundings alone fill the area, and nothing is
            // resized. Rounding down keeps the requested size from passing the edge by a pixel;
            // the editor's own constrainer may still change it.
            if (scale > 0.0 && scale < 1.0)
                editor->setBoundsConstrained (editor->getBounds().withSize (
                    (int) std::floor (editor->getWidth() * scale), (int) std::floor (editor->getHeight() * scale)));
        }
    }

    // Reads the size again, as the editor may just have shrunk. With the right edge at 1920, a
    // width of 1200 and a chosen x of 1000, the window would end at 2200 and so moves to 720. If
    // it is still wider or taller than the area, jmax keeps its left or top edge inside. Places
    // beyond the left or top edge are not corrected.
    auto bounds = getBounds().withPosition (chosen);
    if (bounds.getRight() > area.getRight())
        bounds.setX (juce::jmax (area.getX(), area.getRight() - bounds.getWidth()));
    if (bounds.getBottom() > area.getBottom())
        bounds.setY (juce::jmax (area.getY(), area.getBottom() - bounds.getHeight()));
    if (bounds.getPosition() != getPosition())
        setTopLeftPosition (bounds.getPosition());

    // Both places are kept: the chosen one for storing and for the next fit, the fitted one so
    // that moved can tell the window's own move from the user's.
    if (bounds.getPosition() != chosen)
    {
        chosenPosition = chosen;
        fittedPosition = bounds.getPosition();
    }
    else
    {
        chosenPosition.reset();
    }
}

juce::Point<int> JYStandaloneFilterWindow::GetChosenPosition() const
{
    // No remembered place means the window stands where it was put.
    return chosenPosition.value_or (getPosition());
}

void JYStandaloneFilterWindow::moved()
{
    DocumentWindow::moved();

    // The window standing elsewhere than where it moved itself: the player put it there.
    if (! keepingOnWorkArea && chosenPosition.has_value() && getPosition() != fittedPosition)
        chosenPosition.reset();
}

void JYStandaloneFilterWindow::focusGained (FocusChangeType)
{
    auto* processor = dynamic_cast<JypluginAudioProcessor*> (getAudioProcessor());
    auto* core = processor != nullptr ? processor->GetCore() : nullptr;
    // Passes the keyboard on to the GUI, since the window itself has no use for it. A component
    // must be showing before it can take the focus.
    if (auto* gui = core != nullptr ? core->GetGuiManager() : nullptr; gui != nullptr && gui->isShowing())
        gui->grabKeyboardFocus();
}

void JYStandaloneFilterWindow::activeWindowStatusChanged()
{
    // The base class enables or disables the title bar buttons with the window's active state, so
    // the loop has to run after it.
    DocumentWindow::activeWindowStatusChanged();

    // The window becomes active only some time after the press that activates it, after the press has reached
    // the button: a button disabled meanwhile would ignore that press.
    for (auto* button : { getCloseButton(), getMinimiseButton(), getMaximiseButton() })
        if (button != nullptr)
            button->setEnabled (true);
}

void JYStandaloneFilterWindow::closeButtonPressed()
{
    if (MayQuit())
        juce::JUCEApplicationBase::quit();
}

bool JYStandaloneFilterWindow::MayQuit() const
{
    // Unfinished downloads: the player decides.
    auto* processor = dynamic_cast<JypluginAudioProcessor*> (getAudioProcessor());
    auto* core = processor != nullptr ? processor->GetCore() : nullptr;
    auto* gui = core != nullptr ? core->GetGuiManager() : nullptr;
    // Without a GUI there is nobody to ask, and quitting is allowed.
    return gui == nullptr || gui->ConfirmQuitWithDownloads();
}

//==================================================================================================================

void JYStandaloneFilterWindow::DecoratorConstrainer::checkBounds (juce::Rectangle<int>& bounds,
                                                                  const juce::Rectangle<int>& previousBounds,
                                                                  const juce::Rectangle<int>& limits,
                                                                  bool isStretchingTop, bool isStretchingLeft,
                                                                  bool isStretchingBottom, bool isStretchingRight)
{
    // The size was acceptable when the window took it; worked out again from the aspect ratio it could come out a
    // pixel off, which would make a move a resize.
    const bool stretching = isStretchingTop || isStretchingLeft || isStretchingBottom || isStretchingRight;
    if (! stretching && bounds.getWidth() == previousBounds.getWidth() && bounds.getHeight() == previousBounds.getHeight())
        return;

    auto* decorated = contentComponent != nullptr ? contentComponent->getEditorConstrainer() : nullptr;

    if (decorated == nullptr)
    {
        ComponentBoundsConstrainer::checkBounds (bounds, previousBounds, limits, isStretchingTop, isStretchingLeft,
                                                 isStretchingBottom, isStretchingRight);
        return;
    }

    // The editor's constrainer knows only the editor's size, so everything around it is taken off,
    // the rest is checked, and the border is added back. With a border of 30 at the top and an
    // editor held to 3:2, a request of 800 x 630 dragged at the bottom is checked as 800 x 600; if
    // that becomes 900 x 600, the window gets 900 x 630.
    const auto border = contentComponent->computeBorder();
    const auto requestedBounds = bounds;

    border.subtractFrom (bounds);
    decorated->checkBounds (bounds, border.subtractedFrom (previousBounds), limits, isStretchingTop,
                            isStretchingLeft, isStretchingBottom, isStretchingRight);
    border.addTo (bounds);
    // Only the size is taken from the check; the position goes back to the requested one and is
    // then corrected by the edge being dragged.
    bounds = bounds.withPosition (requestedBounds.getPosition());

    // The edge opposite the dragged one must stand still even if the size was changed. Dragging
    // the top with the old bottom at 700 and a resulting height of 630 puts the top at 70. The
    // three cases below do the same for the other edges.
    if (isStretchingTop && ! isStretchingBottom)
        bounds = bounds.withBottomY (previousBounds.getBottom());

    if (! isStretchingTop && isStretchingBottom)
        bounds = bounds.withY (previousBounds.getY());

    if (isStretchingLeft && ! isStretchingRight)
        bounds = bounds.withRightX (previousBounds.getRight());

    if (! isStretchingLeft && isStretchingRight)
        bounds = bounds.withX (previousBounds.getX());
}

//==================================================================================================================
// Main content

JYStandaloneFilterWindow::MainContentComponent::MainContentComponent (JYStandaloneFilterWindow& filterWindow)
    : owner (filterWindow), notification (this)
{
    auto* processor = owner.getAudioProcessor();
    // A processor with an editor of its own may still return none, hence the null checks that
    // follow. One without gets the generic parameter view.
    editor.reset (processor->hasEditor() ? processor->createEditorIfNeeded()
                                         : new juce::GenericAudioProcessorEditor (*processor));

    inputMutedValue.referTo (owner.pluginHolder->getMuteInputValue());

    if (editor != nullptr)
    {
        editor->addComponentListener (this);
        // Adding a listener does not report the size the editor already has, so the first fit is
        // called by hand.
        componentMovedOrResized (*editor, false, true);
        addAndMakeVisible (editor.get());
    }

    // Added hidden; inputMutedChanged below decides whether it shows.
    addChildComponent (notification);

    if (owner.pluginHolder->getProcessorHasPotentialFeedbackLoop())
    {
        inputMutedValue.addListener (this);
        shouldShowNotification = inputMutedValue.getValue();
    }

    // Sets the strip's visibility and sizes the content again with the strip's height included.
    inputMutedChanged (shouldShowNotification);
}

JYStandaloneFilterWindow::MainContentComponent::~MainContentComponent()
{
    if (editor != nullptr)
    {
        // The listener goes first, so that the editor's deletion cannot call back into this
        // half-destroyed content. The processor must then forget the editor before it is deleted,
        // or it would keep a dangling pointer.
        editor->removeComponentListener (this);
        owner.pluginHolder->processor->editorBeingDeleted (editor.get());
        editor = nullptr;
    }
}

void JYStandaloneFilterWindow::MainContentComponent::resized()
{
    auto r = getLocalBounds();

    if (shouldShowNotification)
        notification.setBounds (r.removeFromTop (NotificationArea::height));

    if (editor != nullptr)
    {
        // An editor's bounds are set in coordinates before its transform, so the target corner
        // goes through the inverse: with a scale of 2, a corner wanted at y = 40 is set as 20.
        const auto newPos = r.getTopLeft().toFloat().transformedBy (editor->getTransform().inverted());

        // When the editor itself caused this resize, it is only moved; setting its size again
        // would override the one it just took. Otherwise it is asked to fill the space below the
        // strip, within its own limits.
        if (preventResizingEditor)
            editor->setTopLeftPosition (newPos.roundToInt());
        else
            editor->setBoundsConstrained (
                editor->getLocalArea (this, r.toFloat()).withPosition (newPos).toNearestInt());
    }
}

juce::ComponentBoundsConstrainer* JYStandaloneFilterWindow::MainContentComponent::getEditorConstrainer() const
{
    return editor != nullptr ? editor->getConstrainer() : nullptr;
}

juce::BorderSize<int> JYStandaloneFilterWindow::MainContentComponent::computeBorder() const
{
    juce::BorderSize<int> nativeFrame;

    // Without a peer, or when the system has not reported a frame size, the native frame counts as
    // zero.
    if (auto* peer = owner.getPeer())
        if (const auto frameSize = peer->getFrameSizeIfPresent())
            nativeFrame = *frameSize;

    return nativeFrame.addedTo (owner.getContentComponentBorder())
        .addedTo (juce::BorderSize<int> { shouldShowNotification ? (int) NotificationArea::height : 0, 0, 0, 0 });
}

void JYStandaloneFilterWindow::MainContentComponent::inputMutedChanged (bool newInputMutedValue)
{
    // The flag is set before setSize, because the resized call it triggers reads it to lay out the
    // strip.
    shouldShowNotification = newInputMutedValue;
    notification.setVisible (shouldShowNotification);

    if (editor != nullptr)
    {
        const int extraHeight = shouldShowNotification ? NotificationArea::height : 0;
        const auto rect = getSizeToContainEditor();
        setSize (rect.getWidth(), rect.getHeight() + extraHeight);
    }
}

void JYStandaloneFilterWindow::MainContentComponent::componentMovedOrResized (juce::Component&, bool, bool)
{
    // setSize calls resized before it returns, so the flag holds exactly as long as the editor
    // must not be resized in answer to its own change.
    const juce::ScopedValueSetter<bool> scope (preventResizingEditor, true);

    if (editor != nullptr)
    {
        const auto rect = getSizeToContainEditor();
        setSize (rect.getWidth(), rect.getHeight() + (shouldShowNotification ? NotificationArea::height : 0));
    }
}

juce::Rectangle<int> JYStandaloneFilterWindow::MainContentComponent::getSizeToContainEditor() const
{
    // Converted to this component's coordinates, so a scaled editor counts with its size on
    // screen; empty without an editor.
    return editor != nullptr ? getLocalArea (editor.get(), editor->getLocalBounds()) : juce::Rectangle<int>();
}

JYStandaloneFilterWindow::MainContentComponent::NotificationArea::NotificationArea (
    juce::Button::Listener* settingsButtonListener)
    : notification ("notification", "Audio input is muted to avoid feedback loop"),
      settingsButton ("Settings...")
{
    // Allowed because paint fills the whole area: the bottom line first, then all that is left
    // above it.
    setOpaque (true);
    notification.setColour (juce::Label::textColourId, juce::Colours::black);
    settingsButton.addListener (settingsButtonListener);

    addAndMakeVisible (notification);
    addAndMakeVisible (settingsButton);
}

void JYStandaloneFilterWindow::MainContentComponent::NotificationArea::paint (juce::Graphics& g)
{
    auto r = getLocalBounds();

    g.setColour (juce::Colours::darkgoldenrod);
    g.fillRect (r.removeFromBottom (1));

    g.setColour (juce::Colours::lightgoldenrodyellow);
    g.fillRect (r);
}

void JYStandaloneFilterWindow::MainContentComponent::NotificationArea::resized()
{
    auto r = getLocalBounds().reduced (5);
    // The button takes its 70 pixels from the right first; the label gets the rest.
    settingsButton.setBounds (r.removeFromRight (70));
    notification.setBounds (r);
}

//==================================================================================================================

juce::String MakeMainWindowTitle (const JYPrefs& prefs)
{
    auto title = prefs.GetProductName() + " " + prefs.GetVersion();

    if (prefs.values.UseTestServer)
        title << " (TEST SERVER!)";

    return title;
}

JYStandaloneFilterWindow* FindStandaloneMainWindow()
{
    auto& desktop = juce::Desktop::getInstance();

    // Searches the desktop rather than asking the application object, so it also works when the
    // window was created without one.
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = dynamic_cast<JYStandaloneFilterWindow*> (desktop.getComponent (i)))
            return window;

    return nullptr;
}

void BuildMainWindowTitle()
{
    // The last instance's teardown deletes the preferences: asking for them then would make a new, orphaned set.
    if (JYPrefs::GetUserCount() <= 0)
        return;

    // Without a main window the call does nothing.
    if (auto* window = FindStandaloneMainWindow())
        window->setName (MakeMainWindowTitle (*JYPrefs::GetInstance()));
}
