#pragma once
// A preset database of its own over small folder fixtures: the preferences of one instance, the factory and user
// preset folders below the temporary user folder, and helpers that write preset files and run scanner passes.
#include <gtest/gtest.h>

#include <memory>

#include "presets/PresetDB.h"
#include "support/PresetFiles.h"
#include "support/TestEnvironment.h"

#if OXNEL_PRESETS_WITHOUT_PREFS
namespace oxnel::test
{
inline juce::File MakerUserFolder() { return juce::File (ConfigHome()).getChildFile ("TamselAudio"); }

/** The sanitizer programs build the preset database without the preferences (see PresetDBSettingsStandIn). */
class PresetDBBase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::Logger::setCurrentLogger (&quiet);
        MakerUserFolder().deleteRecursively();
    }

    void TearDown() override
    {
        MakerUserFolder().deleteRecursively();
        juce::Logger::setCurrentLogger (nullptr);
    }

    static void StartInstance() {}
    static void StopInstance() {}

    struct QuietLogger : juce::Logger
    {
        void logMessage (const juce::String&) override {}
    } quiet;
};
} // namespace oxnel::test
#else
#include "support/PrefsFixture.h"

namespace oxnel::test
{
using PresetDBBase = PrefsTest;
}
#endif

namespace oxnel::test
{
inline void PumpMessages (int milliseconds = 20)
{
#if JUCE_MODAL_LOOPS_PERMITTED
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
#else
    juce::Thread::sleep (milliseconds); // the database applies a pass's findings itself when waited for
#endif
}

class PresetDBTest : public PresetDBBase
{
protected:
    void SetUp() override
    {
        PresetDBBase::SetUp();
        StartInstance();
        db = std::make_unique<PresetDB>();
    }

    void TearDown() override
    {
        db.reset();
        PumpMessages (1);
        StopInstance();
        PresetDBBase::TearDown();
    }

    /** The first start of the instance: load and start the scanner, and wait for its passes to be applied. */
    void StartUp()
    {
        db->Load();
        db->StartScanner();
        Settle();
    }

    /** A full pass (or the imported folders) applied. */
    void Rescan()
    {
        db->RequestRescan();
        Settle();
    }

    void Settle() { ASSERT_TRUE (db->WaitForScanner (120000)) << "the scanner did not finish"; }

    /** A fresh database of the same process state, loaded from the files the old one saved. */
    void ReopenDatabase()
    {
        db.reset();
        db = std::make_unique<PresetDB>();
        db->Load();
    }

    /** The preset node of collection/category/name, invalid when there is none. */
    juce::ValueTree Node (const juce::String& collection, const juce::String& category, const juce::String& name)
    {
        return db->GetCollection (db->FindCollection (collection)).tree.getChildWithName (category).getChildWithName (
            name);
    }

    PresetInfo Info (const juce::String& collection, const juce::String& category, const juce::String& name)
    {
        PresetInfo info;
        const int c = db->FindCollection (collection);
        const int k = db->FindCategory (c, category, false);
        db->GetPresetInfo (c, k, db->FindPresetIndex (c, k, name), info);
        return info;
    }

    std::unique_ptr<PresetDB> db;
};
} // namespace oxnel::test
