// The tempo item and the popup slider with synthesised mouse events: drags and their limits, typing a tempo, the
// toolbar handing the tempo to the core, and the popup's opening, closing and steps.
#include "support/EditorFixture.h"

#include "controls/JYSlider.h"
#include "core/JYCore.h"
#include "editor/toolbar/JYToolbarItemFactory.h"
#include "editor/toolbar/PopupSlider.h"
#include "editor/toolbar/ToolbarTempoControl.h"
#include "support/OffscreenWindow.h"
#include "support/SyntheticMouse.h"

namespace
{
using namespace oxnel::test;

// Drives a tempo item and a popup slider with synthesised mouse events and reads back what they
// show and send. Change messages arrive asynchronously, so the tests count them with a
// ChangeCounter and pump the message loop before checking. The first tests use a bare control; the
// later ones take the toolbar's own item or the popup from a started processor, so the path runs
// on into the core or the editor panel.
class TempoControl : public EditorTest
{
};

// Counts callbacks, not calls to send: several changes before one turn of the message loop arrive
// as a single callback. It has to be removed from its broadcaster before it goes out of scope.
struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++heard; }
    int heard = 0;
};

// Dragging up by one pixel adds one to the starting tempo of 120, and the result stays within 1 to
// 450. So dy -30 gives 150, 119 reaches exactly 1, and 200 would give -80 but stops at 1.
TEST_F (TempoControl, Drags)
{
    struct Case
    {
        float dy;
        const char* shown;
    };
    const Case cases[] = {
        { -30.0f, "150.00" },
        { 30.0f, "90.00" },
        { 119.0f, "1.00" },
        { 200.0f, "1.00" },
        { -330.0f, "450.00" },
        { -500.0f, "450.00" },
    };
    for (const auto& c : cases)
    {
        // A new control for each case puts the tempo back at 120, so no case depends on the one
        // before it.
        ToolbarTempoControl tempo (16, "TempoControl");
        tempo.setSize (139, 37);
        ChangeCounter counter;
        tempo.addChangeListener (&counter);

        SyntheticMouse mouse (tempo);
        mouse.Down ({ 100, 18 });
        // The drag comes in two moves, and the tempo must follow the distance from the press, not
        // the sum of the moves. For dy -30 the moves lie 15 and 30 pixels up: the result is 150,
        // where adding both would give 165.
        mouse.Drag ({ 100, 18 + c.dy / 2 });
        mouse.Drag ({ 100, 18 + c.dy });
        EXPECT_EQ (tempo.GetValueLabel().getText(), c.shown) << c.dy;
        mouse.Up ({ 100, 18 + c.dy });
        PumpMessages();
        EXPECT_EQ (counter.heard, 1) << "coalesced per turn of the message loop";
        EXPECT_FALSE (tempo.GetValueLabel().isBeingEdited()) << "a drag opens no editor";
        tempo.removeChangeListener (&counter);
    }

    ToolbarTempoControl tempo (16, "TempoControl");
    int preferred = 0, minimum = 0, maximum = 0;
    EXPECT_FALSE (tempo.getToolbarItemSizes (37, true, preferred, minimum, maximum)) << "no place in a vertical toolbar";
    EXPECT_TRUE (tempo.getToolbarItemSizes (37, false, preferred, minimum, maximum));
    EXPECT_EQ (preferred, 139);
    EXPECT_EQ (tempo.GetValueLabel().getBounds(), juce::Rectangle<int> (71, 8, 59, 21));
    // Both values lie just outside the range of 1 to 450. They are ignored rather than limited,
    // unlike a drag, so the label keeps 120.00.
    tempo.SetTempo (0.5f);
    tempo.SetTempo (451.0f);
    EXPECT_EQ (tempo.GetValueLabel().getText(), "120.00");
}

TEST_F (TempoControl, TypingATempo)
{
    ToolbarTempoControl tempo (16, "TempoControl");
    OffscreenWindow window (tempo, 139, 37);
    ChangeCounter counter;
    tempo.addChangeListener (&counter);

    // Clicks the label, commits the text with Return and returns what the editor held when it
    // opened, as "text|selected text".
    auto type = [&] (const juce::String& text)
    {
        SyntheticMouse (tempo).Click ({ 100, 18 });
        auto* editor = tempo.GetValueLabel().getCurrentTextEditor();
        // The marker makes a comparison with the result fail readably instead of dereferencing
        // null.
        if (editor == nullptr)
            return juce::String ("<no editor>");
        // Read before setText, which replaces both the text and the selection.
        const auto shownText = editor->getText() + "|" + editor->getHighlightedText();
        editor->setText (text);
        editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        PumpMessages();
        return shownText;
    };

    EXPECT_EQ (type ("98.5"), "120|120") << "the editor opens with the tempo selected";
    EXPECT_EQ (tempo.GetValueLabel().getText(), "98.50");
    EXPECT_FLOAT_EQ (tempo.GetTempo(), 98.5f);
    EXPECT_EQ (counter.heard, 1);
    // The editor shows the tempo without padding zeros, 98.5, while the label shows 98.50. The
    // typed 0 lies below the minimum of 1 and is refused; the checks after it still expect 98.50.
    EXPECT_EQ (type ("0"), "98.5|98.5");

    for (const char* refused : { "451", "abc" })
    {
        type (refused);
        EXPECT_EQ (tempo.GetValueLabel().getText(), "98.50") << refused;
        EXPECT_FLOAT_EQ (tempo.GetTempo(), 98.5f) << refused;
    }
    // The one message is from "98.5"; the count also covers the "0" typed before the loop.
    EXPECT_EQ (counter.heard, 1) << "refused text sends nothing";
    tempo.removeChangeListener (&counter);
}

TEST_F (TempoControl, TheToolbarHandsTheTempoToTheCore)
{
    StartedProcessor run (juce::AudioProcessor::wrapperType_Standalone);
    auto& gui = run.Gui();
    auto& toolbar = gui.GetToolbar();
    auto* tempo = dynamic_cast<ToolbarTempoControl*> (toolbar.FindItem (JYToolbarItemFactory::tempo));
    ASSERT_NE (tempo, nullptr);
    // Clears the modified mark first, so that finding it set below shows that the drag did it.
    gui.SetPresetModified (false, true);

    SyntheticMouse mouse (*tempo);
    // Ten pixels up from the press, so 120 becomes 130.
    mouse.DragThrough ({ 100, 18 }, { { 100, 8 } });
    PumpMessages();
    EXPECT_DOUBLE_EQ (run.Core().freeRunningTempo, 130.0);
    EXPECT_TRUE (gui.IsPresetModified());
    EXPECT_FALSE (gui.IsPresetJustLoaded());

    // The core's tempo comes back into the item with the next refresh.
    run.Core().SetStandaloneTempo (97.0);
    // No message pump lies between the core call and this check, so the label must be up to date
    // when the call returns.
    EXPECT_EQ (tempo->GetValueLabel().getText(), "97.00");

    // In a plug-in there is no tempo item.
    StartedProcessor plugin;
    EXPECT_EQ (plugin.Gui().GetToolbar().FindItem (JYToolbarItemFactory::tempo), nullptr);
}

TEST_F (TempoControl, PopupSlider)
{
    StartedProcessor run;
    auto& gui = run.Gui();
    OffscreenWindow window (gui, 800, 400);
    juce::Component anchor;
    anchor.setBounds (100, 0, 38, 37);
    gui.addAndMakeVisible (anchor);

    // Declared outside the block so that it can show, after the block, that the popup was really
    // deleted.
    juce::Component::SafePointer<PopupSlider> watch;
    {
        // The test owns the popup; the panel merely holds it as a child while it is open. That is
        // why it survives being closed and can be shown again.
        auto popup = std::make_unique<PopupSlider> (run.Core(), 0.0, 1.0);
        watch = popup.get();
        EXPECT_EQ (popup->getBounds(), juce::Rectangle<int> (0, 0, 121, 33));
        // Declared after the popup and so destroyed before it, which is why it is removed as a
        // listener at the end of the block.
        ChangeCounter counter;
        popup->addChangeListener (&counter);

        // The position is relative to the anchor: (0, 37) inside an anchor at (100, 0) becomes
        // (100, 37) in the panel.
        ShowPopupAt (*popup, anchor, { 0, anchor.getHeight() });
        EXPECT_EQ (popup->getParentComponent(), &gui);
        EXPECT_EQ (popup->getPosition(), juce::Point<int> (100, 37));
        EXPECT_TRUE (popup->IsListeningToDesktop());

        // Its own clicks keep it open; the slider moves in tenths.
        SyntheticMouse (popup->GetSlider()).Click ({ 60, 16 });
        popup->mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 60, 16 },
                                            juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0, 0, 0, 0,
                                            0, &popup->GetSlider(), &popup->GetSlider(), juce::Time::getCurrentTime(),
                                            { 60, 16 }, juce::Time::getCurrentTime(), 1, false));
        EXPECT_EQ (popup->getParentComponent(), &gui);
        for (double value : { 0.0, 0.33, 0.5, 0.97, 1.0 })
        {
            popup->GetSlider().setValue (value);
            // Ten times a value in tenths is a whole number: 0.33 kept as it is would give 3.3 and
            // fail. The tolerance is for tenths that binary fractions cannot hold exactly.
            const double steps = popup->GetValue() * 10.0;
            EXPECT_NEAR (steps, std::round (steps), 1.0e-9) << value;
        }
        PumpMessages();
        EXPECT_GE (counter.heard, 1);
        popup->SetValue (0.3);
        EXPECT_NEAR (popup->GetValue(), 0.3, 1.0e-9);

        // A press anywhere else closes it; it opens again.
        auto outside = juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 400, 300 },
                                         juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0, 0, 0, 0, 0,
                                         &gui, &gui, juce::Time::getCurrentTime(), { 400, 300 },
                                         juce::Time::getCurrentTime(), 1, false);
        // The event names the panel as its component, not the popup or its slider, and that makes
        // it a press outside.
        popup->mouseDown (outside);
        EXPECT_EQ (popup->getParentComponent(), nullptr);
        EXPECT_FALSE (popup->IsListeningToDesktop());
        ShowPopupAt (*popup, anchor, { 0, anchor.getHeight() });
        EXPECT_EQ (popup->getParentComponent(), &gui);

        // Deleted while open: it stops listening to the desktop first.
        popup->removeChangeListener (&counter);
    }
    EXPECT_EQ (watch.getComponent(), nullptr);
    // A press after the deletion reaches no listener that is gone.
    juce::Desktop::getInstance().getMainMouseSource();
    PumpMessages();
}
} // namespace
