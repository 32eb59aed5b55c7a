// Value-tree streams (JUCE's binary format), as every tree input reads them: presets, plug-in states, resource
// files, skins, the preset database's files, the per-module properties file. What the reader accepts must be
// written back by JUCE in a form that reads again, and its values must convert to text and numbers safely.
#include "FuzzSupport.h"

#include <limits>

#include "core/SafeValueTreeReader.h"
#include "platform/SafeNumbers.h"

namespace
{
void Touch (const juce::var& value)
{
    (void) value.toString();
    (void) SafeNumbers::IntFromVar (value);
    if (const auto* elements = value.getArray())
        for (const auto& element : *elements)
            Touch (element);
}

void Touch (const juce::ValueTree& tree)
{
    for (int i = 0; i < tree.getNumProperties(); ++i)
        Touch (tree[tree.getPropertyName (i)]);
    for (const auto& child : tree)
        Touch (child);
}

juce::MemoryBlock Write (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    return out.getMemoryBlock();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto tree = SafeValueTreeReader::Read (data, size);
    if (tree.isValid())
    {
        Touch (tree);
        const auto written = Write (tree);
        const auto again = SafeValueTreeReader::Read (written.getData(), written.getSize());
        FuzzSupport::Check (again.isValid(), "an accepted tree is written back in a form that does not read");
        FuzzSupport::Check (Write (again) == written, "an accepted tree does not read back the same");
    }

    // The readers of the player's own data take a number that is NaN or infinite as its field's default: what
    // they accept holds none and reads back whole with the strict reader.
    const auto playerData = SafeValueTreeReader::ReadPlayerData (data, size, "fuzz");
    FuzzSupport::Check (! tree.isValid() || playerData.isValid(), "player data refuses a tree the strict reader reads");
    if (playerData.isValid())
    {
        Touch (playerData);
        const auto written = Write (playerData);
        juce::String problem;
        const auto again = SafeValueTreeReader::Read (written.getData(), written.getSize(), &problem);
        FuzzSupport::Check (again.isValid(), "player data is written back in a form that the strict reader refuses");
    }

    const auto value = SafeValueTreeReader::ReadVar (data, size);
    Touch (value);
    return 0;
}

void OxnelFuzzSeeds (FuzzSeeds& seeds)
{
    juce::ValueTree root ("module");
    root.setProperty ("apiVersion", 7, nullptr);
    root.setProperty ("big", (juce::int64) 1 << 40, nullptr);
    root.setProperty ("ratio", 0.125, nullptr);
    root.setProperty ("on", true, nullptr);
    root.setProperty ("text", juce::String::fromUTF8 ("caf\xc3\xa9"), nullptr);
    root.setProperty ("block", juce::MemoryBlock ("\x00\x01\x02", 3), nullptr);
    root.setProperty ("list", juce::Array<juce::var> { 3, "two", juce::Array<juce::var> { 1.5 } }, nullptr);
    juce::ValueTree child ("child");
    child.setProperty ("empty", juce::String(), nullptr);
    child.appendChild (juce::ValueTree ("leaf"), nullptr);
    root.appendChild (child, nullptr);
    seeds.Add ("tree", Write (root));

    juce::MemoryOutputStream value;
    juce::var (juce::Array<juce::var> { 1, "x", 2.5 }).writeToStream (value);
    seeds.Add ("var", value.getMemoryBlock());

    // Faults found before: an empty text at the very end of the data; an overlong character in a type.
    seeds.AddBytes ("fault-empty-text-at-end", { 0x01, 0x01, 0x05 });
    seeds.AddBytes ("fault-property-named-twice", { 't', 0, 1, 2, 'n', 0, 1, 1, 8, 'n', 0, 1, 1, 8, 0 });
    seeds.AddBytes ("fault-overlong-type", { 0xc0, 0xa1, 0x00, 0x00, 0x00 });
    seeds.AddBytes ("fault-nan-property", { 't', 0, 1, 1, 'n', 0, 1, 9, 4, 0, 0, 0, 0, 0, 0, 0xf8, 0x7f, 0 });

    // Player data with numbers that are NaN or infinite: a plug-in state whose control value, MPE field and array
    // element are not finite, and a NaN named twice.
    juce::ValueTree state ("savedState"), presetTree ("pt"), values ("pd"), mpe ("mpe"), controls ("controls"),
        entry ("c0");
    values.setProperty ("Cutoff", std::numeric_limits<double>::quiet_NaN(), nullptr);
    values.setProperty ("Volume", 0.3, nullptr);
    values.setProperty ("list", juce::Array<juce::var> { 1.0, -std::numeric_limits<double>::infinity() }, nullptr);
    entry.setProperty ("max", std::numeric_limits<double>::infinity(), nullptr);
    controls.appendChild (entry, nullptr);
    mpe.appendChild (controls, nullptr);
    presetTree.appendChild (values, nullptr);
    presetTree.appendChild (mpe, nullptr);
    state.appendChild (presetTree, nullptr);
    seeds.Add ("state-with-non-finite-numbers", Write (state));
    seeds.AddBytes ("nan-named-twice",
                    { 't', 0, 1, 2, 'n', 0, 1, 9, 4, 0, 0, 0, 0, 0, 0, 0xf8, 0x7f, 'n', 0, 1, 1, 2, 0 });
}
