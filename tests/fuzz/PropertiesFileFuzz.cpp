// The per-module properties file: the input is what another instance (or a damaged disk) left in the file. A file
// that does not read leaves the properties as they were; one that reads takes a setting and is written back in a
// form that reads again.
#include "FuzzSupport.h"

#include "core/PluginPropertiesFile.h"
#include "platform/SafeNumbers.h"

namespace
{
juce::File Location()
{
    return FuzzSupport::ScratchFolder().getChildFile ("plugin_properties");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    Location().deleteFile();
    PluginPropertiesFile properties (Location);
    properties.Load();
    properties.Set ("kept", "before");

    FuzzSupport::WriteFile (Location(), data, size);

    if (properties.Load() != PluginPropertiesFile::LoadResult::loaded)
    {
        FuzzSupport::Check (properties.Get ("kept") == juce::var ("before"), "a refused file changed the properties");
        return 0;
    }

    for (int i = 0; i < properties.GetTree().getNumProperties(); ++i)
    {
        const auto name = properties.GetTree().getPropertyName (i).toString();
        FuzzSupport::Check (SafeNumbers::IsFinite (properties.Get (name)), "a setting holds a NaN or infinite number");
        (void) properties.Get (name).toString();
        (void) properties.GetBlobSize (name);
    }

    properties.Set ("written", 2);
    PluginPropertiesFile reread (Location);
    FuzzSupport::Check (reread.Load() == PluginPropertiesFile::LoadResult::loaded,
                        "a file that read is written back in a form that does not read");
    FuzzSupport::Check (reread.Get ("written") == juce::var (2), "a setting was lost in the write");
    return 0;
}

void OxnelFuzzSeeds (FuzzSeeds& seeds)
{
    // Files as the properties file writes them.
    const auto folder = FuzzSupport::ScratchFolder().getChildFile ("seeds");
    folder.createDirectory();
    const auto file = folder.getChildFile ("plugin_properties");
    PluginPropertiesFile writer ([file] { return file; });
    writer.Load();
    writer.Set ("volume", 0.75);
    writer.Set ("name", juce::String::fromUTF8 ("Caf\xc3\xa9"));
    writer.Set ("count", (juce::int64) 1 << 40);
    const char blob[] = { 1, 2, 3, 4 };
    writer.SetBlob ("layout", blob, (int) sizeof (blob));
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    seeds.Add ("properties", bytes);

    // Faults found before: a name with an overlong character; a NaN value.
    seeds.AddBytes ("fault-overlong-name",
                    { 'p', 'l', 'u', 'g', 'i', 'n', '_', 'p', 'r', 'o', 'p', 'e', 'r', 't', 'i', 'e', 's', 0,
                      1, 1, 0xc0, 0xa1, 0, 1, 5, 1, 1, 0, 0, 0, 0, 0 });
    seeds.AddBytes ("fault-nan-value",
                    { 'p', 'l', 'u', 'g', 'i', 'n', '_', 'p', 'r', 'o', 'p', 'e', 'r', 't', 'i', 'e', 's', 0,
                      1, 1, 'v', 0, 1, 9, 4, 0, 0, 0, 0, 0, 0, 0xf8, 0x7f, 0 });
}
