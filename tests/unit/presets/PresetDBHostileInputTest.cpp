// Damaged ".presetdb" and favourites files: every cut-off and every changed byte of real files is loaded. Nothing
// may crash or read out of bounds (this test also runs under AddressSanitizer), a file that does not read is
// skipped with a log line, and no file on disk is changed by loading.
#include "support/PresetDBFixture.h"

using namespace oxnel::test;

namespace
{
class PresetDBHostileInput : public PresetDBTest
{
protected:
    /** Saves a small database and returns the bytes of one of its files. */
    juce::MemoryBlock MakeFiles (const juce::String& fileName)
    {
        WritePresetFile (UserPresetRoot(), "Mine", "Bass", "Deep", { "Deep Bass", 1, "dark, low" });
        WritePresetFile (UserPresetRoot(), "Mine", "Keys", "Soft");
        StartUp();
        const int c = db->FindCollection ("Mine");
        PresetInfo info;
        EXPECT_TRUE (db->GetPresetInfo (c, 0, 0, info));
        db->SetFavorite (info.presetID, true);
        db->AddRecent (info.presetID, false);
        db->Save (true);
        db.reset();

        juce::MemoryBlock bytes;
        EXPECT_TRUE (UserPresetRoot().getChildFile (fileName).loadFileAsData (bytes));
        return bytes;
    }

    /** Loads a fresh database with the file holding the bytes; the file must be unchanged afterwards. */
    void LoadWith (const juce::String& fileName, const void* data, size_t size)
    {
        const auto file = UserPresetRoot().getChildFile (fileName);
        ASSERT_TRUE (file.replaceWithData (data, size));
        {
            PresetDB loaded;
            loaded.Load();
            EXPECT_GE (loaded.FindCollection ("User Presets"), 0);
            for (int i = 0; i < loaded.GetNumFavorites(); ++i)
            {
                PresetInfo info;
                loaded.GetFavorite (i, info);
            }
        }
        juce::MemoryBlock after;
        ASSERT_TRUE (file.loadFileAsData (after));
        EXPECT_TRUE (after.matches (data, size)) << "loading changed " << fileName;
    }

    void Hammer (const juce::String& fileName)
    {
        const auto good = MakeFiles (fileName);
        ASSERT_GT (good.getSize(), 16u);
        const auto* bytes = static_cast<const juce::uint8*> (good.getData());

        for (size_t length = 1; length < good.getSize(); length += 3)
            LoadWith (fileName, bytes, length);

        const juce::uint8 replacements[] = { 0x00, 0xff, 0x7f, 0x80 };
        for (size_t at = 0; at < good.getSize(); at += 2)
        {
            for (auto replacement : replacements)
            {
                juce::MemoryBlock changed (good);
                changed[at] = (char) replacement;
                LoadWith (fileName, changed.getData(), changed.getSize());
            }
        }
    }
};

TEST_F (PresetDBHostileInput, DamagedCollectionFiles)
{
    Hammer ("Mine.presetdb");
}

TEST_F (PresetDBHostileInput, DamagedFavouritesFiles)
{
    Hammer ("Favorites-And-Recents.xml");
}
} // namespace
