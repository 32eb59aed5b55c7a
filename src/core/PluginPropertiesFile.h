#pragma once
#include <functional>

#include <juce_data_structures/juce_data_structures.h>

#include "platform/FileStamp.h"

/** The per-module settings that every instance on the machine shares: one value tree of type
    "plugin_properties", one property per setting, kept in the file "plugin_properties" (JUCE's binary value-tree
    format) in the product's per-user settings folder.

    Each instance keeps its own copy in memory, writes the whole file after every change and polls it for the
    writes of other instances (HasChangedOnDisk, then Load).

    - Writes go to a temporary file beside the target, which is then renamed over it: a reader never sees a
      half-written file, and a failed write leaves the previous file as it was.
    - A version of the file is recognised by its FileStamp (inode, size and nanosecond modification time), so a
      change made within the same second as the previous one is seen. The stamp of this instance's own write is
      taken before the rename, so the poll does not take that write for another instance's.
    - A file that cannot be read (damaged, or not a value tree; see SafeValueTreeReader) is logged and leaves the
      tree as it was; only an instance that holds no tree yet starts from an empty one. Reading leaves the file as
      it is; the next write first sets it aside to "plugin_properties.damaged" (DamagedFiles::KeepBeforeWriting),
      and writes nothing when it cannot.
    - Setting names are strictly valid UTF-8 and not empty: any other name reads as missing, and setting it is
      refused with a log line.

    Message thread only; the tree has no lock.
*/
class PluginPropertiesFile
{
public:
    /** Computes the file's location; called before every read and write. */
    using Locator = std::function<juce::File()>;

    explicit PluginPropertiesFile (Locator locate);

    enum class LoadResult
    {
        noFile,      ///< no file (or a folder) at the location: the tree keeps what it held
        loaded,      ///< the tree is now the file's
        unreadable   ///< logged; the tree keeps what it held (an instance without a tree gets an empty one)
    };

    /** Computes and keeps the location, then reads the file. */
    LoadResult Load();

    /** Writes the whole tree (an invalid tree as an empty one), creating the folder when missing. Returns whether
        the file now holds the tree; a failed write is logged and keeps the earlier file. A file there that the
        reader refuses is set aside first; when it cannot be, or cannot be read now, nothing is written. */
    bool Save();

    /** Whether the location kept by the last Load names an existing file whose version differs from the one last
        read or written here. */
    bool HasChangedOnDisk() const;

    //==============================================================================================================
    bool Has (const juce::String& name) const;

    /** Removes a setting and writes the file; false (and no write) when there is no such setting. */
    bool Remove (const juce::String& name);

    /** A copy of a setting's value; void when missing. */
    juce::var Get (const juce::String& name) const;

    /** The size of a setting's binary block; 0 when it is missing or not a block. */
    int GetBlobSize (const juce::String& name) const;

    /** Copies a setting's whole binary block to the destination; false (destination untouched) when it is
        missing or not a block. The destination must hold GetBlobSize bytes. */
    bool CopyBlob (const juce::String& name, void* destination) const;

    /** Sets a setting to a block holding size bytes (0 or less: an empty block; null data: zeros), then writes. */
    void SetBlob (const juce::String& name, const void* data, int size);

    /** Sets a setting to a value, then writes. A value that is (or holds) a NaN or infinite number, or text that
        is not strictly valid UTF-8, is refused with a log line and changes nothing. */
    void Set (const juce::String& name, const juce::var& value);

    //==============================================================================================================
    const juce::ValueTree& GetTree() const noexcept { return tree; }
    const juce::File& GetFile() const noexcept { return file; }

    /** The file's modification time in milliseconds since 1970 after the last read or write; 0 when unknown. */
    juce::int64 GetFileTime() const noexcept { return fileTime; }

    static const juce::Identifier treeType;

private:
    void EnsureTree();
    void Replace (const juce::Identifier& name, const juce::var& value);
    /** Keeps the stamp of the version last read or written here; readable when that version reads whole. */
    void Remember (const FileStamp& newStamp, bool readable);

    Locator locate;
    juce::ValueTree tree;
    juce::File file;
    juce::int64 fileTime = 0;
    FileStamp stamp;
    bool stampIsReadable = false;

    JUCE_DECLARE_NON_COPYABLE (PluginPropertiesFile)
};
