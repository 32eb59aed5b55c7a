// Zip collections dropped on the instrument: the layout check and the proposed name, then the import into the
// user preset folder. Nothing may be written outside the collection's folder.
#include "FuzzSupport.h"

#include "presets/PresetDB.h"

namespace
{
PresetDB& Database()
{
    static PresetDB db;
    return db;
}

juce::MemoryBlock MakeZip (const std::vector<std::pair<const char*, const char*>>& entries)
{
    juce::ZipFile::Builder builder;
    for (const auto& [name, body] : entries)
        builder.addEntry (new juce::MemoryInputStream (body, std::strlen (body), true), 9, name,
                          juce::Time (2021, 4, 7, 12, 30, 10, 0, false));
    juce::MemoryOutputStream out;
    builder.writeToStream (out, nullptr);
    return out.getMemoryBlock();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& db = Database();
    const auto userFolder = juce::File (db.GetUserPresetFolder());
    const auto zip = FuzzSupport::ScratchFolder().getChildFile ("in.zip");
    FuzzSupport::WriteFile (zip, data, size);

    juce::String error;
    int count = 0;
    const bool accepted = db.CheckZipLayout (zip.getFullPathName(), error, count);
    (void) db.ReadZipCollectionInfo (zip.getFullPathName());

    if (accepted)
    {
        juce::ZipFile archive (zip);
        db.ImportCollection (archive, "Fuzz");
        // Whatever arrived is inside the collection's folder.
        for (const auto& file : userFolder.findChildFiles (juce::File::findFiles, true, "*"))
            FuzzSupport::Check (file.isAChildOf (userFolder.getChildFile ("Fuzz")), "an import wrote outside its folder");
        userFolder.getChildFile ("Fuzz").deleteRecursively();
    }
    zip.deleteFile();
    return 0;
}

void OxnelFuzzSeeds (FuzzSeeds& seeds)
{
    // Archives as JUCE's zip writer makes them: categories at the top, or below a collection folder.
    seeds.Add ("categories-at-top", MakeZip ({ { "Bass/Deep.oxnelpreset", "preset data" },
                                               { "Keys/Soft.oxnelpreset", "more preset data" } }));
    seeds.Add ("collection-folder", MakeZip ({ { "Mine/Bass/Deep.oxnelpreset", "preset data" },
                                               { "Mine/readme.txt", "text" } }));

    // Faults found before: an entry name that is not valid UTF-8.
    auto badName = MakeZip ({ { "Mine/Bass/Deep.oxnelpreset", "preset data" }, { "Mine/readme.txt", "text" } });
    auto* bytes = static_cast<char*> (badName.getData());
    for (size_t i = 0; i + 11 <= badName.getSize(); ++i)
        if (std::memcmp (bytes + i, "Mine/readme", 11) == 0)
            bytes[i + 4] = (char) 0xaf;
    seeds.Add ("fault-entry-name-not-utf8", badName);
}
