// The process-wide resource table: uses, entering from a resource file, fonts and image files.

#include <gtest/gtest.h>

#include "core/ResourceManager.h"
#include "support/LogCapture.h"
#include "support/ResourceTrees.h"

using namespace oxnel::test;

namespace
{
// Asks for the instance at each call instead of keeping a reference, which would dangle once
// LastUserDeletesTheManager has had the instance deleted.
ResourceManager& Manager()
{
    return *ResourceManager::GetInstance();
}

// The length comes from strlen, so the closing zero is left out and text with a zero inside would
// be cut there. "\x01\x02\x03" gives a block of three bytes.
juce::MemoryBlock Bytes (const char* text)
{
    return juce::MemoryBlock (text, std::strlen (text));
}
} // namespace

TEST (ResourceManager, RepeatedIdKeepsTheFirstAndEveryUseGoesBack)
{
    const auto id = UniqueId();
    const auto other = UniqueId();
    const auto resources = ResourcesOf ({ ResourceChild (id, 2, Bytes ("first")), ResourceChild (other, 2, Bytes ("x")),
                                          ResourceChild (id, 3, Bytes ("second")) });

    // The list has one entry for each child, the repeated id included, so passing every entry to
    // RemoveResource gives back exactly the uses taken.
    const auto uses = Manager().AddResourcesFromTree (resources);

    ASSERT_EQ (uses.size(), 3);
    auto* found = Manager().FindResource (id, false);
    ASSERT_NE (found, nullptr);
    EXPECT_EQ (found->GetType(), 2);
    EXPECT_EQ (found->GetData(), Bytes ("first"));
    EXPECT_EQ (Manager().GetUseCount (id), 2);

    // A second reader of the same file only adds uses.
    const auto moreUses = Manager().AddResourcesFromTree (resources);
    // Each reading adds two uses for the id listed twice and one for the other: 2 + 2 = 4 and 1 +
    // 1 = 2.
    EXPECT_EQ (Manager().GetUseCount (id), 4);
    EXPECT_EQ (Manager().GetUseCount (other), 2);

    // Six removals bring the counts of 4 and 2 down to zero, and an entry leaves the table with
    // its last use.
    for (const auto& list : { uses, moreUses })
        for (const auto& use : list)
            Manager().RemoveResource (use);

    EXPECT_EQ (Manager().FindResource (id, false), nullptr);
    EXPECT_EQ (Manager().FindResource (other, false), nullptr);
    Manager().RemoveResource (id);  // unknown by now: nothing happens
}

TEST (ResourceManager, AllZeroIdEntersWithoutTypeOrData)
{
    juce::ValueTree child ("resource");
    // By the id rule "no" reads as 23 * 16 + 24 = 392, whose low eight bits are 136, so the first
    // byte is already not zero.
    child.setProperty ("id", "not an id at all !", nullptr);  // letters read as digits: not zero
    juce::ValueTree zero ("resource");
    // Separators alone set no byte, so the id stays zero. Type and data are filled in to show that
    // they are not taken over.
    zero.setProperty ("id", "--", nullptr);
    zero.setProperty ("type", 4, nullptr);
    zero.setProperty ("data", Bytes ("ignored"), nullptr);

    const KolvResource fromZero (zero);
    EXPECT_TRUE (fromZero.GetId().IsZero());
    EXPECT_EQ (fromZero.GetType(), 0);
    EXPECT_EQ (fromZero.GetSize(), 0u);

    const KolvResource fromLetters (child);
    EXPECT_FALSE (fromLetters.GetId().IsZero());
}

TEST (ResourceManager, FontsAreRegisteredAndLeaveTheTable)
{
    const auto fontFile = AnySystemFontFile();
    if (fontFile == juce::File())
        GTEST_SKIP() << "no font file on this machine";

    juce::MemoryBlock fontBytes;
    ASSERT_TRUE (fontFile.loadFileAsData (fontBytes));

    // FindFont goes by this name, so the random number keeps it apart from fonts registered
    // earlier in the process.
    const juce::String name = "Resource Test Font " + juce::String (juce::Random::getSystemRandom().nextInt());
    const auto good = UniqueId();
    const auto garbage = UniqueId();
    const auto truncated = UniqueId();
    const auto notATree = UniqueId();

    juce::MemoryBlock half (fontBytes.getData(), fontBytes.getSize() / 8);
    // The capture has to exist before the fonts are added, since the expected lines are logged
    // during that call.
    LogCapture log;
    const auto uses = Manager().AddResourcesFromTree (ResourcesOf ({
        ResourceChild (good, KolvResource::fontType, FontData (fontBytes, name)),
        ResourceChild (garbage, KolvResource::fontType, FontData (Bytes ("this is not a font file"), name + " garbage")),
        ResourceChild (truncated, KolvResource::fontType, FontData (half, name + " truncated")),
        ResourceChild (notATree, KolvResource::fontType, Bytes ("\x01\x02\x03")),
    }));

    // Even the good font yields no use: it is reached by name through FindFont, and there is
    // nothing to give back later.
    EXPECT_TRUE (uses.isEmpty());
    for (const auto& id : { good, garbage, truncated, notATree })
        EXPECT_EQ (Manager().FindResource (id, false), nullptr);

    // The lookup ignores case. The typeface's own name is only checked for not being empty, as it
    // need not be the name registered here.
    auto typeface = Manager().FindFont (name.toUpperCase());
    ASSERT_NE (typeface, nullptr);
    EXPECT_TRUE (typeface->getName().isNotEmpty());
    EXPECT_EQ (Manager().FindFont (name + " garbage"), nullptr);
    EXPECT_EQ (Manager().FindFont (""), nullptr);

    // Each damaged font says which resource it was; the good one says nothing.
    EXPECT_EQ (log.CountLinesContaining ("Font resource " + notATree.ToText() + " could not be read: "), 1);
    EXPECT_EQ (log.CountLinesContaining ("Font resource " + garbage.ToText() + " holds no usable font"), 1);
    EXPECT_EQ (log.CountLinesContaining ("Font resource " + good.ToText()), 0);
}

TEST (ResourceManager, ImageFilesAreTakenByExtension)
{
    const auto folder = juce::File::createTempFile ("").getSiblingFile ("oxnel-images.png-folder");
    ASSERT_TRUE (folder.createDirectory());
    const auto png = PngBytes (4, 4, juce::Colours::red);

    auto write = [&folder] (const char* name, const juce::MemoryBlock& data)
    {
        const auto file = folder.getChildFile (name);
        file.replaceWithData (data.getData(), data.getSize());
        return file.getFullPathName();
    };

    struct Case
    {
        juce::String path;
        bool accepted;
    };

    // "no-extension" and "notes.txt" hold valid PNG bytes, so only their names can get them
    // refused, while "capitals.PNG" shows that the case of the extension does not matter.
    const Case cases[] = {
        { write ("capitals.PNG", png), true },
        { write ("picture.svg", Bytes ("<svg/>")), true },
        { write ("no-extension", png), false },   // the dot is in the folder's name only
        { write ("notes.txt", png), false },
        { write ("empty.png", {}), false },
        { folder.getChildFile ("missing.png").getFullPathName(), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        const auto id = UniqueId();
        auto* resource = Manager().LoadImage (c.path, id);
        EXPECT_EQ (resource != nullptr, c.accepted);
        if (resource != nullptr)
        {
            EXPECT_EQ (resource->GetType(), KolvResource::imageFileType);
            EXPECT_EQ (resource->GetSourceFile(), c.path);
            EXPECT_EQ (Manager().GetUseCount (id), 1);

            // The same id again is found with a use instead of being read again.
            EXPECT_EQ (Manager().LoadImage (c.path, id), resource);
            EXPECT_EQ (Manager().GetUseCount (id), 2);
            // Each LoadImage call added one use, so two removals are needed before the entry is
            // gone, as the check below expects for accepted and refused files alike.
            Manager().RemoveResource (id);
            Manager().RemoveResource (id);
        }
        EXPECT_EQ (Manager().FindResource (id, false), nullptr);
    }

    folder.deleteRecursively();
}

TEST (ResourceManager, LastUserDeletesTheManager)
{
    // With another user alive, the two RemoveUser calls below would not bring the count to zero
    // and the instance would stay.
    if (ResourceManager::GetUserCount() != 0)
        GTEST_SKIP() << "another instance is alive";

    ResourceManager::AddUser();
    ResourceManager::AddUser();
    auto* manager = ResourceManager::GetInstanceWithoutCreating();
    ASSERT_NE (manager, nullptr);

    const auto id = UniqueId();
    // The returned uses are never given back, so the entry still has a use when the manager is
    // deleted.
    manager->AddResourcesFromTree (ResourcesOf ({ ResourceChild (id, 2, Bytes ("kept")) }));

    ResourceManager::RemoveUser();
    EXPECT_EQ (ResourceManager::GetInstanceWithoutCreating(), manager);
    EXPECT_NE (manager->FindResource (id, false), nullptr);

    // The count goes from 1 to 0 and the instance is deleted, so the manager pointer must not be
    // followed from here on. GetInstance comes last because it creates a new, empty instance.
    ResourceManager::RemoveUser();
    EXPECT_EQ (ResourceManager::GetInstanceWithoutCreating(), nullptr);
    EXPECT_EQ (ResourceManager::GetInstance()->FindResource (id, false), nullptr);
}
