#include "presets/PresetPaths.h"

#include "core/SafeValueTreeReader.h"
#include "presets/PresetDBSettings.h"

namespace
{
const char* const factoryFolderName = "Factory Presets";
const char* const userFolderName = "Presets";
} // namespace

juce::String AsFolderText (const juce::String& path)
{
    return path.isEmpty() ? path : juce::File::addTrailingSeparator (path);
}

juce::String GetDefaultPresetFolder()
{
    const auto product = PresetDBSettings::ProductDataFolder();
    return product == juce::File() ? juce::String() : AsFolderText (product.getChildFile (userFolderName).getFullPathName());
}

juce::String GetFactoryPresetFolder()
{
    const auto product = PresetDBSettings::ProductDataFolder();
    return product == juce::File() ? juce::String()
                                   : AsFolderText (product.getChildFile (factoryFolderName).getFullPathName());
}

bool IsInFactoryPresetFolder (const juce::String& path, FileChecks& checks)
{
    if (! juce::File::isAbsolutePath (path))
        return false;
    const auto root = juce::File (path).getParentDirectory().getParentDirectory().getParentDirectory();
    return root.getFileName() == factoryFolderName && checks.IsDirectory (root.getFullPathName());
}

juce::String FactoryCounterpart (const juce::String& factoryFolder, const juce::String& path)
{
    if (! juce::File::isAbsolutePath (path) || ! juce::File::isAbsolutePath (factoryFolder))
        return {};

    const juce::File file (path);
    const auto category = file.getParentDirectory();
    const auto collection = category.getParentDirectory();
    if (! IsUsableFolderName (collection.getFileName()) || ! IsUsableFolderName (category.getFileName()))
        return {};

    return juce::File (factoryFolder)
        .getChildFile (collection.getFileName())
        .getChildFile (category.getFileName())
        .getChildFile (file.getFileName())
        .getFullPathName();
}

juce::String MapToFactoryPath (const juce::String& factoryFolder, const juce::String& path, FileChecks& checks)
{
    const auto counterpart = FactoryCounterpart (factoryFolder, path);
    return counterpart.isNotEmpty() && checks.IsFile (counterpart) ? counterpart : juce::String();
}

juce::String MapToFactoryPath (const juce::String& path)
{
    return MapToFactoryPath (GetFactoryPresetFolder(), path);
}

bool HasFactoryOriginal (const juce::String& factoryFolder, const juce::String& path, FileChecks& checks)
{
    return MapToFactoryPath (factoryFolder, path, checks).isNotEmpty();
}

bool HasFactoryOriginal (const juce::String& path)
{
    return HasFactoryOriginal (GetFactoryPresetFolder(), path);
}

juce::String PresetNameOf (const juce::ValueTree& presetTree, const juce::File& file)
{
    static const juce::Identifier presetName { "presetName" };
    if (presetTree.isValid() && presetTree.hasProperty (presetName))
        return presetTree[presetName].toString();
    return file.getFileNameWithoutExtension();
}

juce::String ReadPresetName (const juce::String& path)
{
    if (! juce::File::isAbsolutePath (path))
        return {};
    const juce::File file (path);
    return PresetNameOf (SafeValueTreeReader::ReadFile (file), file);
}

bool IsUsableFolderName (const juce::String& name)
{
    return name.isNotEmpty() && name != "." && name != ".." && ! name.containsAnyOf ("/\\");
}

juce::String FileDateText (juce::int64 millisecondsSince1970)
{
    return juce::Time (millisecondsSince1970).toISO8601 (false);
}

juce::int64 FileDateMillis (const juce::String& text)
{
    return juce::Time::fromISO8601 (text).toMilliseconds();
}
