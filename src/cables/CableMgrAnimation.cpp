// The cable layer: how cables look (opacity, showing, thickness) and how they move (signal dots, sag).
#include "cables/CableMgr.h"

#include <cmath>

#include "cables/Cable.h"
#include "cables/CableMgrCableDrawer.h"
#include "cables/JYJack.h"

void CableMgr::RebuildCableImage()
{
    if (cableDrawer == nullptr)
        return;

    // The order matters: JUCE keeps an existing cache when buffering is switched on again, so only
    // switching it off first throws the old image away.
    cableDrawer->setBufferedToImage (false);
    cableDrawer->setBufferedToImage (true);
    cableDrawer->repaint();
}

void CableMgr::SetTransparencyLevel (double level)
{
    if (! std::isfinite (level))
        return;

    // Out-of-range levels are pulled to the nearest limit, so 1.7 is kept as 1.0.
    cableOpacity = (float) juce::jlimit (0.0, 1.0, level);

    if (auto* prefs = JYPrefs::GetInstance(); prefs->RunsStandalone())
        prefs->cableSettings.transparency = cableOpacity;

    RebuildCableImage();
    UpdateAllCables();
    repaint();
}

void CableMgr::SetShowCables (bool show)
{
    if (show == showCables)
        return;

    // Set before the rebuild, because the drawer asks the layer for this flag when it paints.
    showCables = show;

    if (auto* prefs = JYPrefs::GetInstance(); prefs->RunsStandalone())
        prefs->cableSettings.showCables = show;

    RebuildCableImage();
    UpdateAllCables();
    repaint();
}

void CableMgr::SetAnimationSpeed (double speed, bool store)
{
    // A stored speed that reads as no number ("nan", "inf") keeps the animation as it is.
    if (! std::isfinite (speed))
        return;

    auto& settings = GetCableSettings();
    const double s = juce::jlimit (0.0, 1.0, speed);

    if (store)
        settings.animationSpeed = s;

    // The speed has already been stored by now, so a stop is remembered like any other setting.
    if (s < 0.01)
    {
        settings.animationRunning = false;
        stopTimer (dotSpawnTimerId);
        stopTimer (dotStepTimerId);
        return;
    }

    settings.animationRunning = true;
    // At speed 0.5, scaled is 0.4: the interval becomes 0.6 x 2000 + 90 = 1290 ms and the dots
    // travel at 0.4 x 230 + 60 = 152 pixels a second.
    const double scaled = 0.8 * s;
    settings.animationIntervalMs = (int) ((1.0 - scaled) * 2000.0 + 90.0);
    settings.dotSpeed = (float) (scaled * 230.0 + 60.0);

    // Starting a running timer again resets its countdown, so a quick series of speed changes
    // could keep putting off the next dot. The flag leaves the current countdown alone, and
    // timerCallback applies the newest interval at its next tick.
    if (isTimerRunning (dotSpawnTimerId))
    {
        animationRestartPending = true;
    }
    else
    {
        startTimer (dotSpawnTimerId, settings.animationIntervalMs);
        startTimer (dotStepTimerId, dotStepPeriodMs);
    }
}

void CableMgr::SetCableThickness (double thickness)
{
    if (! std::isfinite (thickness))
        return;

    auto& settings = GetCableSettings();
    // The round trip through float keeps the value at single precision; the limits keep it from
    // reaching zero.
    settings.thickness = (double) (float) juce::jlimit (0.1, 1.0, thickness);

    // Weak references are gathered first so that the second loop neither depends on the list
    // staying unchanged nor touches a cable that has been deleted during an earlier layout.
    juce::Array<juce::WeakReference<Cable>> all;
    for (auto* cable : cables)
        all.add (cable);

    for (auto& reference : all)
        if (auto* cable = reference.get())
            cable->Relayout (settings.animateCables, true);
}

void CableMgr::timerCallback (int timerId)
{
    switch (timerId)
    {
        case dotStepTimerId:
            for (int i = 0; i < cables.size(); ++i)
                cables.getUnchecked (i)->StepSignalDots (true);
            break;

        case dotSpawnTimerId:
        {
            // With highlighting on, a cable plugged into the hovered jack gains one dot per tick.
            // When the hover moves from jack 12 to jack 15, the cables of jack 12 lose their dots
            // at the next tick, not at once.
            const bool hoverDots = GetCableSettings().hoverHighlight;
            for (int i = 0; i < cables.size(); ++i)
            {
                auto* cable = cables.getUnchecked (i);
                auto* first = cable->GetFirstEnd();
                auto* second = cable->GetSecondEnd();
                const int32_t firstId = first != nullptr ? first->GetId() : 0;
                const int32_t secondId = second != nullptr ? second->GetId() : 0;

                if (hoverDots && (firstId == hoverJackId || secondId == hoverJackId))
                    cable->AddSignalDot();
                else if (! cable->GetDots().isEmpty())
                    cable->ClearDots();
            }

            if (animationRestartPending)
            {
                // Starting the running timer again replaces its period, which is harmless here
                // because the tick has just fired.
                startTimer (dotSpawnTimerId, GetCableSettings().animationIntervalMs);
                animationRestartPending = false;
            }
            break;
        }

        case sagTimerId:
            for (int i = 0; i < cables.size(); ++i)
                cables.getUnchecked (i)->AnimateSag (false);
            break;

        default:
            break;
    }
}
