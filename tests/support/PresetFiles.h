#pragma once
// Preset files and folders below the temporary user folder, for the tests of the preset database and of what
// stands on it: the product's preset roots, a preset file written in place, and a recorder of action messages.
#include <juce_events/juce_events.h>

#include "support/TestEnvironment.h"

namespace oxnel::test
{
inline juce::File ProductFolder() { return juce::File (ConfigHome()).getChildFile ("TamselAudio/Oxnel"); }
inline juce::File UserPresetRoot() { return ProductFolder().getChildFile ("Presets"); }
inline juce::File FactoryPresetRoot() { return ProductFolder().getChildFile ("Factory Presets"); }

/** The properties a preset file's tree may carry; presetName empty leaves it out. */
struct PresetFileFields
{
    juce::String presetName;
    int presetType = 2;
    juce::String keywords;
};

/** Writes a preset file (a tree "main") at root/collection/category/name.oxnelpreset. */
inline juce::File WritePresetFile (const juce::File& root, const juce::String& collection,
                                   const juce::String& category, const juce::String& name,
                                   const PresetFileFields& fields = {})
{
    const auto file = root.getChildFile (collection).getChildFile (category).getChildFile (name + ".oxnelpreset");
    file.getParentDirectory().createDirectory();

    juce::ValueTree tree ("main");
    tree.setProperty ("preset_File_Version", 1, nullptr);
    if (fields.presetName.isNotEmpty())
        tree.setProperty ("presetName", fields.presetName, nullptr);
    tree.setProperty ("presetType", fields.presetType, nullptr);
    tree.setProperty ("optionalKeywords", fields.keywords, nullptr);
    tree.appendChild (juce::ValueTree ("pd"), nullptr);

    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    file.replaceWithData (out.getData(), out.getDataSize());
    return file;
}

/** Moves the file's modification time by the given seconds from what it is. */
inline void ShiftFileTime (const juce::File& file, int seconds)
{
    file.setLastModificationTime (file.getLastModificationTime() + juce::RelativeTime::seconds (seconds));
}

/** Collects the action messages of a broadcaster (they arrive on the message thread). */
struct MessageLog : juce::ActionListener
{
    void actionListenerCallback (const juce::String& message) override { messages.add (message); }
    juce::StringArray messages;
};

} // namespace oxnel::test
