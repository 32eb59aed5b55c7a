/*
 * Builds jacks and platters through functions looked up by name in the probe, then finds the
 * resulting components by id so a test can size, place and inspect them. A record number picks the
 * slot to prepare, while the id that creation returns is what attaching and lookup use, so the two
 * must not be mixed. A record is prepared before the create call that names it, and jacks exist
 * before they are attached to a platter.
 */
#include "support/CablePanel.h"

#include <gtest/gtest.h>

namespace oxnel::test
{
// Exists because the constructor's initialiser list needs a finished config in one expression;
// fields other than the API level keep their defaults.
probe::Config ProbeAtApiLevel (int apiLevel)
{
    probe::Config config;
    config.apiLevel = apiLevel;
    return config;
}

CablePanel::CablePanel (bool withCableLayer, int apiLevel)
    : configuration (withCableLayer),
      controls (ProbeAtApiLevel (apiLevel))
{
    Panel().setSize (800, 500);
}

void* CablePanel::PrepareJackRecord (int record, const char* name)
{
    using Function = void* (*) (int32_t, const char*);
    // The alias must match the signature of the function behind the string, since the compiler
    // cannot check one against the other; the same holds for the calls below.
    return controls.Probe().Function<Function> ("ProbeJackOwnerPrepare") (record, name);
}

void* CablePanel::PreparePlatterRecord (int record, const char* name, bool grows)
{
    using Function = void* (*) (int32_t, const char*, int32_t);
    // The flag crosses as a 32-bit integer, 1 or 0, rather than as a C++ bool.
    return controls.Probe().Function<Function> ("ProbePlatterOwnerPrepare") (record, name, grows ? 1 : 0);
}

int CablePanel::CallCreateJack (int record, int kind)
{
    using Function = int32_t (*) (int32_t, int32_t);
    return controls.Probe().Function<Function> ("ProbeCallCreateJack") (record, kind);
}

int CablePanel::CallCreateMultiJack (int record, int kind)
{
    using Function = int32_t (*) (int32_t, int32_t);
    return controls.Probe().Function<Function> ("ProbeCallCreateMultiJack") (record, kind);
}

void CablePanel::CallAttach (int jackId, int platterId)
{
    using Function = void (*) (int32_t, int32_t);
    controls.Probe().Function<Function> ("ProbeCallAttachJack") (jackId, platterId);
}

void CablePanel::ClearEvents()
{
    using Function = void (*)();
    controls.Probe().Function<Function> ("ProbeClearEvents")();
}

void CablePanel::SetCableLevel (int cableRecord, double level)
{
    using Function = void (*) (int32_t, double);
    controls.Probe().Function<Function> ("ProbeCableOwnerSetLevel") (cableRecord, level);
}

void CablePanel::SetCableVoices (int cableRecord, bool withVoiceRecord, int selector, int count, const double* bankA,
                                 const double* bankB)
{
    using Function = void (*) (int32_t, int32_t, int32_t, int32_t, const double*, const double*);
    controls.Probe().Function<Function> ("ProbeCableOwnerSetVoices") (cableRecord, withVoiceRecord ? 1 : 0, selector,
                                                                      count, bankA, bankB);
}

int CablePanel::CableRecordId (int cableRecord)
{
    using Function = int32_t (*) (int32_t);
    return controls.Probe().Function<Function> ("ProbeCableOwnerId") (cableRecord);
}

int CablePanel::MakeJack (const char* name, int kind, int size)
{
    // Each call uses up a fresh record, even if no jack comes of it, so two jacks from here never
    // share one.
    const int record = nextJackRecord++;
    // Records from probe::firstMadeJack upwards are off limits here; EXPECT marks the test failed
    // but does not stop the call.
    EXPECT_LT (record, probe::firstMadeJack) << "the fixture ran out of jack records";
    PrepareJackRecord (record, name);
    const int id = CallCreateJack (record, kind);
    // With no component for the id, sizing is skipped and the id is still returned for the caller
    // to check.
    if (auto* jack = Jack (id))
        jack->setSize (size, size);
    return id;
}

int CablePanel::JackCentredAt (int kind, juce::Point<int> centre, int size)
{
    const int id = MakeJack ("jack", kind, size);
    // Halves round down: centre x 100 and size 25 give a left edge of 88, so the jack covers 88 to
    // 112 with pixel 100 in the middle.
    Jack (id)->setTopLeftPosition (centre.x - size / 2, centre.y - size / 2);
    return id;
}

int CablePanel::MakePlatter (int record, const char* name, int kind, int jacks, int size, int x, int y, bool grows)
{
    PreparePlatterRecord (record, name, grows);
    const int platterId = CallCreateMultiJack (record, kind);
    // Every jack takes the platter's name, kind and size, and uses one record from the shared jack
    // counter, whereas the platter's record is the caller's choice.
    for (int i = 0; i < jacks; ++i)
        CallAttach (MakeJack (name, kind, size), platterId);

    if (auto* platter = Platter (platterId))
        platter->setBounds (x, y, size, size);
    return platterId;
}

juce::StringArray CablePanel::RecordCalls (int owner)
{
    juce::StringArray calls;
    const auto& record = controls.Record();
    // Calls of other owners are skipped and the rest keep their recorded order, each as position,
    // x and y parted by single spaces.
    for (int i = 0; i < record.numOwnerCalls; ++i)
        if (record.ownerCalls[i].owner == owner)
            calls.add (juce::String (record.ownerCalls[i].position) + " " + juce::String (record.ownerCalls[i].x) + " "
                       + juce::String (record.ownerCalls[i].y));
    return calls;
}

std::vector<int> CablePanel::JackIds (int platterId)
{
    // Stays empty for an unknown platter; otherwise the ids follow the platter's own index order.
    std::vector<int> ids;
    if (auto* platter = Platter (platterId))
        for (int i = 0; i < platter->GetNumJacks(); ++i)
            ids.push_back (platter->GetJack (i)->GetId());
    return ids;
}
} // namespace oxnel::test
