/*
 * Shows a control's value in a bubble and lets the player type a new one there. Show attaches the
 * bubble and starts the update timer; each Tick compares the value and text with the last ones,
 * lays out changes and decides when to linger or fade, and the close timer ends in Hide.
 * StartEditing halts that cycle and puts a text field over the bubble. When the field closes,
 * editorHidden comes first and hides the bubble with its text kept, then labelTextChanged commits
 * the typed text against it and shows the bubble again.
 */
#include "controls/JYToolTip.h"

#include <cmath>

#include "controls/JYComponent.h"
#include "controls/JYComponentUndo.h"
#include "controls/NonFiniteNumbers.h"
#include "controls/JYToolTipManager.h"
#include "controls/JYTooltipLabel.h"
#include "core/JYCore.h"
#include "core/JYPrefs.h"
#include "core/ModuleObject.h"
#include "controls/PanelEditorSide.h"
#include "graphics/TypedNumber.h"
#include "platform/TimeStampLogger.h"

// The 150 is the fade length of the framework's own message bubble; FadeOut here works with fadeMs
// instead.
JYToolTip::JYToolTip (JYToolTipManager& owner, JYComponent& target, juce::Component& parentToUse,
                      bool shouldAdjust, bool shouldHover)
    : juce::BubbleMessageComponent (150),
      manager (owner),
      control (&target),
      widget (target.GetWidget()),
      parent (&parentToUse)
{
    Show (shouldAdjust, shouldHover);
}

JYToolTip::~JYToolTip()
{
    // The manager's editing flag outlives the bubble, so it has to be lowered here if the field is
    // still open.
    if (editing)
        manager.SetEditing (false);

    StopAllTimers();
    Listen (false);

    if (editorLabel != nullptr)
        editorLabel->removeListener (this);

    if (auto* p = getParentComponent())
        p->removeChildComponent (this);

    // Weak references to the bubble turn null here, before its members are destroyed.
    masterReference.clear();
}

JYComponent* JYToolTip::GetControl() const
{
    return control.get();
}

void JYToolTip::StopAllTimers()
{
    // The calls name MultiTimer because the bubble base class is itself a Timer, which would make
    // a bare stopTimer ambiguous.
    juce::MultiTimer::stopTimer (updateTimerId);
    juce::MultiTimer::stopTimer (closeTimerId);
    juce::MultiTimer::stopTimer (lingerTimerId);
}

void JYToolTip::Listen (bool shouldListen)
{
    if (shouldListen == listening)
        return;

    if (auto* w = widget.getComponent())
    {
        if (shouldListen)
            w->addMouseListener (this, false);
        else
            w->removeMouseListener (this);
    }

    // With the widget gone nothing was registered, so the flag stays false and a later call may
    // try again.
    listening = shouldListen && widget != nullptr;
}

//==================================================================================================================
// Showing and hiding

void JYToolTip::Show (bool shouldAdjust, bool shouldHover)
{
    // A bubble that is already shown keeps its modes; the new arguments are dropped.
    if (shown)
        return;

    hover = shouldHover;
    adjusting = shouldAdjust;
    // The next tick takes a fresh reference position for the hover test.
    mouseSeen = false;
    StopFading();

    if (auto* p = parent.getComponent())
        p->addAndMakeVisible (this);
    else
        setVisible (true);

    Listen (true);
    // -1.0 lies outside the normalized range of 0 to 1, so the first tick sees a change and
    // fetches the text.
    lastValue = -1.0;
    juce::MultiTimer::startTimer (updateTimerId, updateIntervalMs);
    shown = true;
}

void JYToolTip::Hide (bool keepText)
{
    if (! shown)
        return;

    if (auto* p = getParentComponent())
        p->removeChildComponent (this);

    StopAllTimers();
    Listen (false);
    shown = false;
    lastValue = -1.0;
    // An emptied text differs from the next one fetched, which makes Tick lay the bubble out anew.
    if (! keepText)
        text.clear();
}

void JYToolTip::StopFading()
{
    // A fade still running would make the bubble invisible and transparent when it ends, whatever it shows then.
    juce::Desktop::getInstance().getAnimator().cancelAnimation (this, false);
    setAlpha (1.0f);
}

void JYToolTip::FadeOut()
{
    // A bubble already fading is invisible and returns here, so its close timer is not started
    // over.
    if (! isShowing())
        return;

    // The animator fades a picture of the bubble, which it must take while the bubble still shows;
    // only then may the bubble itself become invisible.
    juce::Desktop::getInstance().getAnimator().fadeOut (this, fadeMs);
    setVisible (false);
    juce::MultiTimer::startTimer (closeTimerId, fadeMs);
}

//==================================================================================================================
// Text and layout

juce::String JYToolTip::FetchText() const
{
    auto* target = control.get();
    if (target == nullptr)
        return {};

    auto* owner = target->GetOwner();
    if (owner == nullptr)
        return target->GetValueText();

    auto* core = target->GetCore();
    // With an owner record but no module to ask, the text is empty; the control's own text serves
    // only controls without a record.
    if (core == nullptr || core->module == nullptr)
        return {};

    return juce::String::fromUTF8 (core->module->GetDisplayText (owner));
}

void JYToolTip::UpdateBubble()
{
    auto* target = control.get();
    auto* targetWidget = widget.getComponent();
    if (target == nullptr || targetWidget == nullptr)
        return;

    const auto& name = target->GetDisplayName();
    attributedText = juce::AttributedString (name.isEmpty() ? text : name + " \n" + text);
    attributedText.setFont (juce::Font (12.0f, juce::Font::bold));
    attributedText.setColour (juce::Colour (0xffffffffu));
    attributedText.setJustification (juce::Justification::centred);

    toFront (false);
    // The layout must exist before setPosition, which asks getContentSize for the bubble's size.
    layout.createLayoutWithBalancedLineLengths (attributedText, 512.0f);
    setPosition (targetWidget, 0, 0);

    // A new text of the same size leaves the bounds as they were, which repaints nothing by itself.
    repaint();
}

void JYToolTip::getContentSize (int& width, int& height)
{
    // The 16 pixels are the margins of both sides together, and the sum is cut to whole pixels: a
    // layout 40.5 wide gives 56. The centred text then has about 8 pixels on each side.
    width = (int) (layout.getWidth() + 16.0f);
    height = (int) (layout.getHeight() + 16.0f);
}

void JYToolTip::paintContent (juce::Graphics& g, int width, int height)
{
    layout.draw (g, { 0.0f, 0.0f, (float) width, (float) height });
}

//==================================================================================================================
// Timers

void JYToolTip::timerCallback (int timerId)
{
    switch (timerId)
    {
        case updateTimerId:
            Tick();
            break;

        case lingerTimerId:
            // These timers repeat until stopped. The close timer needs no such line, because Hide
            // stops it with the others.
            juce::MultiTimer::stopTimer (lingerTimerId);
            FadeOut();
            break;

        case closeTimerId:
            Hide();
            break;

        default:
            break;
    }
}

void JYToolTip::Tick()
{
    auto* target = control.get();
    if (target == nullptr || widget == nullptr)
        return;

    if (hover)
    {
        const auto mouse = manager.GetMousePosition();
        // Movement is measured from where the mouse was on the first tick, about 100 ms after
        // Show, not from where it was when the bubble was requested.
        if (! mouseSeen)
        {
            firstMousePosition = mouse;
            mouseSeen = true;
        }
        else if (! adjusting && ! JYToolTipManager::IsNear (mouse, firstMousePosition)
                 && ! juce::MultiTimer::isTimerRunning (closeTimerId))
        {
            FadeOut();
        }
    }

    // A control that is not automatable has its text fetched on every tick; an automatable one
    // only when its normalized value has moved, which spares the module the call.
    bool fetch = true;
    if (target->IsAutomatable())
    {
        const auto normalized = target->GetNormalizedValue();
        if (normalized == lastValue)
        {
            fetch = false;
        }
        else
        {
            // A change during the linger cancels the countdown, so the bubble does not fade while
            // the value is still moving.
            if (! adjusting)
                juce::MultiTimer::stopTimer (lingerTimerId);
            lastValue = normalized;
        }
    }

    if (fetch)
    {
        const auto fetched = FetchText();
        if (fetched != text)
        {
            text = fetched;
            UpdateBubble();
            // Leaving here puts the linger off to the first tick without a new text. For a last
            // change seen at 0 ms, the countdown starts at about 100, the fade at 350 and the
            // bubble closes at 600.
            return;
        }
    }

    if (! adjusting && ! hover && ! editing && ! juce::MultiTimer::isTimerRunning (lingerTimerId))
        juce::MultiTimer::startTimer (lingerTimerId, lingerMs);
}

//==================================================================================================================
// The control's mouse

void JYToolTip::mouseUp (const juce::MouseEvent& e)
{
    // The bubble receives its own mouse events through this same method, so the source is checked.
    // Once adjusting is false, Tick applies the hover or linger rule.
    if (e.eventComponent == widget.getComponent())
        adjusting = false;
}

void JYToolTip::mouseExit (const juce::MouseEvent& e)
{
    if (e.eventComponent == widget.getComponent() && ! juce::MultiTimer::isTimerRunning (closeTimerId))
        FadeOut();
}

//==================================================================================================================
// Editing

void JYToolTip::StartEditing()
{
    auto* target = control.get();
    if (target == nullptr || widget == nullptr)
        return;

    // This also stops the timers and the listening to the widget, and neither is started again
    // below, so no tick or mouse exit changes or fades the bubble while the player types.
    Hide();
    StopFading();
    // Hide does nothing on a bubble not marked as shown, and EndEditing relies on it to take this
    // one down.
    shown = true;
    editing = true;
    manager.SetEditing (true);

    if (auto* p = parent.getComponent())
        p->addAndMakeVisible (this);
    else
        setVisible (true);

    lastValue = target->GetNormalizedValue();
    // This text fills the field and is later what CommitEdit compares the typed text with.
    text = FetchText();
    UpdateBubble();

    if (editorLabel != nullptr)
        editorLabel->removeListener (this);

    // The label asks through this function where the mouse is and whether a button is down.
    // Capturing this is sound because the bubble owns the label.
    editorLabel = std::make_unique<JYTooltipLabel> ([this] (juce::Point<int>& screenPosition)
    {
        screenPosition = manager.GetMousePosition();
        return manager.IsMouseButtonDown();
    });

    editorLabel->setText (text, juce::dontSendNotification);
    editorLabel->setColour (juce::Label::backgroundWhenEditingColourId, juce::Colour (0xff263238u));
    editorLabel->setColour (juce::Label::textWhenEditingColourId, juce::Colour (0xffffffffu));
    // The bubble's own font and little margin: the text fits the field as it fitted the bubble.
    editorLabel->setFont (juce::Font (12.0f, juce::Font::bold));
    editorLabel->setBorderSize ({ 1, 2, 1, 2 });

    // The field lies over the bubble's value text (its lower line under a name), 3 pixels in from the sides, so
    // that none of the text it replaces shows beside it. The bubble sits at no distance from its control, so its
    // content starts at its own top-left corner.
    int contentWidth = 0, contentHeight = 0;
    getContentSize (contentWidth, contentHeight);
    const int bubbleHeight = getHeight();

    // Under a name the field takes the lower half: with bubble and content 44 pixels high it
    // starts at 22 and is 21 high. Without a name it covers nearly the whole content and is at
    // least 20 wide.
    if (target->GetDisplayName().isEmpty())
        editorLabel->setBounds (3, 1, juce::jmax (20, contentWidth - 6), contentHeight - 2);
    else
        editorLabel->setBounds (3, bubbleHeight / 2, contentWidth - 6, contentHeight / 2 - 1);

    addAndMakeVisible (*editorLabel);
    editorLabel->addListener (this);
    // The last false means that losing the focus confirms the typed text instead of discarding it.
    editorLabel->setEditable (true, false, false);
    editorLabel->showEditor();
}

void JYToolTip::editorHidden (juce::Label* label, juce::TextEditor&)
{
    if (label == editorLabel.get())
        EndEditing();
}

void JYToolTip::EndEditing()
{
    // The label is taken out but not deleted: the framework is still running inside it, and
    // CommitEdit has yet to read its text.
    if (editorLabel != nullptr)
        removeChildComponent (editorLabel.get());

    editing = false;
    // The text is kept because CommitEdit, which follows, needs it to tell whether the player
    // changed anything.
    Hide (true);
    manager.SetEditing (false);
}

void JYToolTip::labelTextChanged (juce::Label* label)
{
    if (label == editorLabel.get())
        CommitEdit();
}

void JYToolTip::CommitEdit()
{
    auto* target = control.get();
    if (target == nullptr || editorLabel == nullptr)
        return;

    // "3,5" is read as "3.5".
    const auto typed = editorLabel->getText().replaceCharacter (',', '.');
    if (typed != text)
    {
        // Text that is not a number is refused: the control keeps its value, which the bubble shows again. "nan",
        // "inf" and numbers too large for a double are refused too, and logged once per control as such.
        const auto number = ReadTypedNumber (typed);
        if (! number.has_value())
        {
            // This only picks the log entry: "abc" reads as 0, which is finite, and is logged as
            // not a number, while "inf" goes to the non-finite log.
            if (const auto spelled = typed.getDoubleValue(); std::isfinite (spelled))
                TimeStampLogger::Write ("The value \"" + typed + "\" typed for " + target->GetDisplayName()
                                        + " is not a number; the value stays");
            else
                NonFiniteNumbers::ControlTakes (*target, { spelled }, NonFiniteNumbers::Source::typedValue);
            // As a hover bubble it does not linger but stays until the mouse moves away.
            Show (adjusting, true);
            return;
        }

        const auto value = *number;
        // Read before the module is told, since that call may change the control's value.
        const auto before = target->GetValue();
        target->NotifyModuleValue (value, typed);

        // The module may have deleted the control while it took the value.
        if (auto* live = control.get())
        {
            // The undo step stores the value the control ended up with, which may differ from the
            // number typed.
            const auto after = live->GetValue();
            auto* core = live->GetCore();
            auto* gui = core != nullptr ? core->GetEditorSide() : nullptr;

            if (gui != nullptr)
            {
                if (JYPrefs::GetInstance()->values.AddUndoForControls)
                {
                    // A transaction of its own lets this edit be undone apart from earlier steps.
                    // The undo manager takes ownership of the action.
                    gui->GetUndoManager().beginNewTransaction ("Edit " + live->GetDisplayName());
                    gui->GetUndoManager().perform (new JYComponentUndo (core, *live, before, after, true));
                }
                else
                {
                    gui->MarkPresetChangedByControl();
                }
            }
        }

        // The bubble comes back only for a control that survived the module's call.
        if (control != nullptr)
            Show (adjusting, true);
    }
}
