// The cable layer's display values in the plug-in state, the preferences it follows, and the cables of a preset.
#include "cables/CableMgr.h"

#include <cmath>

#include "cables/Cable.h"
#include "cables/CableMgrCableDrawer.h"
#include "cables/JYJack.h"
#include "cables/JYMultiJack.h"
#include "controls/JYContainer.h"
#include "core/JYCore.h"
#include "platform/TimeStampLogger.h"
#include "controls/PanelEditorSide.h"

namespace
{
const juce::Identifier settingsNode { "cableMgr" };

namespace Ids
{
// These names are the keys in saved states and presets. After renaming one, values stored under
// the old name read as missing.
const juce::Identifier transparencyLevel { "TransparencyLevel" };
const juce::Identifier randomCableColor { "RandomCableColor" };
const juce::Identifier cableColor { "CableColor" };
const juce::Identifier showCables { "ShowCables" };

const juce::Identifier firstPlatter { "mj1name" };
const juce::Identifier firstIndex { "j1mjindex" };
const juce::Identifier secondPlatter { "mj2name" };
const juce::Identifier secondIndex { "j2mjindex" };
const juce::Identifier colour { "color" };
} // namespace Ids
} // namespace

//==================================================================================================================
// Colour text

juce::String CableMgr::ColourToText (juce::Colour colour)
{
    // The text is the ARGB value in hexadecimal without leading zeros: opaque red gives
    // "ffff0000". ColourFromText turns it back into the same value.
    return juce::String::toHexString ((int) colour.getARGB());
}

juce::Colour CableMgr::ColourFromText (const juce::String& text)
{
    // Each hex digit shifts the value by four bits, so "1f" gives 1 * 16 + 15 = 31. Other
    // characters are skipped, text without a hex digit gives 0, and of more than eight digits the
    // last eight remain, because the unsigned value wraps.
    juce::uint32 value = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const int digit = juce::CharacterFunctions::getHexDigitValue (*p);
        if (digit >= 0)
            value = value * 16 + (juce::uint32) digit;
    }
    return juce::Colour (value);
}

//==================================================================================================================
// Display values in the plug-in state

void CableMgr::WriteSettings (juce::ValueTree& state) const
{
    juce::ValueTree node (settingsNode);
    // A ValueTree refers to shared data, so the properties set after this still land in the state.
    // The null undo manager keeps saving out of the undo history.
    state.appendChild (node, nullptr);
    node.setProperty (Ids::transparencyLevel, (double) cableOpacity, nullptr);
    node.setProperty (Ids::randomCableColor, randomColour, nullptr);
    node.setProperty (Ids::cableColor, ColourToText (cableColour), nullptr);
    node.setProperty (Ids::showCables, showCables, nullptr);
}

void CableMgr::ReadSettings (const juce::ValueTree& state)
{
    // Without the node every display value stays as it is. With it, a missing opacity, random
    // colour or visibility keeps its present value, while a missing cable colour falls back to the
    // default.
    const auto node = state.getChildWithName (settingsNode);
    if (! node.isValid())
        return;

    if (node.hasProperty (Ids::transparencyLevel))
    {
        // A level that reads as no number ("nan", "inf") keeps the opacity as it is.
        const double level = node.getProperty (Ids::transparencyLevel);
        // The test comes before the limit because a comparison with "nan" cannot bring it into
        // range. A finite level is limited to 0 to 1, so 1.7 becomes 1.
        if (std::isfinite (level))
            cableOpacity = (float) juce::jlimit (0.0, 1.0, level);
    }

    if (node.hasProperty (Ids::randomCableColor))
        randomColour = node.getProperty (Ids::randomCableColor);

    cableColour = node.hasProperty (Ids::cableColor) ? ColourFromText (node.getProperty (Ids::cableColor).toString())
                                                     : juce::Colour (defaultCableColour);

    if (node.hasProperty (Ids::showCables))
        showCables = node.getProperty (Ids::showCables);

    // The buffered cable drawing is drawn again with the values read.
    if (cableDrawer != nullptr)
        cableDrawer->repaint();
    repaint();
}

void CableMgr::ApplyPrefs()
{
    auto* prefs = JYPrefs::GetInstance();
    SetAnimationSpeed (prefs->cableSettings.animationSpeed, false);
    SetCableThickness (prefs->cableSettings.thickness);

    // Speed and thickness follow the preferences in every case. Opacity, colours and visibility
    // are taken from them only when running standalone; otherwise the values already held, such as
    // those from ReadSettings, stay.
    if (prefs->RunsStandalone())
    {
        const auto& shared = prefs->cableSettings;
        if (std::isfinite (shared.transparency))
            cableOpacity = juce::jlimit (0.0f, 1.0f, shared.transparency);
        randomColour = shared.randomColour;
        cableColour = juce::Colour (shared.colour);
        showCables = shared.showCables;
    }

    if (cableDrawer != nullptr)
        cableDrawer->repaint();
    repaint();
}

//==================================================================================================================
// Saved cables

int CableMgr::SaveCables (juce::ValueTree& cablesNode)
{
    // Counts every cable looked at, including those left out below. With three cables of which the
    // middle one has a loose end, the nodes are "cable_0" and "cable_2" and the result is 3.
    int visited = 0;
    for (int i = 0; i < cables.size(); ++i, ++visited)
    {
        auto* cable = cables.getUnchecked (i);
        auto* first = cable->GetFirstEnd();
        auto* second = cable->GetSecondEnd();
        auto* firstPlatter = first != nullptr ? first->GetMultiJack() : nullptr;
        auto* secondPlatter = second != nullptr ? second->GetMultiJack() : nullptr;
        // A saved end is a platter name and a jack index, so a cable with a loose end, or with a
        // jack on no platter, cannot be described and is left out.
        if (firstPlatter == nullptr || secondPlatter == nullptr)
            continue;

        juce::ValueTree saved ("cable_" + juce::String (i));
        saved.setProperty (Ids::firstPlatter, firstPlatter->GetName(), nullptr);
        saved.setProperty (Ids::firstIndex, firstPlatter->IndexOfJack (first), nullptr);
        saved.setProperty (Ids::secondPlatter, secondPlatter->GetName(), nullptr);
        saved.setProperty (Ids::secondIndex, secondPlatter->IndexOfJack (second), nullptr);
        saved.setProperty (Ids::colour, ColourToText (cable->GetColour()), nullptr);
        cablesNode.appendChild (saved, nullptr);
    }
    return visited;
}

JYJack* CableMgr::FindSavedJack (const juce::String& platterName, int index)
{
    auto* gui = core.GetEditorSide();
    auto* panel = gui != nullptr ? gui->GetModulePanel() : nullptr;
    auto found = panel != nullptr ? panel->FindComponentByName (platterName) : juce::WeakReference<JYComponent>();
    // The cast gives null both when nothing has that name and when the control found is not a
    // platter, so the two cases end in the same log entry.
    auto* platter = dynamic_cast<JYMultiJack*> (found.get());

    if (platter == nullptr)
    {
        TimeStampLogger::Write ("Could not find multijack " + platterName);
        return nullptr;
    }

    // The module makes every jack asked for: an index from a damaged preset must not ask it for billions.
    if (index < 0 || index >= JYMultiJack::maxJacks)
    {
        TimeStampLogger::Write ("Saved cable names jack " + juce::String (index) + " of multijack " + platterName
                                + ", outside 0 to " + juce::String (JYMultiJack::maxJacks - 1));
        return nullptr;
    }

    // Growing may delete the platter, so it is reached through the weak reference afterwards.
    juce::WeakReference<JYMultiJack> platterReference (platter);
    // The index counts from 0, so jack 4 needs five jacks: on a platter with three, 5 >= 3 holds
    // and five are asked for. The range check above also keeps this addition from overflowing.
    if (index + 1 >= platter->GetNumJacks())
        platter->EnsureJackCount (index + 1);

    return platterReference != nullptr ? platterReference->GetJack (index) : nullptr;
}

void CableMgr::LoadCables (const juce::ValueTree& cablesNode)
{
    for (const auto& saved : cablesNode)
    {
        const auto firstName = saved.getProperty (Ids::firstPlatter).toString();
        const auto secondName = saved.getProperty (Ids::secondPlatter).toString();
        // A missing index reads as 0, the platter's first jack.
        const int firstIndex = saved.getProperty (Ids::firstIndex, 0);
        const int secondIndex = saved.getProperty (Ids::secondIndex, 0);

        auto colour = GetNewCableColor();
        // Saved text replaces the new-cable colour, and its alpha is set to opaque: "80ff0000"
        // loads as opaque red.
        if (const auto text = saved.getProperty (Ids::colour).toString(); text.isNotEmpty())
            colour = ColourFromText (text).withAlpha ((juce::uint8) 255);

        // Held weakly because finding the second jack may grow a platter and so delete the first
        // jack.
        juce::WeakReference<JYJack> first (FindSavedJack (firstName, firstIndex));
        juce::WeakReference<JYJack> second (FindSavedJack (secondName, secondIndex));

        if (first == nullptr || second == nullptr)
        {
            TimeStampLogger::Write ("Failed to connect cable (" + firstName + ") to (" + secondName + ").");
            // One cable that cannot be placed is logged and skipped, and the rest of the preset
            // still loads.
            continue;
        }

        // When two saved cables name the same jack, the one connected first keeps it. The false
        // passed to Connect leaves loading out of the undo history.
        if (first->GetCable() != nullptr || second->GetCable() != nullptr)
            TimeStampLogger::Write ("Jacks already have a cable.");
        else if (second->GetPartnerKind() == first->GetKind())
            Connect (first->GetId(), second->GetId(), false, colour);
        else
            TimeStampLogger::Write ("Jacks input/outputs don't match!");
    }
}
