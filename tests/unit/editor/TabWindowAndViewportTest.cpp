// The mapping view's keys and the MPE mode with the real tabbed panel, the wheel over the zoomed panel's viewport and
// auto-scrolling while a drag nears the viewport's edges.
#include "support/EditorFixture.h"
#include "support/OffscreenWindow.h"
#include "support/ProbeControls.h"
#include "support/ScopedPref.h"

#include "controls/JYKnob.h"
#include "editor/GuiManagerViewport.h"
#include "editor/MyTabbedComponent.h"
#include "editor/TabbedPanel.h"
#include "mapping/ControlMappingManager.h"

namespace
{
using namespace oxnel::test;
namespace op = hostabi::op;

// The fixture is empty because the tests need different set-ups. The first two run a started
// processor with its real editor, the others a ZoomedPanel around a probe panel.
class TabWindowAndViewport : public EditorTest
{
};

const juce::ModifierKeys ctrl (juce::ModifierKeys::ctrlModifier);

TEST_F (TabWindowAndViewport, MappingKeysShowAndHideTheirPageAndWidenTheEditorAtItsScale)
{
    struct Case
    {
        bool mpeMode;
        juce::KeyPress key;
        int page;  // what GuiManager reports while the view is open
    };
    // Without MPE mode the mapping page stands alone. With it, Ctrl+2 opens the mapping page as 0
    // and Ctrl+1 opens page 1.
    const Case cases[] = {
        { false, juce::KeyPress ('2', ctrl, 0), 0 },
        { true, juce::KeyPress ('2', ctrl, 0), 0 },
        { true, juce::KeyPress ('1', ctrl, 0), 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key.getTextDescription() + (c.mpeMode ? " with MPE mode" : ""));
        StartedProcessor run;
        // Set before the editor is created, so that the window opens in the mode under test. It is
        // declared after the processor, so the old value returns while the processor still exists.
        ScopedPref<bool> mpe (&JYPrefs::Values::bMPEMode, c.mpeMode);
        auto& gui = run.Gui();
        std::unique_ptr<juce::AudioProcessorEditor> editor (run.processor->createEditorIfNeeded());
        // Declared after the editor it shows, so the window is taken down first.
        OffscreenWindow window (*editor, editor->getWidth(), editor->getHeight());
        window.AcceptFocus();
        gui.grabKeyboardFocus();
        gui.SetZoom (1.5, false);
        // Measured after zooming, so that the differences below come from the panel alone.
        const int width = editor->getWidth();
        const int height = editor->getHeight();

        ASSERT_TRUE (window.PressKey (c.key));
        PumpMessages();
        ASSERT_TRUE (gui.HasTabWindow());
        auto& panel = *gui.GetTabbedPanel();
        EXPECT_EQ (panel.IsSinglePageMode(), ! c.mpeMode);
        EXPECT_EQ (gui.GetCurrentTab(), c.page);
        EXPECT_EQ (JYPrefs::GetInstance()->values.lastTabShowing, c.page);
        EXPECT_TRUE (panel.isShowing());
        EXPECT_EQ (panel.getBounds().getX(), 0);
        // The panel adds 390 px at scale 1, so 390 x 1.5 = 585 here. The tolerance of 2 allows for
        // rounding when sizes are scaled.
        EXPECT_NEAR (editor->getWidth(), width + 585, 2);  // 390 at 1.5
        EXPECT_EQ (editor->getHeight(), height);
        // The mapping manager's timer must run while page 0 is open and stay off for page 1, even
        // though the panel is open in both cases.
        EXPECT_EQ (run.Core().GetMappingManager()->isTimerRunning(), c.page == 0);

        // The focus goes back to where it was for the first press, so that the same key closes the
        // panel whatever took the focus on opening.
        gui.grabKeyboardFocus();
        ASSERT_TRUE (window.PressKey (c.key));
        PumpMessages();
        EXPECT_FALSE (gui.HasTabWindow());
        EXPECT_NEAR (editor->getWidth(), width, 2);
        EXPECT_FALSE (run.Core().GetMappingManager()->isTimerRunning());
    }
}

TEST_F (TabWindowAndViewport, TheMpeModeRebuildsTheOpenPanelsPages)
{
    StartedProcessor run;
    auto& gui = run.Gui();
    gui.ShowTabWindow (true, 0, false);
    ASSERT_TRUE (gui.GetTabbedPanel()->IsSinglePageMode());

    // Both steps are needed here: the stored preference is written first and SetMPEMode is then
    // called on the open panel, which must swap its pages without being closed.
    JYPrefs::GetInstance()->values.bMPEMode = true;
    gui.SetMPEMode (true);
    ASSERT_NE (gui.GetTabbedPanel()->GetTabs(), nullptr);
    EXPECT_EQ (gui.GetTabbedPanel()->GetTabs()->getNumTabs(), 2);

    // Turning the mode off brings back the single page, and also leaves the shared preference off
    // for whatever runs next.
    JYPrefs::GetInstance()->values.bMPEMode = false;
    gui.SetMPEMode (false);
    EXPECT_TRUE (gui.GetTabbedPanel()->IsSinglePageMode());
    // Rebuilding the pages must not leave the mapping page open with its timer stopped.
    EXPECT_TRUE (run.Core().GetMappingManager()->isTimerRunning());
}

//==================================================================================================================

/** A probe panel with a knob, zoomed in a viewport larger than its view, on the desktop. */
struct ZoomedPanel
{
    ZoomedPanel()
    {
        const int id = probe.CreateKnob (0, "Cutoff", 0.0, 1.0, 0.5);
        knob = probe.FindAs<JYKnob> (id);
        probe.CallIdInt (op::setControlInteractive, id, 1);
        // The knob covers 100 to 160 in both directions, so the panel point (130, 130) is its
        // centre and (400, 400) lies well outside.
        knob->setBounds (100, 100, 60, 60);

        window = std::make_unique<OffscreenWindow> (probe.Gui(), 800, 537);
        // The viewport must be switched on before the pointer to it is fetched in the next line.
        probe.Gui().UseViewport (true);
        viewport = probe.Gui().GetViewport();
        // Much larger than the 800 x 537 window, which gives the view room to scroll both ways.
        probe.Panel().setSize (2000, 1500);
    }

    /** Where a point of a component is in the window (the peer's coordinates). */
    juce::Point<float> InWindow (juce::Component& component, juce::Point<int> point) const
    {
        return window->getLocalPoint (&component, point).toFloat();
    }

    void Wheel (juce::Point<float> inWindow, float deltaY)
    {
        juce::MouseWheelDetails wheel {};
        wheel.deltaY = deltaY;
        // Each wheel event gets a later time than the one before, so no two carry the same time
        // stamp.
        time += 100;
        window->getPeer()->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, inWindow, time, wheel);
    }

    ProbeControls probe;
    JYKnob* knob = nullptr;
    // Declared after the probe whose GuiManager it shows, so the window is destroyed before that
    // component.
    std::unique_ptr<OffscreenWindow> window;
    GuiManagerViewport* viewport = nullptr;
    juce::int64 time = juce::Time::currentTimeMillis();
};

TEST_F (TabWindowAndViewport, TheWheelOverAKnobTurnsItOnlyWithThePreferenceAndElsewhereScrollsTheView)
{
    struct Case
    {
        bool preference;
        bool overKnob;
        bool knobTurns, viewScrolls;
    };
    const Case cases[] = {
        { true, true, true, false },
        { false, true, false, true },  // the panel hands on what the knob drops
        { true, false, false, true },
        { false, false, false, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.preference ? "preference on, " : "preference off, ") + (c.overKnob ? "knob" : "panel"));
        ZoomedPanel zoomed;
        ScopedPref<bool> wheel (&JYPrefs::Values::bMouseWheelingOverControlsAdjustsValue, c.preference);
        // Starting away from the corner lets the view move in either direction. This must come
        // before the point is converted, because scrolling changes where a panel point lies in the
        // window.
        zoomed.viewport->setViewPosition (50, 50);
        const auto where = zoomed.InWindow (zoomed.probe.Panel(), c.overKnob ? juce::Point<int> (130, 130)
                                                                            : juce::Point<int> (400, 400));
        zoomed.Wheel (where, -0.5f);

        // Just one of the two may react to the wheel. Any change from the starting value or
        // position counts, so the test does not depend on step sizes.
        EXPECT_EQ (zoomed.knob->getValue() != 0.5, c.knobTurns);
        EXPECT_EQ (zoomed.viewport->getViewPosition() != juce::Point<int> (50, 50), c.viewScrolls);
    }
}

TEST_F (TabWindowAndViewport, AutoScrollingMeasuresFromTheViewportsEdges)
{
    struct Case
    {
        const char* where;
        juce::Point<int> mouseInViewport;  // relative to the viewport's top left
        bool scrollsUp;
    };

    ZoomedPanel zoomed;
    auto& gui = zoomed.probe.Gui();
    auto& viewport = *zoomed.viewport;
    const Case cases[] = {
        { "10 px inside the top edge", { viewport.getWidth() / 2, 10 }, true },
        { "the middle", { viewport.getWidth() / 2, viewport.getHeight() / 2 }, false },
    };

    // Timer 2 drives the auto-scrolling and runs only between switching it on and off. The test
    // calls its callback directly instead of waiting for it.
    gui.SetAutoScroll (true);
    EXPECT_TRUE (gui.isTimerRunning (2));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.where);
        const auto inWindow = zoomed.InWindow (viewport, c.mouseInViewport);
        auto* peer = zoomed.window->getPeer();
        const auto now = juce::Time::currentTimeMillis();
        // A press with the left button makes the mouse count as dragging, which the next line
        // requires before any tick is tried.
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inWindow,
                                juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, now);
        ASSERT_GT (juce::Desktop::getInstance().getNumDraggingMouseSources(), 0);

        // The display's pointer is shared with tests running beside this one: a tick counts only when the pointer
        // stayed where it was put.
        juce::Point<int> position;
        bool pointerStayed = false;
        for (int attempt = 0; attempt < 20 && ! pointerStayed; ++attempt)
        {
            // The position is reset for every attempt, since a tick with a displaced pointer may
            // already have scrolled the view.
            viewport.setViewPosition (200, 500);
            juce::Desktop::setMousePosition (zoomed.window->localPointToGlobal (inWindow).roundToInt());
            gui.timerCallback (2);
            position = viewport.getViewPosition();
            // Read after the tick: if the pointer is still at the intended spot, the position just
            // taken is accepted, otherwise the attempt is repeated, up to 20 times.
            pointerStayed = viewport.getMouseXYRelative() == c.mouseInViewport;
        }
        // The button is released before the assertion, because a failing ASSERT leaves the test at
        // once and would leave the mouse pressed.
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inWindow, {}, 0.0f, 0.0f, now + 10);
        ASSERT_TRUE (pointerStayed);

        // The pointer is halfway across the viewport, far from the side edges, so nothing may move
        // horizontally.
        EXPECT_EQ (position.x, 200);
        if (c.scrollsUp)
            EXPECT_EQ (position.y, 480);  // 20 px into the 30 px border
        else
            EXPECT_EQ (position.y, 500);
    }

    gui.SetAutoScroll (false);
    EXPECT_FALSE (gui.isTimerRunning (2));
}
} // namespace
