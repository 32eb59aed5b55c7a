#pragma once
#include <cstdint>

#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>

class Cable;
class CableMgr;
class JYCore;
class JYJack;
class JYMultiJack;

/** Where a cable end sits, recorded so that a step can be replayed after its jacks and cables were deleted and made
    again: the name of the platter holding the jack and the jack's index on it. A jack that is not on a platter is
    recorded with an empty name and index -1 and cannot be found again. */
struct JackPlace
{
    juce::String platterName;
    int32_t index = -1;

    static JackPlace Of (const JYJack* jack);

    /** The platter's jack at the index: the registered control with that name (lowest id) when it is a platter;
        null on any failure. */
    JYJack* Resolve (JYCore& core) const;
};

/** The undo step of connecting (kind 0), disconnecting (1) or recolouring (2) a cable. Holds no pointers to jacks
    or cables. Replays call the cable layer with undo recording off, so replaying never records new steps.

    Connect and disconnect steps are recorded after the change was made: their first perform does nothing. A colour
    step makes its change when first performed. Message thread, inside GuiManager's undo manager. */
class CableUndo : public juce::UndoableAction
{
public:
    enum Kind
    {
        connect = 0,
        disconnect = 1,
        colourChange = 2
    };

    /** A connect or disconnect step between the registered jacks with these ids. */
    CableUndo (JYCore& core, int kind, int32_t firstJackId, int32_t secondJackId, juce::Colour colour);

    /** A colour step: the ends from the cable's end jacks, the cable's current colour before, the new one after. */
    CableUndo (JYCore& core, Cable& cable, juce::Colour newColour);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return 48; }

    int GetKind() const noexcept { return kind; }
    const JackPlace& GetFirst() const noexcept { return first; }
    const JackPlace& GetSecond() const noexcept { return second; }

private:
    /** The cable on the first resolved jack, else on the second. */
    static Cable* CableOn (JYJack* a, JYJack* b);

    CableMgr* Layer() const;

    JYCore& core;
    JackPlace first;
    JackPlace second;
    int kind = connect;
    juce::Colour colourBefore;
    juce::Colour colourAfter;
    bool skipFirstPerform = true;
};

/** The undo step of a platter gaining (kind 0) or losing (1) a jack. Recorded after the change: its first perform
    does nothing. A jack made again by a replay gets its old control id back at its old index, so that a later replay
    of the opposite step finds it by id. Message thread, inside GuiManager's undo manager. */
class MultiJackUndo : public juce::UndoableAction
{
public:
    enum Kind
    {
        jackAdded = 0,
        jackRemoved = 1
    };

    /** Records the jack's platter (its parent), its index there and its control id. */
    MultiJackUndo (JYCore& core, int kind, JYJack& jack);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return 32; }

private:
    JYMultiJack* ResolvePlatter() const;

    /** The platter grows without undo; the new jack gets the recorded id and index. False without a new jack. */
    bool RecreateJack (JYMultiJack& platter) const;

    JYCore& core;
    int kind = jackAdded;
    juce::String platterName;
    int32_t index = -1;
    int32_t jackId = 0;
    bool skipFirstPerform = true;
};
