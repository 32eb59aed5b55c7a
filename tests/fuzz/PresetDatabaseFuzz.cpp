// The preset database's own files in the user preset folder: a collection file (".presetdb", a value-tree stream)
// or the favourites file (XML). The first byte of the input chooses which one the rest becomes. A fresh database
// loads it, lists its favourites and recent presets; loading never changes the file.
#include "FuzzSupport.h"

#include <limits>

#include "presets/PresetCollection.h"
#include "presets/PresetDB.h"

namespace
{
juce::File UserFolder()
{
    PresetDB db;
    return juce::File (db.GetUserPresetFolder());
}

juce::File TargetFile (uint8_t selector)
{
    return UserFolder().getChildFile ((selector & 1) == 0 ? juce::String ("Fuzz") + PresetDB::collectionFileSuffix
                                                          : juce::String (PresetDB::favouritesFileName));
}

void WritePresetFile (const juce::String& collection, const juce::String& category, const juce::String& name)
{
    const auto file = UserFolder().getChildFile (collection).getChildFile (category).getChildFile (name + ".oxnelpreset");
    file.getParentDirectory().createDirectory();
    juce::ValueTree tree ("main");
    tree.setProperty ("preset_File_Version", 1, nullptr);
    tree.setProperty ("presetType", 2, nullptr);
    tree.setProperty ("optionalKeywords", "dark, low", nullptr);
    tree.appendChild (juce::ValueTree ("pd"), nullptr);
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    file.replaceWithData (out.getData(), out.getDataSize());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;

    const auto file = TargetFile (data[0]);
    file.getParentDirectory().createDirectory();
    FuzzSupport::WriteFile (file, data + 1, size - 1);

    {
        PresetDB db;
        db.Load();
        for (int c = 0; c < db.GetNumCollections(); ++c)
            for (int k = 0; k < db.GetNumCategories (c); ++k)
                for (int p = 0; p < db.GetNumPresets (c, k); ++p)
                {
                    PresetInfo info;
                    db.GetPresetFields (c, k, p, info);
                }
        for (int i = 0; i < db.GetNumFavorites(); ++i)
        {
            PresetInfo info;
            db.GetFavorite (i, info);
        }
    }

    FuzzSupport::Check (FuzzSupport::FileHolds (file, data + 1, size - 1), "loading changed the file");
    file.deleteFile();
    return 0;
}

void OxnelFuzzSeeds (FuzzSeeds& seeds)
{
    // Files as the database saves them, over presets found by a scanner pass.
    WritePresetFile ("Mine", "Bass", "Deep");
    WritePresetFile ("Mine", "Keys", "Soft");
    {
        PresetDB db;
        db.Load();
        db.StartScanner();
        db.WaitForScanner (120000);
        const int c = db.FindCollection ("Mine");
        PresetInfo info;
        if (c >= 0 && db.GetPresetInfo (c, 0, 0, info))
        {
            db.SetFavorite (info.presetID, true);
            db.AddRecent (info.presetID, false);
        }
        db.Save (true);
        db.StopScanner();
    }

    juce::MemoryBlock collection, favourites;
    UserFolder().getChildFile (juce::String ("Mine") + PresetDB::collectionFileSuffix).loadFileAsData (collection);
    UserFolder().getChildFile (PresetDB::favouritesFileName).loadFileAsData (favourites);
    collection.insert ("\0", 1, 0);
    favourites.insert ("\1", 1, 0);
    seeds.Add ("collection", collection);
    seeds.Add ("favourites", favourites);
    juce::MemoryBlock marked (favourites);
    marked.insert ("\xef\xbb\xbf", 3, 1); // after the selector byte
    seeds.Add ("favourites-with-a-byte-order-mark", marked);
    UserFolder().deleteRecursively();

    // A collection file whose preset's numbers are NaN and infinite: they read as their fields' defaults.
    {
        juce::ValueTree root ("Collection"), tree (PresetNode::collectionTree), category ("Bass"), preset ("Deep");
        root.setProperty ("Collection_ID", "c1", nullptr);
        root.setProperty ("Collection_Name", "Mine", nullptr);
        preset.setProperty (PresetNode::id, "p1", nullptr);
        preset.setProperty (PresetNode::presetType, std::numeric_limits<double>::quiet_NaN(), nullptr);
        preset.setProperty ("level", juce::Array<juce::var> { std::numeric_limits<double>::infinity() }, nullptr);
        category.appendChild (preset, nullptr);
        tree.appendChild (category, nullptr);
        root.appendChild (tree, nullptr);
        juce::MemoryOutputStream out;
        out.writeByte (0);
        root.writeToStream (out);
        seeds.Add ("collection-with-non-finite-numbers", out.getMemoryBlock());
    }

    // Faults found before: favourites that are not valid UTF-8; a processing instruction inside an element (JUCE's
    // reader loops for ever); a document type declaration with entities.
    seeds.AddBytes ("fault-favourites-cut-character", { 1, '<', 'p', '>', 0xff });
    seeds.AddText ("fault-favourites-instruction-inside", "\x01<Stuff>x<?a?>y</Stuff>");
    seeds.AddText ("fault-favourites-doctype",
                   "\x01<?xml version=\"1.0\"?><!DOCTYPE Stuff [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;"
                   "&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]><Stuff x=\"&c;&c;&c;\"/>");
    // Favourites that end inside a character reference: JUCE's reader steps past the end.
    seeds.AddText ("fault-favourites-cut-reference", "\x01<a>&#x");
}
