#include "core/PluginPropertiesFile.h"

#include <algorithm>
#include <cstring>

#include "core/SafeValueTreeReader.h"
#include "platform/DamagedFiles.h"
#include "platform/TimeStampLogger.h"
#include "platform/SafeNumbers.h"
#include "platform/Utf8Check.h"

const juce::Identifier PluginPropertiesFile::treeType { "plugin_properties" };

namespace
{
/** Names come from the module: they must be strictly valid UTF-8, or JUCE writes them back with a wrong length
    and the file no longer reads. */
bool IsUsableName (const juce::String& name)
{
    return name.isNotEmpty() && Utf8Check::IsValid (name);
}

/** A value that the file can hold and read back: no NaN or infinite number (JUCE's conversion of those to text is
    undefined) and no text that is not strictly valid UTF-8, at any depth of an array. */
bool IsStorableValue (const juce::var& value)
{
    if (value.isString())
        return Utf8Check::IsValid (value.toString());
    if (const auto* elements = value.getArray())
        return std::all_of (elements->begin(), elements->end(), [] (const juce::var& e) { return IsStorableValue (e); });
    return SafeNumbers::IsFinite (value);
}

void LogRefusedName (const juce::String& name)
{
    TimeStampLogger::Write ("plugin_properties: a setting whose name is empty or not valid UTF-8 was refused ("
                            + juce::String ((int) std::strlen (name.toRawUTF8())) + " bytes)");
}
} // namespace

PluginPropertiesFile::PluginPropertiesFile (Locator locator) : locate (std::move (locator)) {}

void PluginPropertiesFile::Remember (const FileStamp& newStamp, bool readable)
{
    stamp = newStamp;
    stampIsReadable = readable;
    fileTime = newStamp.exists ? newStamp.ModifiedMilliseconds() : 0;
}

PluginPropertiesFile::LoadResult PluginPropertiesFile::Load()
{
    file = locate != nullptr ? locate() : juce::File();

    const auto current = FileStamp::Of (file);
    if (! current.exists)
        return LoadResult::noFile;

    juce::String problem;
    auto read = SafeValueTreeReader::ReadPlayerFile (file, &problem);

    // The version read is remembered even when it is damaged, so that the poll does not read it again and again.
    Remember (current, read.isValid());

    if (! read.isValid())
    {
        if (! tree.isValid())
        {
            TimeStampLogger::Write ("Invalid plugin_properties file.  Resetting.");
            tree = juce::ValueTree (treeType);
        }
        else
        {
            TimeStampLogger::Write ("Invalid plugin_properties file.  Keeping the properties read before ("
                                    + problem + ").");
        }
        return LoadResult::unreadable;
    }

    tree = read;
    return LoadResult::loaded;
}

bool PluginPropertiesFile::Save()
{
    const auto target = locate != nullptr ? locate() : juce::File();
    if (target == juce::File())
        return false;

    auto fail = [this, &target] (const juce::String& what)
    {
        TimeStampLogger::Write ("Could not write plugin_properties file " + target.getFullPathName() + ": " + what);
        Remember (FileStamp::Of (target), false);
        return false;
    };

    const auto folder = target.getParentDirectory();
    if (! folder.isDirectory() && ! folder.createDirectory().wasOk())
        return fail ("the folder cannot be created");

    // A file there that the reader refuses is kept aside before this one replaces it. The version this instance
    // last read whole or wrote needs no second reading (a module may set many properties in a row).
    const bool known = stampIsReadable && FileStamp::Of (target) == stamp;
    if (! known
        && ! DamagedFiles::KeepBeforeWriting (target, "plugin_properties", SafeValueTreeReader::maxFileBytes,
                                              SafeValueTreeReader::PlayerDataProblem))
        return fail ("the file there is kept as it is");

    juce::MemoryOutputStream bytes;
    if (tree.isValid())
        tree.writeToStream (bytes);
    else
        juce::ValueTree (treeType).writeToStream (bytes);

    juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream out (temporary.getFile(), 16384);
        if (! out.openedOk())
            return fail ("the temporary file cannot be opened");

        out.write (bytes.getData(), bytes.getDataSize());
        out.flush();
        if (out.getStatus().failed())
            return fail (out.getStatus().getErrorMessage());
    }

    // A full device can take part of the bytes without the stream noticing: only a file of the whole size replaces
    // the old one.
    if (temporary.getFile().getSize() != (juce::int64) bytes.getDataSize())
        return fail ("the device took only part of it");

    const auto written = FileStamp::Of (temporary.getFile());
    if (! temporary.overwriteTargetFileWithTemporary())
        return fail ("the file cannot be replaced");

    Remember (written, true);
    return true;
}

bool PluginPropertiesFile::HasChangedOnDisk() const
{
    if (file == juce::File())
        return false;

    const auto current = FileStamp::Of (file);
    return current.exists && current != stamp;
}

//==================================================================================================================

void PluginPropertiesFile::Replace (const juce::Identifier& name, const juce::var& value)
{
    // Removed first: JUCE compares an old value with the new one, through the null data of an empty block.
    tree.removeProperty (name, nullptr);
    tree.setProperty (name, value, nullptr);
}

void PluginPropertiesFile::EnsureTree()
{
    if (! tree.isValid())
        tree = juce::ValueTree (treeType);
}

bool PluginPropertiesFile::Has (const juce::String& name) const
{
    return IsUsableName (name) && tree.hasProperty (juce::Identifier (name));
}

bool PluginPropertiesFile::Remove (const juce::String& name)
{
    if (! Has (name))
        return false;

    tree.removeProperty (juce::Identifier (name), nullptr);
    Save();
    return true;
}

juce::var PluginPropertiesFile::Get (const juce::String& name) const
{
    return IsUsableName (name) ? tree[juce::Identifier (name)] : juce::var();
}

int PluginPropertiesFile::GetBlobSize (const juce::String& name) const
{
    if (! IsUsableName (name))
        return 0;

    const auto* block = tree[juce::Identifier (name)].getBinaryData();
    return block != nullptr ? (int) juce::jmin (block->getSize(), (size_t) std::numeric_limits<int>::max()) : 0;
}

bool PluginPropertiesFile::CopyBlob (const juce::String& name, void* destination) const
{
    if (! IsUsableName (name))
        return false;

    const auto* block = tree[juce::Identifier (name)].getBinaryData();
    if (block == nullptr || destination == nullptr)
        return false;

    if (! block->isEmpty())
        std::memcpy (destination, block->getData(), block->getSize());
    return true;
}

void PluginPropertiesFile::SetBlob (const juce::String& name, const void* data, int size)
{
    if (! IsUsableName (name))
    {
        LogRefusedName (name);
        return;
    }

    juce::MemoryBlock block;
    if (size > 0)
    {
        if (data != nullptr)
            block.append (data, (size_t) size);
        else
            block.setSize ((size_t) size, true);
    }

    EnsureTree();
    Replace (juce::Identifier (name), std::move (block));
    Save();
}

void PluginPropertiesFile::Set (const juce::String& name, const juce::var& value)
{
    if (! IsUsableName (name))
    {
        LogRefusedName (name);
        return;
    }

    if (! IsStorableValue (value))
    {
        TimeStampLogger::Write ("plugin_properties: the value of " + name.quoted()
                                + " was refused: a number that is NaN or infinite, or text that is not valid UTF-8");
        return;
    }

    EnsureTree();
    Replace (juce::Identifier (name), value);
    Save();
}
