// PresetManager: where a preset of a collection, category and name lies.
#include "presets/PresetManager.h"

#include "platform/FileNames.h"
#include "platform/TimeStampLogger.h"
#include "presets/PresetDB.h"
#include "presets/PresetDBSettings.h"
#include "presets/PresetPaths.h"

namespace
{
/** root/collection/category/name.<extension>, or "" when a part cannot name a folder or file inside the root. */
juce::String PathUnder (const juce::String& root, const juce::String& collection, const juce::String& category,
                        const juce::String& name, const juce::String& suffix)
{
    // A relative root gives "", which BuildPresetPath treats as no path at all.
    if (! juce::File::isAbsolutePath (root))
        return {};

    const juce::File rootFolder (root);
    // For a root R, the parts "Bank", "Bass" and "Deep" give R/Bank/Bass/Deep plus the suffix.
    // getChildFile also follows ".." and accepts a full path, hence the check on the result.
    const auto file = rootFolder.getChildFile (collection).getChildFile (category).getChildFile (name + suffix);

    // Legal names hold no separator and none of them is "", "." or "..": the file cannot lie outside the root.
    return FileNames::IsInside (file.getFullPathName(), root) ? file.getFullPathName() : juce::String();
}
} // namespace

// True means that a path could be formed, not that a file exists there.
bool PresetManager::BuildPresetPath (juce::String& path, const juce::String& collection,
                                     const juce::String& category, const juce::String& name,
                                     bool preferFactoryWhenMissing) const
{
    // Cleared first, so that a failed call does not leave an older path with the caller.
    path.clear();

    const auto legalCollection = juce::File::createLegalFileName (collection);
    const auto legalCategory = juce::File::createLegalFileName (category);
    const auto legalName = juce::File::createLegalFileName (name);

    if (! IsUsableFolderName (legalCollection) || ! IsUsableFolderName (legalCategory)
        || ! IsUsableFolderName (legalName))
    {
        TimeStampLogger::Write ("BuildPresetPath() no preset file can be named " + collection.quoted() + ", "
                                + category.quoted() + ", " + name.quoted());
        return false;
    }

    const auto* database = PresetDB::GetInstance();
    const auto suffix = database != nullptr ? database->GetPresetFileSuffix()
                                            : "." + PresetDBSettings::PresetExtension();
    const auto userRoot = database != nullptr ? database->GetUserPresetFolder() : GetDefaultPresetFolder();

    path = PathUnder (userRoot, legalCollection, legalCategory, legalName, suffix);

    // The factory path is taken only if its file exists. When neither file does, the user path is
    // kept, so the caller still learns where the preset would lie.
    if (preferFactoryWhenMissing && (path.isEmpty() || ! juce::File (path).existsAsFile()))
    {
        const auto factoryPath = PathUnder (GetFactoryPresetFolder(), legalCollection, legalCategory, legalName,
                                            suffix);
        if (factoryPath.isNotEmpty() && juce::File (factoryPath).existsAsFile())
            path = factoryPath;
    }

    return path.isNotEmpty();
}
