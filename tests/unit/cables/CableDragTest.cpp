// Dragging cables out of jacks and platters and dropping them, and Ctrl-click connecting, driven by mouse events
// made up for the jacks and platters; checked through the cables and the undo history.

#include <gtest/gtest.h>

#include "cables/CableMgrCableDrawer.h"
#include "cables/DragCableDrawer.h"
#include "lookandfeel/JYLookAndFeel.h"
#include "support/CablePanel.h"
#include "support/SyntheticMouse.h"

using namespace oxnel::test;

namespace
{
/** Every cable as "first-second", each end "platter:index" or the jack's id off a platter; sorted. */
juce::String Cables (CablePanel& panel)
{
    // The order of a cable's two ends is kept, so "Out:0-In:0" and "In:0-Out:0" are different
    // results; tests use this to tell whether a cable was made anew from its other end.
    juce::StringArray all;
    const auto place = [] (JYJack* jack)
    {
        if (jack == nullptr)
            return juce::String ("-");
        auto* platter = jack->GetMultiJack();
        return platter != nullptr ? platter->GetName() + ":" + juce::String (platter->IndexOfJack (jack))
                                  : "#" + juce::String (jack->GetId());
    };
    for (auto* cable : panel.Layer()->GetCables())
        all.add (place (cable->GetFirstEnd()) + "-" + place (cable->GetSecondEnd()));
    // Sorting makes the text independent of the order in which cables were connected. A "#" comes
    // before letters, so cables that begin at a jack off a platter are listed first.
    all.sort (false);
    return all.joinIntoString (",");
}

/** A press on a component, drags through points given in the layer's coordinates, and the release at the last. */
void DragFrom (juce::Component& source, CableMgr& layer, std::initializer_list<juce::Point<float>> layerPoints,
               juce::ModifierKeys mods = SyntheticMouse::Left())
{
    SyntheticMouse mouse (source);
    // Handling the drag may delete the source, for instance when a platter gives up a jack. The
    // release is then left out instead of being sent to a dead component.
    juce::WeakReference<juce::Component> alive (&source);
    // Converts at the moment of each event, so a source that moves or grows during the drag still
    // gets the intended point of the layer.
    const auto local = [&] (juce::Point<float> p) { return source.getLocalPoint (&layer, p); };

    mouse.Down (source.getLocalBounds().toFloat().getCentre(), mods);
    // With an empty list of points the release would land at the layer's origin, so callers give
    // at least one point.
    juce::Point<float> last;
    for (auto p : layerPoints)
    {
        mouse.Drag (local (p));
        last = p;
    }
    if (alive != nullptr)
        mouse.Up (local (last));
}

/** Platter animations off, so that opening is immediate; the shared settings given back afterwards. */
struct InstantPlatters
{
    // The scope member is constructed before this body runs, so the change falls inside the scope
    // and does not reach later tests.
    InstantPlatters() { scope->jackPlatterAnimations = false; }
    CableSettingsScope scope;
};

/** Platters "Out" (kind 1) and "In" (kind 0) of three jacks with one cable Out:0-In:0, a platter "Out2" (kind 1)
    without cables, and free jacks off any platter. */
struct Patch
{
    Patch()
    {
        out = panel.MakePlatter (0, "Out", 1, 3, 20, 100, 100);
        in = panel.MakePlatter (1, "In", 0, 3, 20, 300, 100);
        out2 = panel.MakePlatter (2, "Out2", 1, 3, 20, 100, 300);
        freeOut = panel.JackCentredAt (1, { 600, 100 });
        freeIn = panel.JackCentredAt (0, { 700, 300 });
        layer = panel.Layer();
        // Passing false keeps the connection out of the undo history. The tests rely on this: they
        // start with nothing to undo, and whatever can be undone afterwards came from the drag.
        layer->Connect (panel.JackIds (out)[0], panel.JackIds (in)[0], false);
        settings.scope->hoverHighlight = true;
    }

    juce::Point<float> CentreOf (int id) { return panel.Jack (id)->GetCentreInLayer(); }
    juce::Point<float> PlatterCentre (int id)
    {
        // Uses the platter's present bounds. Opening or growing a platter can change the result,
        // so tests that need the place from before a drag read it first.
        return layer->getLocalPoint (panel.Platter (id), panel.Platter (id)->getLocalBounds().toFloat().getCentre());
    }

    CablePanel panel;
    InstantPlatters settings;
    CableMgr* layer = nullptr;
    int out = 0, in = 0, out2 = 0, freeOut = 0, freeIn = 0;
    // A point away from the jacks and platters made above, used for drops that must hit nothing.
    // Tests that add their own have to keep clear of it.
    const juce::Point<float> empty { 500.0f, 450.0f };
};
} // namespace

TEST (CableDrags, AFreeJackDraggedIntoEmptySpaceLeavesNothing)
{
    Patch patch;
    // The first point starts the drag, the second moves the loose end, and the last is where it is
    // released. A new cable that finds no jack must not leave even an empty undo step.
    DragFrom (*patch.panel.Jack (patch.freeOut), *patch.layer, { { 620, 120 }, { 550, 300 }, patch.empty });

    EXPECT_EQ (Cables (patch.panel), "Out:0-In:0");
    EXPECT_FALSE (patch.panel.Undo().canUndo());
    EXPECT_TRUE (patch.layer->IsNoDragInProgress());
    EXPECT_EQ (patch.layer->GetDragDrawer().getParentComponent(), nullptr);
    EXPECT_TRUE (patch.layer->GetDragDrawer().GetCables().isEmpty());
    EXPECT_NE (patch.layer->GetCableDrawer().getCachedComponentImage(), nullptr) << "buffered again after the drop";
}

TEST (CableDrags, AnEndDraggedIntoEmptySpaceUnplugsInOneUndoableStep)
{
    Patch patch;
    // A press on a closed platter that has a cable picks up the end of that cable. Platter "Out2",
    // which has none, starts a new cable in the tests below.
    DragFrom (*patch.panel.Platter (patch.out), *patch.layer, { { 130, 130 }, { 300, 300 }, patch.empty });

    EXPECT_EQ (Cables (patch.panel), "");
    EXPECT_EQ (patch.panel.Undo().getUndoDescription(), "Connect Cable");
    ASSERT_TRUE (patch.panel.Undo().undo());
    EXPECT_EQ (Cables (patch.panel), "Out:0-In:0");
    EXPECT_FALSE (patch.panel.Undo().canUndo()) << "one step";
}

TEST (CableDrags, EndsDroppedBackOnTheirOwnPlatter)
{
    {
        SCOPED_TRACE ("the first end: the cable as it was, nothing recorded");
        Patch patch;
        // Read before the drag, while the platter is untouched.
        const auto home = patch.PlatterCentre (patch.out);
        DragFrom (*patch.panel.Platter (patch.out), *patch.layer, { { 130, 130 }, { 300, 300 }, home });
        EXPECT_EQ (Cables (patch.panel), "Out:0-In:0");
        EXPECT_FALSE (patch.panel.Undo().canUndo());
    }
    {
        SCOPED_TRACE ("the second end: a disconnect and a connect");
        Patch patch;
        const auto home = patch.PlatterCentre (patch.in);
        DragFrom (*patch.panel.Platter (patch.in), *patch.layer, { { 330, 130 }, { 300, 300 }, home });
        // The cable is made anew from its other end, so the ends have changed places. One undo
        // takes back both the connect and the disconnect and restores the original order.
        EXPECT_EQ (Cables (patch.panel), "In:0-Out:0");
        EXPECT_EQ (patch.panel.Undo().getUndoDescription(), "Connect Cable");
        ASSERT_TRUE (patch.panel.Undo().undo());
        EXPECT_EQ (Cables (patch.panel), "Out:0-In:0");
    }
}

TEST (CableDrags, DropsOnJacksThatCannotTakeTheCable)
{
    {
        SCOPED_TRACE ("an occupied compatible jack gives its cable up; the new cable takes a free jack there");
        Patch patch;
        // A second cable makes In:1 an occupied jack while In:2 stays free, so there is still room
        // on the platter for the dropped cable.
        patch.layer->Connect (patch.panel.JackIds (patch.out)[1], patch.panel.JackIds (patch.in)[1], false);
        patch.panel.Platter (patch.in)->StartAnimation (false);
        // Read after the platter has been opened, since the drop has to hit this one jack and not
        // the closed platter.
        const auto occupied = patch.CentreOf (patch.panel.JackIds (patch.in)[1]);
        DragFrom (*patch.panel.Platter (patch.out2), *patch.layer, { { 130, 330 }, { 250, 250 }, occupied });

        // Out:1-In:1 is gone and the dragged cable has In:1. The single undo below has to reverse
        // both, so removal and connection belong to one step.
        EXPECT_EQ (Cables (patch.panel), "In:1-Out2:0,Out:0-In:0");
        EXPECT_EQ (patch.panel.Undo().getUndoDescription(), "Connect Cable");
        ASSERT_TRUE (patch.panel.Undo().undo());
        EXPECT_EQ (Cables (patch.panel), "Out:0-In:0,Out:1-In:1");
    }
    {
        SCOPED_TRACE ("an incompatible jack: the dragged cable is given up, the jack's own cable removed first");
        Patch patch;
        patch.panel.Platter (patch.out)->StartAnimation (false);
        // Both platters are of kind 1, so the jack can never take a cable from "Out2".
        const auto incompatible = patch.CentreOf (patch.panel.JackIds (patch.out)[0]);
        DragFrom (*patch.panel.Platter (patch.out2), *patch.layer, { { 130, 330 }, { 250, 250 }, incompatible });

        // Both cables are gone: the dragged one was refused, and the jack's own was already
        // unplugged. Only the latter can be undone, because the former was never connected.
        EXPECT_EQ (Cables (patch.panel), "");
        ASSERT_TRUE (patch.panel.Undo().undo());
        EXPECT_EQ (Cables (patch.panel), "Out:0-In:0");
        EXPECT_FALSE (patch.panel.Undo().canUndo());
    }
    {
        SCOPED_TRACE ("a jack off any platter takes no dragged cable");
        Patch patch;
        // The free jack is of kind 0 and would fit, so the refusal comes only from its not being
        // on a platter.
        DragFrom (*patch.panel.Platter (patch.out2), *patch.layer, { { 130, 330 }, { 400, 300 }, patch.CentreOf (patch.freeIn) });
        EXPECT_EQ (Cables (patch.panel), "Out:0-In:0");
        EXPECT_FALSE (patch.panel.Undo().canUndo());
    }
    {
        SCOPED_TRACE ("a full platter: one alert, the platter opens, the cable is given up");
        Patch patch;
        // One jack, taken by the cable connected next, leaves this platter nothing to offer.
        const int full = patch.panel.MakePlatter (3, "Full", 0, 1, 20, 300, 300, false);
        patch.layer->Connect (patch.freeOut, patch.panel.JackIds (full)[0], false);
        // The count runs on through the whole test program, so only the difference is checked.
        const int alerts = JYLookAndFeel::GetAlertSoundCount();
        DragFrom (*patch.panel.Platter (patch.out2), *patch.layer,
                  { { 130, 330 }, { 250, 330 }, patch.PlatterCentre (full) });

        EXPECT_EQ (JYLookAndFeel::GetAlertSoundCount(), alerts + 1);
        EXPECT_TRUE (patch.panel.Platter (full)->IsOpen());
        // The platter's own cable has to survive: unlike a drop on an occupied jack, a drop on a
        // closed full platter removes nothing.
        EXPECT_EQ (Cables (patch.panel), "#" + juce::String (patch.freeOut) + "-Full:0,Out:0-In:0");
        EXPECT_FALSE (patch.panel.Undo().canUndo());
    }
}

TEST (CableDrags, TheLooseEndSnapsOnlyInsideTheSquareAroundACompatibleJack)
{
    Patch patch;
    auto& jack = *patch.panel.Jack (patch.freeOut);
    SyntheticMouse mouse (jack);
    const auto local = [&] (juce::Point<float> p) { return jack.getLocalPoint (patch.layer, p); };
    // A jack larger than the square, so that the mouse can be on the jack and beside the square.
    const auto target = patch.CentreOf (patch.panel.JackCentredAt (0, { 600, 300 }, 40));

    mouse.Down ({ 10, 10 });
    // The dragged cable exists only after a drag event, so this move comes before asking for it.
    // The point is far from the target.
    mouse.Drag (local ({ 590, 150 }));
    auto* cable = patch.layer->GetDraggedCable();
    ASSERT_NE (cable, nullptr);

    struct Case
    {
        juce::Point<float> offset;
        bool snaps;
    };
    // The square reaches from 10 pixels before the centre, included, to 10 pixels after it,
    // excluded. So -10 snaps on both axes, while +10 on one axis already misses. All cases share
    // one drag, so the third also shows that a snapped end comes loose again.
    for (const auto& c : { Case { { 9.5f, 0 }, true }, Case { { -10.0f, -10.0f }, true }, Case { { 10.5f, 0 }, false },
                           Case { { 0, 10.0f }, false } })
    {
        SCOPED_TRACE (c.offset.toString());
        mouse.Drag (local (target + c.offset));
        // A snapped end sits half a pixel right of and below the jack's centre; a loose end
        // follows the mouse exactly.
        EXPECT_EQ (cable->GetSecondPosition(),
                   c.snaps ? target + juce::Point<float> (0.5f, 0.5f) : target + c.offset);
    }

    // An incompatible jack does not catch the cable.
    const auto other = patch.CentreOf (patch.panel.JackCentredAt (1, { 600, 400 })) + juce::Point<float> (2, 2);
    // Two pixels off the centre is well inside the square, so only the jack's kind, the same as
    // the dragged jack's, keeps the end from snapping.
    mouse.Drag (local (other));
    EXPECT_EQ (cable->GetSecondPosition(), other);
    mouse.Up (local (other));
}

TEST (CableDrags, IncompatiblePlattersDimOnceAfterTenPixels)
{
    Patch patch;
    auto* out = patch.panel.Platter (patch.out);
    auto* in = patch.panel.Platter (patch.in);
    // The same kind as the dragged jack, so this platter would be dimmed like "Out" if it were
    // closed.
    const int openOut = patch.panel.MakePlatter (3, "OpenOut", 1, 3, 20, 500, 200);
    patch.panel.Platter (openOut)->StartAnimation (false);

    auto& jack = *patch.panel.Jack (patch.freeOut);
    SyntheticMouse mouse (jack);
    const auto start = jack.getLocalBounds().toFloat().getCentre();
    mouse.Down (start);
    mouse.Drag (start + juce::Point<float> (3, 3));
    mouse.Drag (start + juce::Point<float> (7, 7)); // 9.9 pixels from the press
    EXPECT_TRUE (out->isEnabled());
    EXPECT_FALSE (patch.layer->ArePlattersDimmed());

    mouse.Drag (start + juce::Point<float> (8, 8)); // 11.3 pixels
    EXPECT_FALSE (out->isEnabled());
    EXPECT_TRUE (out->IsDimmed());
    EXPECT_TRUE (in->isEnabled()) << "a platter that can take the cable stays";
    EXPECT_TRUE (patch.panel.Platter (openOut)->isEnabled()) << "an open platter is never dimmed";

    // Once per drag: platters enabled meanwhile stay enabled.
    patch.layer->HighlightCompatibleMultiJacks (false);
    // The mouse is now about 42 pixels from the press, far beyond the threshold, so dimming would
    // happen again here if it were not limited to once per drag.
    mouse.Drag (start + juce::Point<float> (30, 30));
    EXPECT_TRUE (out->isEnabled());

    // Dims the platters by hand, since the drag will not do so again and the drop needs something
    // to undo.
    patch.layer->HighlightCompatibleMultiJacks (true);
    mouse.Up (start + juce::Point<float> (30, 30));
    EXPECT_TRUE (out->isEnabled()) << "the drop enables them again";
    EXPECT_FALSE (out->IsDimmed());
}

TEST (CableDrags, HoldingACableOverAPlatterOpensItLater)
{
    Patch patch;
    auto* in = patch.panel.Platter (patch.in);
    const int in2 = patch.panel.MakePlatter (3, "In2", 0, 3, 20, 300, 300);
    auto* other = patch.panel.Platter (in2);
    patch.layer->Connect (patch.freeOut, patch.panel.JackIds (in2)[0], false);

    // A new free jack is needed, because the fixture's free jack of kind 1 has just been plugged
    // into "In2".
    auto& jack = *patch.panel.Jack (patch.panel.JackCentredAt (1, { 600, 450 }));
    SyntheticMouse mouse (jack);
    const auto local = [&] (juce::Point<float> p) { return jack.getLocalPoint (patch.layer, p); };
    mouse.Down ({ 10, 10 });
    // Starts the drag in empty space, so the next move is one that enters the platter with a cable
    // already in hand.
    mouse.Drag (local ({ 500, 450 }));
    mouse.Drag (local (patch.PlatterCentre (patch.in)));

    EXPECT_TRUE (in->IsHovered());
    EXPECT_TRUE (in->isTimerRunning (JYMultiJack::delayedOpenTimer));
    // Checks the timer's interval instead of waiting two seconds for it to fire.
    EXPECT_EQ (in->getTimerInterval (JYMultiJack::delayedOpenTimer), 2000);
    EXPECT_FALSE (in->IsOpen()) << "not at once";

    // Another platter: the first one's mark goes.
    mouse.Drag (local (patch.PlatterCentre (in2)));
    EXPECT_FALSE (in->IsHovered());
    EXPECT_TRUE (other->IsHovered());

    // The drop takes the mark away: the platter does not open two seconds after the cable went elsewhere.
    mouse.Up (local (patch.empty));
    EXPECT_FALSE (other->IsHovered());
}

TEST (CableDrags, ADragScrollsTheViewportWhileItRuns)
{
    Patch patch;
    auto& gui = patch.panel.Probe().Gui();
    // The timer's id is repeated here as a number, so it has to change together with the one
    // GuiManager uses.
    constexpr int autoScrollTimer = 2;

    auto& jack = *patch.panel.Jack (patch.freeOut);
    SyntheticMouse mouse (jack);
    mouse.Down ({ 10, 10 });
    mouse.Drag ({ 40, 40 });
    EXPECT_FALSE (gui.isTimerRunning (autoScrollTimer)) << "without a viewport nothing scrolls";
    mouse.Up ({ 40, 40 });

    // The same jack and mouse are used again, so the viewport is the only difference from the drag
    // before.
    gui.UseViewport (true);
    mouse.Down ({ 10, 10 });
    mouse.Drag ({ 40, 40 });
    EXPECT_TRUE (gui.isTimerRunning (autoScrollTimer));
    EXPECT_EQ (gui.getTimerInterval (autoScrollTimer), 50);
    mouse.Up ({ 40, 40 });
    // The timer must end with the drag, or the view would go on scrolling with no cable in hand.
    EXPECT_FALSE (gui.isTimerRunning (autoScrollTimer));
    gui.UseViewport (false);
}

TEST (CableDrags, ALostReleaseEndsTheDragAtTheNextMove)
{
    Patch patch;
    auto* jack = patch.panel.Jack (patch.freeOut);
    SyntheticMouse mouse (*jack);
    mouse.Down ({ 10, 10 });
    mouse.Drag ({ 60, 60 });
    mouse.Drag ({ 80, 90 });
    ASSERT_FALSE (patch.layer->IsNoDragInProgress());

    // The jack that began the drag goes; its release never comes.
    jack->DeleteControl();
    // The move comes from another component and with no button held, which is how the layer can
    // tell that the release was lost. No further event from the deleted jack is needed.
    SyntheticMouse (patch.panel.Panel()).Move (patch.empty);

    EXPECT_TRUE (patch.layer->IsNoDragInProgress());
    EXPECT_EQ (patch.layer->GetDraggedCable(), nullptr);
    EXPECT_EQ (Cables (patch.panel), "Out:0-In:0");
    EXPECT_EQ (patch.layer->GetDragDrawer().getParentComponent(), nullptr);

    // Platters grow again when their last jack is plugged.
    const auto outs = patch.panel.JackIds (patch.out2);
    // Ordinary connections show that the drag state is really over: platters keep their jack
    // counts during a drag, so one left hanging would prevent the growth checked below.
    patch.layer->Connect (outs[0], patch.panel.JackIds (patch.in)[1], false);
    patch.layer->Connect (outs[1], patch.panel.JackIds (patch.in)[2], false);
    patch.layer->Connect (outs[2], patch.freeIn, false);
    // The platter had three jacks; plugging the last free one added a fourth.
    EXPECT_EQ (patch.panel.Platter (patch.out2)->GetNumJacks(), 4);
}

TEST (CableDrags, APlatterGivingTheFreedJackBackKeepsTheMovedCable)
{
    CablePanel panel;
    InstantPlatters settings;
    auto* layer = panel.Layer();
    const int a = panel.MakePlatter (0, "A", 1, 8, 20, 100, 100);
    const int b = panel.MakePlatter (1, "B", 0, 8, 20, 300, 100);
    const int c = panel.MakePlatter (2, "C", 0, 3, 20, 300, 400);

    // Seven cables on two platters of eight, connected while the platters keep their jack counts.
    layer->StartCableDrag (nullptr, {}, false);
    // Seven cables leave one jack of eight free on each platter. The drag begun above without a
    // jack holds the counts at eight; without it they could change while the cables are being
    // connected.
    for (size_t i = 0; i < 7; ++i)
        ASSERT_NE (layer->Connect (panel.JackIds (a)[i], panel.JackIds (b)[i], false), nullptr);
    // Ends the artificial drag far outside everything, so that it connects nothing.
    layer->DropCable ({ -1000, -1000 });
    // Makes the drag below the only thing that can be undone.
    panel.Undo().clearUndoHistory();

    // B:0's end goes to C; A:0 and B:0 come free, and each platter of eight gives one jack back.
    panel.Platter (b)->StartAnimation (false);
    auto* grabbed = panel.Jack (panel.JackIds (b)[0]);
    // A point just inside the closed platter "C", expressed in the layer's coordinates.
    const auto target = layer->getLocalPoint (panel.Platter (c), juce::Point<float> (10, 10));
    DragFrom (*grabbed, *layer, { target + juce::Point<float> (-50, -50), target });

    // The platter shrinks while the cable is on its way. If the cable were lost together with the
    // jack given back, six would remain.
    EXPECT_EQ (layer->GetCables().size(), 7) << "the moved cable is kept";
    EXPECT_EQ (panel.Platter (b)->GetNumJacks(), 7) << "the freed jack given back";
    ASSERT_NE (panel.Platter (c)->GetJack (0)->GetCable(), nullptr);
    // The end that was not dragged has to stay on "A"; it is now the second end, since the cable
    // was made anew from "C".
    EXPECT_EQ (panel.Platter (c)->GetJack (0)->GetCable()->GetSecondEnd()->GetMultiJack(), panel.Platter (a));

    ASSERT_TRUE (panel.Undo().undo());
    // The undo has to bring the cable back to the first jack of "B" although that platter has
    // given a jack back in the meantime, and it must neither lose nor double a cable.
    EXPECT_EQ (layer->GetCables().size(), 7);
    EXPECT_EQ (panel.Platter (c)->GetJack (0)->GetCable(), nullptr);
    EXPECT_EQ (panel.Platter (b)->GetJack (0)->GetCable()->GetFirstEnd()->GetMultiJack(), panel.Platter (a));
}

TEST (CableDrags, CtrlClicksConnectOneCablePerClick)
{
    Patch patch;
    // The platters are opened so that their single jacks can be clicked.
    patch.panel.Platter (patch.out)->StartAnimation (false);
    patch.panel.Platter (patch.in)->StartAnimation (false);
    const auto ctrl = SyntheticMouse::LeftWith (juce::ModifierKeys::ctrlModifier);

    const auto outs = patch.panel.JackIds (patch.out);
    const auto ins = patch.panel.JackIds (patch.in);
    // The first click with Ctrl only picks the starting jack and turns the mode on; each further
    // click makes a cable.
    SyntheticMouse (*patch.panel.Jack (outs[1])).Click ({ 10, 10 }, ctrl);
    EXPECT_TRUE (patch.layer->IsClickConnectMode());
    SyntheticMouse (*patch.panel.Jack (ins[1])).Click ({ 10, 10 }, ctrl);
    // In:1 was taken by the click before, so this one has to look for free jacks. Indices 0 and 1
    // are in use on both platters, which leaves Out:2 and In:2.
    SyntheticMouse (*patch.panel.Jack (ins[1])).Click ({ 10, 10 }, ctrl);

    EXPECT_EQ (Cables (patch.panel), "Out:0-In:0,Out:1-In:1,Out:2-In:2")
        << "the first from the jack itself, the next from free jacks of both platters";

    // Empty modifiers stand for Ctrl being let go.
    patch.panel.Jack (ins[1])->modifierKeysChanged ({});
    EXPECT_FALSE (patch.layer->IsClickConnectMode()) << "releasing Ctrl ends the mode";

    EXPECT_EQ (patch.panel.Undo().getUndoDescription(), "Connect Cable");
    // Both cables vanish with one undo, so all connections made while Ctrl was held form a single
    // step.
    ASSERT_TRUE (patch.panel.Undo().undo());
    EXPECT_EQ (Cables (patch.panel), "Out:0-In:0");
}
