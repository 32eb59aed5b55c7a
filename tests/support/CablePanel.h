#pragma once
// A running instance with the probe module whose panel has the cable layer (the cables test configuration) or not
// (the product configuration), and the probe's jack, platter and cable records.
#include <vector>

#include "cables/Cable.h"
#include "cables/CableMgr.h"
#include "cables/JYJack.h"
#include "cables/JYMultiJack.h"
#include "core/ProductConfiguration.h"
#include "support/ProbeControls.h"

namespace oxnel::test
{
/** Instances started while it lives have the cables switch on (or the product's configuration with false). */
struct CablesConfiguration
{
    explicit CablesConfiguration (bool on) { UseCablesTestConfiguration (on); }
    ~CablesConfiguration() { UseCablesTestConfiguration (false); }
};

/** The shared cable settings changed for one test and given back afterwards. Made after the instance, whose start
    reads the settings file over them. */
struct CableSettingsScope
{
    CableSettingsScope() : saved (JYPrefs::GetInstance()->cableSettings) {}
    ~CableSettingsScope() { JYPrefs::GetInstance()->cableSettings = saved; }
    CableSettings& operator*() { return JYPrefs::GetInstance()->cableSettings; }
    CableSettings* operator->() { return &JYPrefs::GetInstance()->cableSettings; }
    CableSettings saved;
};

/** The probe running in an instance, with typed calls for jacks, platters and cables. */
class CablePanel
{
public:
    explicit CablePanel (bool withCableLayer = true, int apiLevel = 7);

    ProbeControls& Probe() { return controls; }
    JYContainer& Panel() { return controls.Panel(); }
    JYCore& Core() { return controls.Core(); }
    CableMgr* Layer() { return CableMgr::Of (&controls.Core()); }
    juce::UndoManager& Undo() { return controls.Gui().GetUndoManager(); }

    /** A jack through position 198 with the next free jack record (named), sized. */
    int MakeJack (const char* name, int kind, int size = 20);

    /** A platter through position 200 with platter record `record` (named; `grows`: whether it makes jacks when
        asked), holding `jacks` jacks of its kind made through 198 and attached through 199, at (x, y) with the
        jacks' size. */
    int MakePlatter (int record, const char* name, int kind, int jacks, int size = 20, int x = 0, int y = 0,
                     bool grows = true);

    /** A free jack (from MakeJack) whose centre is at a point of the panel. */
    int JackCentredAt (int kind, juce::Point<int> centre, int size = 20);

    JYJack* Jack (int id) { return controls.FindAs<JYJack> (id); }
    JYMultiJack* Platter (int id) { return controls.FindAs<JYMultiJack> (id); }

    /** The platter's jack ids in platter order. */
    std::vector<int> JackIds (int platterId);

    /** The calls the host made on one record (owner number as the probe notes it), as "position x y" texts. */
    juce::StringArray RecordCalls (int owner);

    /** The probe's events since the last clear, and clearing them. */
    juce::StringArray Events() { return controls.Probe().GetEvents(); }
    void ClearEvents();

    /** The probe's calls through position 198 with a jack record, 200 with a platter record, 199. */
    int CallCreateJack (int record, int kind);
    int CallCreateMultiJack (int record, int kind);
    void CallAttach (int jackId, int platterId);
    void* PrepareJackRecord (int record, const char* name);
    void* PreparePlatterRecord (int record, const char* name, bool grows);

    /** Cable records (index from probe::firstCableOwner): their level and voices. */
    void SetCableLevel (int cableRecord, double level);
    void SetCableVoices (int cableRecord, bool withVoiceRecord, int selector, int count, const double* bankA,
                         const double* bankB);
    int CableRecordId (int cableRecord);

    /** The registered jack with this id, from the cable layer. */
    JYJack* LayerJack (int id) { return Layer() != nullptr ? Layer()->FindJack (id) : nullptr; }

private:
    CablesConfiguration configuration;
    ProbeControls controls;
    int nextJackRecord = 0;
};

/** A probe configuration at an API level. */
probe::Config ProbeAtApiLevel (int apiLevel);
} // namespace oxnel::test
