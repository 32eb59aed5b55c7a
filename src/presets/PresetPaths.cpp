/*
 * Builds the folder texts for presets, finds the factory counterpart of a preset path, and reads
 * preset names and file dates. FactoryCounterpart does the mapping on the path alone,
 * MapToFactoryPath adds the question whether a file exists there, and HasFactoryOriginal tests
 * that answer for being empty. The short overloads fill in the factory folder from the
 * preferences. Paths that juce::File would leave unchanged are taken apart as text, and the others
 * go through juce::File. An empty string stands for "no such path" throughout.
 */
#include "presets/PresetPaths.h"

#include <string>
#include <string_view>

#include "core/SafeValueTreeReader.h"
#include "platform/FileNames.h"
#include "platform/PathParts.h"
#include "presets/PresetDBSettings.h"

namespace
{
const char* const factoryFolderName = "Factory Presets";
const char* const userFolderName = "Presets";

/** As IsUsableFolderName, and not a name juce::File::getChildFile would read as a path of its own ("~..."). */
bool IsPlainName (std::string_view name) noexcept
{
    // The test for an empty name comes first because name[0] needs a character to look at.
    return ! name.empty() && name != "." && name != ".." && name[0] != '~'
        && name.find_first_of ("/\\") == std::string_view::npos;
}

/** A folder text without its trailing separators (the root stays "/"). */
std::string_view TrimmedFolderText (std::string_view folder) noexcept
{
    // "/a/b//" becomes "/a/b". The size test keeps the single "/" of the root and also stops at an
    // empty text.
    while (folder.size() > 1 && folder.back() == '/')
        folder.remove_suffix (1);
    return folder;
}
} // namespace

juce::String AsFolderText (const juce::String& path)
{
    // Adding a separator to "" would give "/", which is the root of the disk and not "no folder".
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
    // Without a data folder the text is empty. FactoryCounterpart then fails its test for an
    // absolute path, and no preset counts as having a factory original.
    return product == juce::File() ? juce::String()
                                   : AsFolderText (product.getChildFile (factoryFolderName).getFullPathName());
}

bool IsInFactoryPresetFolder (const juce::String& path, FileChecks& checks)
{
    if (! juce::File::isAbsolutePath (path))
        return false;
    if (PathParts::IsKeptAsIs (path))
    {
        using namespace PathParts;
        const auto root = FolderPart (FolderPart (FolderPart (Bytes (path))));
        return NamePart (root) == factoryFolderName && checks.IsDirectory (Text (root));
    }

    const auto root = juce::File (path).getParentDirectory().getParentDirectory().getParentDirectory();
    // For "/d/Factory Presets/Bank/Bass/A.oxnelpreset" three steps up give "/d/Factory Presets".
    // The name is compared first, so the disk is not asked about paths that cannot match.
    return root.getFileName() == factoryFolderName && checks.IsDirectory (root.getFullPathName());
}

// With the factory folder "/d/Factory Presets/", the path "/d/Presets/Bank/Bass/A.oxnelpreset"
// gives "/d/Factory Presets/Bank/Bass/A.oxnelpreset". The root of the given path plays no part, so
// a file already in the factory folder maps to itself. Whether the result exists is not looked at.
juce::String FactoryCounterpart (const juce::String& factoryFolder, const juce::String& path)
{
    if (! juce::File::isAbsolutePath (path) || ! juce::File::isAbsolutePath (factoryFolder))
        return {};

    if (PathParts::IsKeptAsIs (path))
    {
        // Plain names below a factory folder juce::File keeps as it is make a path that it keeps as it is: that path
        // is put together as text. Anything else is left to juce::File below.
        using namespace PathParts;
        const auto text = Bytes (path);
        const auto fileName = NamePart (text);
        const auto category = NamePart (FolderPart (text));
        const auto collection = NamePart (FolderPart (FolderPart (text)));
        const auto root = TrimmedFolderText (Bytes (factoryFolder));
        // root.back() needs a character: factoryFolder is absolute and so not empty, and the
        // trimming leaves at least one.
        if (IsPlainName (collection) && IsPlainName (category) && IsPlainName (fileName) && IsKeptAsIs (root)
            && root.back() != '.')
        {
            std::string counterpart;
            // The 3 makes room for the separators after the root, the collection and the category.
            counterpart.reserve (root.size() + collection.size() + category.size() + fileName.size() + 3);
            counterpart.append (root);
            // A root of "/" already ends in the separator; a second one would give
            // "//Bank/Bass/A.oxnelpreset".
            if (root.size() > 1)
                counterpart += '/';
            counterpart.append (collection).append ("/").append (category).append ("/").append (fileName);
            // The joined text is tested again as a whole. If it fails, the juce::File way below
            // decides.
            if (IsKeptAsIs (std::string_view (counterpart)))
                return Text (std::string_view (counterpart));
        }
    }

    const juce::File file (path);
    const auto category = file.getParentDirectory();
    const auto collection = category.getParentDirectory();
    // Refuses paths that are not deep enough. For "/Bass/A.oxnelpreset" the category is "Bass",
    // but the collection is the root folder, whose name is empty.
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
    // An empty counterpart ends the test before the disk is asked.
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
    // A stored name counts even when it is empty; the file name steps in when the property is
    // missing or the tree is invalid.
    if (presetTree.isValid() && presetTree.hasProperty (presetName))
        return presetTree[presetName].toString();
    return file.getFileNameWithoutExtension();
}

juce::String ReadPresetName (const juce::String& path)
{
    // juce::File would resolve a relative text against the working directory and so might read
    // some other file.
    if (! juce::File::isAbsolutePath (path))
        return {};
    const juce::File file (path);
    return PresetNameOf (SafeValueTreeReader::ReadPlayerFile (file), file);
}

bool IsUsableFolderName (const juce::String& name)
{
    return name.isNotEmpty() && name != "." && name != ".." && ! name.containsAnyOf ("/\\");
}

bool IsPresetPathInsideRoots (const juce::String& path, const juce::String& suffix, const juce::StringArray& roots)
{
    // The "~" needs a test of its own because JUCE counts such a path as absolute and expands it
    // to a home folder.
    if (suffix.isEmpty() || ! FileNames::IsUsable (path) || ! path.endsWith (suffix) || ! juce::File::isAbsolutePath (path)
        || path.startsWithChar ('~'))
        return false;

    juce::StringArray components;
    components.addTokens (path, "/\\", {});
    // Whole components are compared, so a name like "a..b" passes while "/r/../x" is refused.
    if (components.contains (".") || components.contains (".."))
        return false;

    for (const auto& root : roots)
        if (FileNames::IsInside (path, root))
            return true;
    return false;
}

juce::String FileDateText (juce::int64 millisecondsSince1970)
{
    // The text carries the offset from UTC, so FileDateMillis finds the same moment in another
    // time zone.
    return juce::Time (millisecondsSince1970).toISO8601 (false);
}

juce::int64 FileDateMillis (const juce::String& text)
{
    return juce::Time::fromISO8601 (text).toMilliseconds();
}
