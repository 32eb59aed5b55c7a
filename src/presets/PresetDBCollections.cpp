// The collection records and the queries that read single entries.
#include "presets/PresetDB.h"

#include "platform/TimeStampLogger.h"
#include "platform/SafeNumbers.h"
#include "presets/DatabaseFileWriter.h"

juce::String PresetDB::NewPresetID()
{
    // A random UUID, so IDs made separately, even in different libraries, do not collide in
    // practice.
    return juce::Uuid().toString();
}

// Compares exactly, including case, and does not legalise folderName itself: callers pass the
// result of createLegalFileName. It takes the list as a parameter, so it works on any array of
// records, not just the live collections.
int PresetDB::FindByFolderName (const juce::Array<PresetCollection>& list, const juce::String& folderName)
{
    for (int i = 0; i < list.size(); ++i)
        if (list.getReference (i).folderName == folderName)
            return i;
    return -1;
}

PresetCollection PresetDB::MakeRecord (const juce::String& name, const juce::String& folderName,
                                       const juce::String& filePath)
{
    PresetCollection record;
    record.name = name;
    record.folderName = folderName;
    record.filePath = filePath;
    record.collectionId = NewPresetID();
    // A new record starts out dirty because nothing has been written to its filePath yet.
    record.dirty = true;
    return record;
}

// Looks up by the name exactly as given, whereas FindOrAddCollectionByFolder compares the legal
// folder form. "Bass: Deep" and "Bass Deep" are different names here but the same folder there,
// since the colon is dropped.
int PresetDB::FindOrAddCollection (const juce::String& name)
{
    if (const int found = FindCollection (name); found >= 0)
        return found;

    const auto folderName = juce::File::createLegalFileName (name);
    const auto folder = GetCollectionFolder (folderName);
    // An empty File is the refusal from GetCollectionFolder. Testing it before anything is added
    // keeps a refused name from leaving a record behind.
    if (folder == juce::File())
    {
        TimeStampLogger::Write ("PresetDB: refused the collection name " + name.quoted());
        return -1;
    }

    // The full path has no trailing separator, so the suffix lands on the folder's own name: the
    // folder "Bass" gets "Bass.presetdb" beside it, not inside it.
    collections.add (MakeRecord (name, folderName, folder.getFullPathName() + collectionFileSuffix));
    // Noted so that the findings of a pass already under way, which started from a copy without
    // this collection, do not override the addition.
    NoteEditedCollection (folderName);
    folder.createDirectory();
    return collections.size() - 1;
}

int PresetDB::FindCollectionByFolder (const juce::String& name) const
{
    return FindByFolderName (collections, juce::File::createLegalFileName (name));
}

int PresetDB::FindOrAddCollectionByFolder (const juce::String& name)
{
    const auto legal = juce::File::createLegalFileName (name);
    if (const int found = FindByFolderName (collections, legal); found >= 0)
        return found;

    const auto folder = GetCollectionFolder (legal);
    if (folder == juce::File())
    {
        TimeStampLogger::Write ("PresetDB: refused the collection name " + name.quoted());
        return -1;
    }

    // The suffix is joined on before the name is made legal, so the whole file name is legalised
    // at once: "Bass: Deep" becomes "Bass Deep.presetdb", directly in the user preset folder.
    const auto filePath = juce::File (GetUserPresetFolder())
                              .getChildFile (juce::File::createLegalFileName (name + collectionFileSuffix))
                              .getFullPathName();
    collections.add (MakeRecord (name, legal, filePath));
    NoteEditedCollection (legal);

    // A failure is only logged. The record has been added by now and its index is returned either
    // way.
    if (! folder.createDirectory())
        TimeStampLogger::Write ("Failed to create folder  = " + folder.getFullPathName());
    return collections.size() - 1;
}

void PresetDB::RemoveCollection (const juce::String& name)
{
    const int index = FindCollection (name);
    if (index < 0)
        return;

    // Taking the record out by value keeps its folder name and file path usable below. Collections
    // behind it move down by one, so indices obtained earlier are no longer valid.
    const auto record = collections.removeAndReturn (index);
    NoteEditedCollection (record.folderName);
    // juce::File expects an absolute path, so a record with an empty or relative one loses only
    // its entry. The preset folder itself is not deleted here.
    if (juce::File::isAbsolutePath (record.filePath))
        DatabaseFileWriter::Delete (juce::File (record.filePath));
}

juce::String PresetDB::GetCollectionName (int c) const
{
    return juce::isPositiveAndBelow (c, collections.size()) ? collections.getReference (c).name : juce::String();
}

int PresetDB::FindCollection (const juce::String& name) const
{
    for (int i = 0; i < collections.size(); ++i)
        if (collections.getReference (i).name == name)
            return i;
    return -1;
}

PresetCollection PresetDB::GetCollection (int c) const
{
    if (juce::isPositiveAndBelow (c, collections.size()))
        return collections.getReference (c);
    PresetCollection none;
    // Cleared explicitly so that callers can recognise the empty record by its invalid tree,
    // whatever a default-made record contains.
    none.tree = {};
    return none;
}

int PresetDB::GetNumCategories (int c) const
{
    return juce::isPositiveAndBelow (c, collections.size()) ? collections.getReference (c).tree.getNumChildren() : 0;
}

juce::String PresetDB::GetCategoryName (int c, int k) const
{
    if (! juce::isPositiveAndBelow (c, collections.size()))
        return {};
    // k needs no range check: getChild returns an invalid tree for an index out of range. The
    // category's name is the type of its node, not a property.
    const auto category = collections.getReference (c).tree.getChild (k);
    return category.isValid() ? category.getType().toString() : juce::String();
}

int PresetDB::FindCategory (int c, const juce::String& name, bool create)
{
    if (! juce::isPositiveAndBelow (c, collections.size()) || name.isEmpty())
        return -1;

    // A ValueTree is a handle to shared data, so appending to this local copy changes the
    // collection's own tree.
    auto tree = collections.getReference (c).tree;
    if (! tree.isValid())
        return -1;

    for (int k = 0; k < tree.getNumChildren(); ++k)
        if (tree.getChild (k).getType().toString() == name)
            return k;

    if (! create)
        return -1;

    // Checked only when creating, so a category already in the tree is found whatever its name.
    if (! IsUsableFolderName (name))
    {
        TimeStampLogger::Write ("PresetDB: refused the category name " + name.quoted());
        return -1;
    }

    tree.appendChild (juce::ValueTree (name), nullptr);
    NoteEditedCategory (c, name);
    MarkDirty (c);
    return tree.getNumChildren() - 1;
}

int PresetDB::GetNumPresets (int c, int k) const
{
    if (! juce::isPositiveAndBelow (c, collections.size()))
        return 0;
    // An invalid k gives an invalid child, which reports zero children.
    return collections.getReference (c).tree.getChild (k).getNumChildren();
}

int PresetDB::GetNumPresetsInCollection (int c) const
{
    int total = 0;
    for (int k = 0; k < GetNumCategories (c); ++k)
        total += GetNumPresets (c, k);
    return total;
}

// Matches the node's type, not the displayName property that GetPresetFields prefers, so a preset
// whose two names differ is found only by its type name.
int PresetDB::FindPresetIndex (int c, int k, const juce::String& presetName) const
{
    if (! juce::isPositiveAndBelow (c, collections.size()) || presetName.isEmpty())
        return -1;

    const auto category = collections.getReference (c).tree.getChild (k);
    for (int p = 0; p < category.getNumChildren(); ++p)
        if (category.getChild (p).getType().toString() == presetName)
            return p;
    return -1;
}

int PresetDB::FindPresetIndexByID (int c, int k, const juce::String& presetID) const
{
    if (! juce::isPositiveAndBelow (c, collections.size()))
        return -1;

    const auto category = collections.getReference (c).tree.getChild (k);
    for (int p = 0; p < category.getNumChildren(); ++p)
        if (category.getChild (p)[PresetNode::id].toString() == presetID)
            return p;
    return -1;
}

bool PresetDB::GetPresetFields (int c, int k, int p, PresetInfo& info) const
{
    if (! juce::isPositiveAndBelow (c, collections.size()))
        return false;

    const auto& record = collections.getReference (c);
    const auto category = record.tree.getChild (k);
    const auto node = category.getChild (p);
    // Invalid k or p both end up as an invalid node here, before info is touched, so a false
    // result leaves the caller's record unchanged.
    if (! record.tree.isValid() || ! node.isValid())
        return false;

    info.category = category.getType().toString();
    info.collection = record.name;
    info.keywords = node[PresetNode::optionalKeywords].toString();
    info.name = node[PresetNode::displayName].toString();
    // A node without a display name is shown under its type name.
    if (info.name.isEmpty())
        info.name = node.getType().toString();
    info.displayName = info.name;
    info.location = node[PresetNode::location].toString();

    info.presetID = node[PresetNode::id].toString();
    info.presetType = SafeNumbers::IntFromVar (node[PresetNode::presetType]);
    // A stored 0 is reported as 2, so callers never receive 0.
    if (info.presetType == 0)
        info.presetType = 2;

    info.bIsEditedFactoryPreset = false;
    info.bIsDeletedFactoryPreset = (bool) node[PresetNode::fakeDeleted];
    return true;
}

// The fields must come first: AddFileFacts starts from the location and name they put into info.
bool PresetDB::GetPresetInfo (int c, int k, int p, PresetInfo& info, FileChecks& checks) const
{
    if (! GetPresetFields (c, k, p, info))
        return false;

    AddFileFacts (c, k, info, checks);
    return true;
}

void PresetDB::AddFileFacts (int c, int k, PresetInfo& info, FileChecks& checks) const
{
    // The path test comes first so that an empty or relative location goes straight to the
    // fall-back without a file check.
    if (! juce::File::isAbsolutePath (info.location) || ! checks.IsFile (info.location))
    {
        // Cleared first, so the location stays empty when the category has no usable folder.
        info.location = {};
        const auto categoryFolder = GetCategoryFolder (c, k);
        if (categoryFolder.isNotEmpty())
        {
            const auto candidate = juce::File (categoryFolder)
                                       .getChildFile (juce::File::createLegalFileName (info.name + presetFileSuffix));
            info.location = checks.IsFile (candidate.getFullPathName())
                                ? candidate.getFullPathName()
                                : MapToFactoryPath (factoryPresetFolder, candidate.getFullPathName(), checks);
        }
    }

    // Judged on the location after the fall-backs. If a user copy is gone and the location now
    // points to the factory file, the first test fails and the preset no longer counts as edited.
    info.bIsEditedFactoryPreset = ! IsInFactoryPresetFolder (info.location, checks)
                                  && HasFactoryOriginal (factoryPresetFolder, info.location, checks);
}

// Walks every collection in order and stops at the first match. Only that preset's files are
// checked, through GetPresetInfo's default Disk checks, whose result is returned.
bool PresetDB::FindPresetByID (const juce::String& presetID, PresetInfo& info) const
{
    for (int c = 0; c < collections.size(); ++c)
    {
        const auto tree = collections.getReference (c).tree;
        for (int k = 0; k < tree.getNumChildren(); ++k)
        {
            const auto category = tree.getChild (k);
            for (int p = 0; p < category.getNumChildren(); ++p)
                if (category.getChild (p)[PresetNode::id].toString() == presetID)
                    return GetPresetInfo (c, k, p, info);
        }
    }
    return false;
}

// False also for a valid index whose ID matches no preset in the collections, so a loop up to
// GetNumFavorites must skip such entries rather than stop.
bool PresetDB::GetFavorite (int index, PresetInfo& info) const
{
    return juce::isPositiveAndBelow (index, favourites.size()) && FindPresetByID (favourites[index], info);
}

bool PresetDB::GetRecent (int index, PresetInfo& info) const
{
    // The range test must stay in front, as getReference needs a valid index. As with favourites,
    // an ID that no longer resolves gives false.
    return juce::isPositiveAndBelow (index, recents.size())
        && FindPresetByID (recents.getReference (index).presetID, info);
}
