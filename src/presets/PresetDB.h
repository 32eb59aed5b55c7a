#pragma once
#include <juce_events/juce_events.h>

/** The process-wide preset database (collections, favourites and recents), created on first use. Message thread. */
class PresetDB : private juce::DeletedAtShutdown
{
public:
    static PresetDB* GetInstance();

    /** Reads the collections and the favourites and recents (once, by the first live instance). */
    void Load();

    /** Starts the preset scanner. */
    void StartScanner();

    /** Changes the user preset folder (possibly empty) and records it in the settings file. */
    void SetUserPresetFolder (const juce::String& folder);

    const juce::String& GetUserPresetFolder() const noexcept { return userPresetFolder; }
    bool IsStarted() const noexcept { return started; }

    ~PresetDB() override;

private:
    PresetDB() = default;

    juce::String userPresetFolder;
    bool loaded = false;
    bool started = false;

    static PresetDB* instance;

    JUCE_DECLARE_NON_COPYABLE (PresetDB)
};
