/*
 * Opens and closes the platter in timed steps, places its jacks on a circle and paints it.
 * StartAnimation and Collapse set the flags, the start and target bounds and the start time, then
 * call LayoutJacks, which the animation timer repeats until the time is up. Start and target
 * bounds are in the coordinates of the open space, the home bounds in those of the panel, so they
 * are converted before use. The home bounds are recorded only while the platter is neither open
 * nor animating; each step that changes the bounds relies on one of these flags being set.
 */
#include "cables/JYMultiJack.h"

#include <cmath>

#include "cables/Cable.h"
#include "cables/CableMgr.h"
#include "cables/JYJack.h"
#include "controls/JYContainer.h"
#include "core/JYPrefs.h"

namespace
{
constexpr float twoPi = juce::MathConstants<float>::twoPi;

/** A contained jack with the direction of its cable's other end, for the layout. */
struct Placement
{
    JYJack* jack = nullptr;
    // Radians from 0 up to a full turn, with 0 pointing up and growing clockwise, as for the slots
    // in LayoutJacks. It stays 0 for a jack without a direction, so hasDirection must be read
    // first.
    float angle = 0.0f;
    bool hasDirection = false;
    juce::Point<float> otherEnd;   ///< P: the centre of the other end's jack, in the open space's coordinates
};

struct ByAngle
{
    static int compareElements (const Placement& a, const Placement& b) noexcept
    {
        return a.angle < b.angle ? -1 : (b.angle < a.angle ? 1 : 0);
    }
};

/** The difference of two angles around the circle, 0 to pi. */
float AngleDistance (float a, float b) noexcept
{
    // Slot angles run past a full turn, so both angles are reduced first. For 0.2 and 6.1 the
    // plain difference is 5.9, and the shorter way round is about 0.38.
    const float d = std::fmod (std::abs (std::fmod (a, twoPi) - std::fmod (b, twoPi)), twoPi);
    return juce::jmin (d, twoPi - d);
}

bool PlatterAnimationsOn (CableMgr* layer)
{
    if (layer != nullptr)
        return layer->GetCableSettings().jackPlatterAnimations;
    return JYPrefs::GetInstance()->cableSettings.jackPlatterAnimations;
}
} // namespace

juce::Component* JYMultiJack::GetOpenSpace() const
{
    if (auto* layer = GetCableMgr())
        return layer;
    return GetPanel();
}

juce::Rectangle<int> JYMultiJack::HomeInOpenSpace() const
{
    auto* space = GetOpenSpace();
    auto* panel = GetPanel();
    // The home bounds already are in the panel's coordinates, so they need converting only when
    // the open space is another component.
    if (space == nullptr || panel == nullptr || space == static_cast<juce::Component*> (panel))
        return homeBounds;
    return space->getLocalArea (panel, homeBounds);
}

juce::Rectangle<int> JYMultiJack::GetExpandedBounds() const
{
    auto bounds = getBounds();
    if (auto* space = GetOpenSpace(); space != nullptr && getParentComponent() != nullptr && space != getParentComponent())
        bounds = space->getLocalArea (getParentComponent(), bounds);

    const auto* first = GetJack (0);
    if (first == nullptr)
        return bounds;

    const int jw = first->getWidth();
    const int jh = first->getHeight();
    // A 20 by 20 platter at (100, 100) with jacks of the same size becomes 60 by 60 at (80, 80).
    bounds = { bounds.getX() - jw, bounds.getY() - jh, juce::jmax (0, bounds.getWidth() + 2 * jw),
               juce::jmax (0, bounds.getHeight() + 2 * jh) };

    if (jacks.size() > 6)
    {
        // The diameter at which the jacks stand 1.5 jack widths apart on the circle.
        const double diameter = 2.0 * (1.5 * jw * jacks.size() / (2.0 * juce::MathConstants<double>::pi));
        if (diameter > bounds.getWidth())
        {
            const int grow = (int) (diameter - bounds.getWidth()) / 2;
            if (grow != 0)
                bounds = bounds.expanded (grow);
        }
    }

    return bounds;
}

void JYMultiJack::StartAnimation (bool openedByTouch)
{
    stopTimer (delayedOpenTimer);
    // Both flags are set before the bounds change; otherwise moved() and resized() would record
    // the enlarged bounds as home.
    open = true;
    animating = true;

    startBounds = HomeInOpenSpace();
    toFront (false);

    auto target = GetExpandedBounds();
    if (auto* space = GetOpenSpace())
    {
        // The target is pushed back inside the open space. In a space 800 wide, a target 114 wide
        // whose right edge is at 820 moves to x = 686.
        if (target.getX() < 0)
            target.setX (0);
        else if (target.getRight() > space->getWidth())
            target.setX (space->getWidth() - target.getWidth());

        if (target.getY() < 0)
            target.setY (0);
        else if (target.getBottom() > space->getHeight())
            target.setY (space->getHeight() - target.getHeight());
    }
    targetBounds = target;

    animationStartMs = juce::Time::currentTimeMillis();
    for (auto& reference : jacks)
        if (auto* jack = reference.get())
            jack->setVisible (true);

    startTimer (animationTimer, 40);
    startTimer (closeCheckTimer, openedByTouch ? 2200 : 200);
    // The first step runs at once. With platter animations off it is also the last, and it stops
    // the animation timer again.
    LayoutJacks();
}

void JYMultiJack::Collapse()
{
    // Left running, the close check would call Collapse again while the pointer is outside and
    // restart the closing each time.
    stopTimer (closeCheckTimer);
    stopTimer (delayedOpenTimer);
    hover = false;
    open = false;

    // Closing starts from the present bounds, so a platter closed halfway through its opening
    // turns back from where it is.
    startBounds = getBounds();
    if (auto* space = GetOpenSpace(); space != nullptr && getParentComponent() != nullptr && space != getParentComponent())
        startBounds = space->getLocalArea (getParentComponent(), startBounds);

    // With open already false, this flag alone keeps the shrinking bounds from being recorded as
    // home.
    animating = true;
    targetBounds = HomeInOpenSpace();
    animationStartMs = juce::Time::currentTimeMillis();
    startTimer (animationTimer, 40);
    LayoutJacks();
}

void JYMultiJack::LayoutJacks()
{
    auto* layer = GetCableMgr();
    auto* space = GetOpenSpace();
    auto* parent = getParentComponent();

    const auto elapsed = juce::Time::currentTimeMillis() - animationStartMs;
    float t = (float) elapsed / (float) animationMs;
    if (elapsed > animationMs || ! PlatterAnimationsOn (layer))
        t = 1.0f;

    // Home is converted anew at each closing step, so the platter still ends in its place if the
    // panel has moved within the open space meanwhile.
    if (! open)
        targetBounds = HomeInOpenSpace();

    juce::Rectangle<int> bounds = targetBounds;
    if (t < 1.0f)
    {
        // Halfway through, at 150 ms and t = 0.5, an edge going from 100 to 80 stands at 90.
        const auto step = [t] (int from, int to) { return from - (int) ((float) (from - to) * t); };
        bounds = { step (startBounds.getX(), targetBounds.getX()), step (startBounds.getY(), targetBounds.getY()),
                   step (startBounds.getWidth(), targetBounds.getWidth()),
                   step (startBounds.getHeight(), targetBounds.getHeight()) };
    }

    const auto toParent = [&] (juce::Rectangle<int> area)
    {
        return parent != nullptr && space != nullptr && parent != space ? parent->getLocalArea (space, area) : area;
    };
    setBounds (toParent (bounds));

    if (! jacks.isEmpty() && jacks.getFirst().get() != nullptr)
    {
        // Each jack's direction: from its cable's other end toward the platter's centre.
        const auto centre = bounds.toFloat().getCentre();
        juce::Array<Placement> remaining;
        ByAngle byAngle;

        for (auto& reference : jacks)
        {
            auto* jack = reference.get();
            if (jack == nullptr)
                continue;

            Placement placement;
            placement.jack = jack;

            if (auto* cable = jack->GetCable())
            {
                // The cable's end that is not this jack. A cable with no other end, or with this
                // jack at both, gives no direction.
                auto* other = cable->GetFirstId() == jack->GetId() ? cable->GetSecondEnd() : cable->GetFirstEnd();
                if (other != nullptr && other != jack)
                {
                    placement.otherEnd = other->GetCentreInLayer();
                    // The quarter turn taken off makes the angle match the slots. An other end
                    // straight to the right gives pi - pi / 2 = pi / 2, the slot on the right; one
                    // straight above gives 0, the top.
                    float angle = std::atan2 (centre.y - placement.otherEnd.y, centre.x - placement.otherEnd.x)
                                  - juce::MathConstants<float>::halfPi;
                    if (angle < 0.0f)
                        angle += twoPi;
                    placement.angle = std::fmod (angle, twoPi);
                    placement.hasDirection = true;
                }
            }

            remaining.addSorted (byAngle, placement);
        }

        const int n = remaining.size();
        const int jw = jacks.getFirst()->getWidth();
        const int radius = juce::jmax (1, bounds.getWidth() / 2 - jw / 2);
        // n is at least 1, because the first jack was found to be alive above.
        const float slotAngle = twoPi / (float) n;
        const bool animate = layer != nullptr && layer->GetCableSettings().animateCables;

        for (int slot = 0; slot < n && ! remaining.isEmpty(); ++slot)
        {
            const float theta = (float) slot * slotAngle + juce::MathConstants<float>::halfPi;
            // In a platter 60 wide with jacks 20 wide the radius is 20. Slot 0 then gives x = 20 -
            // 10 + 30 = 40 and y = 30 - 0 - 10 = 20, a jack touching the right edge; later slots
            // follow clockwise.
            const int x = (int) (std::sin (theta) * (float) radius) - jw / 2 + bounds.getWidth() / 2;
            const int y = bounds.getHeight() / 2 - (int) (std::cos (theta) * (float) radius) - jw / 2;
            // The other ends are in the open space's coordinates, so the slot is moved there
            // before distances are compared.
            const auto slotInSpace = bounds.getPosition().toFloat() + juce::Point<float> ((float) x, (float) y);

            int chosen = -1;
            float nearest = 2000000.0f;
            for (int i = 0; i < remaining.size(); ++i)
            {
                // With six jacks a step is 60 degrees: a direction 50 degrees off the slot is a
                // candidate, one 60 degrees off is not.
                const auto& entry = remaining.getReference (i);
                // Neighbouring slots lie exactly one step apart: a direction on that border belongs to neither.
                if (! entry.hasDirection || AngleDistance (entry.angle, theta) >= slotAngle - 1.0e-4f)
                    continue;

                const float distance = entry.otherEnd.getDistanceSquaredFrom (slotInSpace);
                if (distance < nearest)
                {
                    nearest = distance;
                    chosen = i;
                }
            }

            // No direction points near this slot, so a jack without one fills it and the directed
            // jacks remain for slots that suit them.
            if (chosen < 0)
                for (int i = 0; i < remaining.size() && chosen < 0; ++i)
                    if (! remaining.getReference (i).hasDirection)
                        chosen = i;

            // Only jacks directed elsewhere remain; the one with the smallest angle is taken, so
            // that no slot stays empty.
            if (chosen < 0)
                chosen = 0;

            auto* jack = remaining.getReference (chosen).jack;
            remaining.remove (chosen);

            jack->setTopLeftPosition (x, y);
            if (auto* cable = jack->GetCable())
            {
                // The change of bounds above laid the cable out with its jack still in the old
                // place, so it is done again now that the jack has moved.
                cable->Relayout (animate, false);
                cable->AnimateSag (true);
            }
        }
    }

    if (t >= 1.0f)
    {
        if (! open)
            for (auto& reference : jacks)
                if (auto* jack = reference.get())
                    jack->setVisible (false);

        // This must come before the call of resized(), which returns at once while the platter is
        // animating. The last setBounds ran in that state, so home is recorded and the jacks are
        // stacked only by that call.
        animating = false;
        stopTimer (animationTimer);

        // Closed: the jacks stack at the origin again and the bounds are home.
        if (! open)
            resized();
    }
}

void JYMultiJack::SetDragHover (bool on)
{
    if (on)
    {
        // Further calls during the same hover do not restart the 2000 ms, because hover is already
        // set. A platter without cables is not opened this way.
        if (isEnabled() && ! hover && ! animating && HasAnyCable())
        {
            hover = true;
            repaint();
            startTimer (delayedOpenTimer, 2000);
        }
    }
    else if (hover)
    {
        // The timer is left running; its callback finds hover false and does not open the platter.
        hover = false;
        repaint();
    }
}

void JYMultiJack::timerCallback (int timerId)
{
    switch (timerId)
    {
        case delayedOpenTimer:
        {
            const auto mouse = getMouseXYRelative();
            if (hover && hitTest (mouse.x, mouse.y))
                StartAnimation (false);
            // The timer would repeat every 2000 ms, so it is stopped even when the platter did not
            // open.
            stopTimer (delayedOpenTimer);
            break;
        }

        case animationTimer:
            LayoutJacks();
            break;

        case closeCheckTimer:
        {
            const auto mouse = getMouseXYRelative();
            if (! hitTest (mouse.x, mouse.y))
                Collapse();
            break;
        }

        case deletionTimer:
        {
            // The list is emptied and the timer stopped before the first delete. A jack taken off
            // during the loop then enters a fresh list and starts its own wait.
            const auto waiting = awaitingDeletion;
            awaitingDeletion.clear();
            stopTimer (deletionTimer);
            for (auto& reference : waiting)
                delete reference.get();
            break;
        }

        default:
            break;
    }
}

//==================================================================================================================
// Bounds and painting

void JYMultiJack::moved()
{
    // Bounds set while the platter is open or moving are passing ones and must not replace home.
    if (! animating && ! open)
        homeBounds = getBounds();
}

void JYMultiJack::resized()
{
    if (animating || open)
        return;

    homeBounds = getBounds();
    for (auto& reference : jacks)
        if (auto* jack = reference.get())
        {
            if (jack->getWidth() == 0)
                jack->setSize (getWidth(), getHeight());
            jack->setTopLeftPosition (0, 0);
        }
}

bool JYMultiJack::hitTest (int x, int y)
{
    // The whole rectangle counts, including the corners outside the painted circle. The close
    // check uses this test too, so a pointer resting in a corner keeps the platter open.
    if (getLocalBounds().contains (x, y))
        return true;

    for (auto& reference : jacks)
        if (auto* jack = reference.get(); jack != nullptr && jack->getBounds().contains (x, y))
            return true;
    return false;
}

void JYMultiJack::paint (juce::Graphics& g)
{
    int state = hover ? JYImageSet::hover : JYImageSet::normal;
    if (! isEnabled())
        state = JYImageSet::disabled;

    if (! open)
    {
        images.Draw (g, state);
        // The jacks are hidden while the platter rests closed, so it draws the plug itself. The
        // two comparisons select the cable's end that sits in this jack.
        if (auto* jack = FirstConnectedJack())
            if (auto* cable = jack->GetCable())
                cable->DrawEnds (g, cable->GetFirstId() == jack->GetId(), cable->GetSecondId() == jack->GetId(), true);
        return;
    }

    // The platter image serves exactly six jacks; with another count the ring is drawn by the code
    // below, which scales to the bounds.
    if (jacks.size() == 6)
    {
        platterImages.Draw (g, state);
        return;
    }

    const auto area = getLocalBounds().toFloat();
    g.setColour (juce::Colour (0xFF3D3D3D));
    g.fillEllipse (area);
    g.setColour (juce::Colour (0xFF8F8F8E));
    g.drawEllipse (area, 2.0f);
    g.setColour (juce::Colour (0xFF232323));
    // A quarter of the width comes off each side, so a platter 60 wide gets a dark centre 30 wide.
    g.fillEllipse (area.reduced (area.getWidth() / 4.0f));
}
