// The browser's lists built from a preset database over small folder fixtures: groups, counts, order, search, type
// filter, the pseudo groups and the collections offered.
#include <functional>
#include <map>

#include "core/SharedStringConstants.h"
#include "presets/PresetLists.h"
#include "support/PresetDBFixture.h"

using namespace oxnel::test;
namespace names = SharedStringConstants::PresetBrowserNames;

namespace
{
// The using declarations make these members public, because the case lambdas receive the fixture
// as a PresetListsTest&, and C++ doesn't let a test's own subclass reach protected members through
// a reference to its base.
class PresetListsTest : public PresetDBTest
{
public:
    using PresetDBTest::db;
    using PresetDBTest::Info;
    using PresetDBTest::StartUp;

    /** Display names of a group, in order ("" when there is no such group). */
    juce::String Names (const juce::String& group) const
    {
        const int g = Group (group);
        // A missing group and an empty one both give "". A check that a group exists but is empty
        // therefore has to ask Group() as well.
        if (g < 0)
            return {};
        juce::StringArray shown;
        for (const auto& info : lists.GetGroups().getReference (g).presets)
            shown.add (info.displayName);
        return shown.joinIntoString (",");
    }

    // Compares names exactly, case included. The index is good for the current build; after
    // another Rebuild it has to be looked up again.
    int Group (const juce::String& name) const
    {
        const auto& groups = lists.GetGroups();
        for (int g = 0; g < groups.size(); ++g)
            if (groups.getReference (g).name == name)
                return g;
        return -1;
    }

    juce::String GroupNames() const
    {
        juce::StringArray all;
        for (const auto& group : lists.GetGroups())
            all.add (group.name);
        return all.joinIntoString (",");
    }

    // The database must have been started first. Cases that use a search text or a type filter set
    // it before this call, so the build takes it into account.
    void Build (const juce::String& collection = names::AllCollections) { lists.Rebuild (*db, collection); }

    // Keeps its search text and filter between builds, which is why a loop over several cases has
    // to replace it.
    PresetLists lists;
};

// The name serves both as the file's name and as the name shown. Tests that need the two to differ
// call WritePresetFile directly.
void Write (const juce::File& root, const char* collection, const char* category, const char* name,
            const char* keywords = "", int type = 2)
{
    WritePresetFile (root, collection, category, name, { name, type, keywords });
}

TEST_F (PresetListsTest, EdgeCases)
{
    struct Case
    {
        const char* what;
        // Takes no fixture: it writes into the preset folders while the database hasn't read them
        // yet.
        std::function<void()> library;                 // files, before the database starts
        std::function<void (PresetListsTest&)> act;     // edits and the build
        std::function<void (PresetListsTest&)> check;
    };

    const Case cases[] = {
        { "a category in two collections is one group holding both, with the summed count",
          [] {
              Write (UserPresetRoot(), "Alpha", "Bass", "Sub");
              Write (UserPresetRoot(), "Beta", "Bass", "Growl");
              Write (UserPresetRoot(), "Beta", "Bass", "Deep");
              Write (UserPresetRoot(), "Beta", "Pads", "Air");
          },
          [] (auto& t) { t.Build(); },
          [] (auto& t) {
              // Beta's Deep and Growl come before Alpha's Sub, so the order runs over the whole
              // group and not collection by collection. The count is 1 + 2 = 3, and Air makes it 4
              // for the group of all presets.
              EXPECT_EQ (t.Names ("Bass"), "Deep,Growl,Sub");
              EXPECT_EQ (t.lists.GetGroupCount ("Bass"), 3);
              EXPECT_EQ (t.lists.GetGroupCount (names::AllPresets), 4);
              EXPECT_EQ (t.lists.GetCategoryNames().joinIntoString (","),
                         "<All Presets>,<Favorites>,<Recent>,Bass,Pads");
          } },
        { "every word of a search must be in one field: bass warm in the keywords, not split over category and "
          "keywords",
          [] {
              // Split has "bass" in its category and "warm" in its keywords, so neither field
              // holds both words. Both has the two in its keywords, in the other order and in
              // other case, and matches.
              Write (UserPresetRoot(), "Alpha", "Bass", "Split", "warm");
              Write (UserPresetRoot(), "Alpha", "Leads", "Both", "Warm BASS pluck");
              Write (UserPresetRoot(), "Alpha", "Leads", "Neither", "cold");
          },
          [] (auto& t) {
              t.lists.SetSearchText ("bass warm");
              t.Build();
          },
          [] (auto& t) {
              EXPECT_EQ (t.Names (names::AllPresets), "Both");
              EXPECT_EQ (t.lists.GetGroupCount ("Bass"), 0);
              EXPECT_EQ (t.lists.GetGroupCount ("Leads"), 1);
              EXPECT_EQ (t.Names ("Bass"), "") << "the group exists, empty";
              EXPECT_GE (t.Group ("Bass"), 0);
              // An ordinary group emptied by the search stays among the groups but leaves the
              // category names. The pseudo groups are different: the case above expects
              // <Favorites> and <Recent> to be named although nothing is in them.
              EXPECT_FALSE (t.lists.GetCategoryNames().contains ("Bass"));
          } },
        { "a search of spaces only matches every preset",
          [] {
              Write (UserPresetRoot(), "Alpha", "Bass", "One");
              Write (UserPresetRoot(), "Alpha", "Keys", "Two");
          },
          [] (auto& t) {
              // Spaces yield no search words, and with no word to fail, a preset matches.
              t.lists.SetSearchText ("   ");
              t.Build();
          },
          [] (auto& t) { EXPECT_EQ (t.Names (names::AllPresets), "One,Two"); } },
        { "natural order: Pad 2 before Pad 10, pad and Pad equal (kept in the order met)",
          [] {
              Write (UserPresetRoot(), "Alpha", "Pads", "Pad 10");
              Write (UserPresetRoot(), "Alpha", "Pads", "pad");
              Write (UserPresetRoot(), "Alpha", "Pads", "Pad 2");
              Write (UserPresetRoot(), "Alpha", "Pads", "Pad");
          },
          [] (auto& t) { t.Build(); },
          [] (auto& t) {
              const auto shown = t.Names ("Pads");
              // Either order is accepted for the tied pair, because it follows the order in which
              // the database lists the two, which this test doesn't fix.
              EXPECT_TRUE (shown == "pad,Pad,Pad 2,Pad 10" || shown == "Pad,pad,Pad 2,Pad 10") << shown;
              EXPECT_EQ (shown, t.Names (names::AllPresets));
          } },
        { "category names start with the pseudo groups; a name beginning with a digit leads the groups",
          [] {
              Write (UserPresetRoot(), "Alpha", "Pads", "A");
              Write (UserPresetRoot(), "Alpha", "1 Keys", "B");
              Write (UserPresetRoot(), "Alpha", "bass", "C");
              Write (UserPresetRoot(), "Alpha", "Leads 10", "D");
              Write (UserPresetRoot(), "Alpha", "Leads 9", "E");
          },
          [] (auto& t) { t.Build(); },
          [] (auto& t) {
              // Two orders are in play. The category names put the pseudo groups first and sort
              // the rest naturally, so Leads 9 precedes Leads 10. The groups themselves sort
              // character by character without regard to case: "1" comes before "<", and Leads 10
              // before Leads 9.
              EXPECT_EQ (t.lists.GetCategoryNames().joinIntoString (","),
                         "<All Presets>,<Favorites>,<Recent>,1 Keys,bass,Leads 9,Leads 10,Pads");
              EXPECT_EQ (t.GroupNames(), "1 Keys,<All Presets>,<Favorites>,<Recent>,bass,Leads 10,Leads 9,Pads");
          } },
        { "categories whose names sort before \"<\" follow the pseudo groups in the category names",
          [] {
              Write (UserPresetRoot(), "Alpha", "..Night", "A");
              Write (UserPresetRoot(), "Alpha", "(Live)", "B");
              Write (UserPresetRoot(), "Alpha", "Pads", "C");
          },
          [] (auto& t) { t.Build(); },
          [] (auto& t) {
              const auto& names = t.lists.GetCategoryNames();
              // Must hold before the first three names and names[5] are read. The two names in
              // punctuation are checked for presence alone, so their order between themselves is
              // left open.
              ASSERT_EQ (names.size(), 6) << names.joinIntoString (",");
              EXPECT_EQ (juce::StringArray (names.begin(), 3).joinIntoString (","), "<All Presets>,<Favorites>,<Recent>");
              EXPECT_TRUE (names.contains ("..Night") && names.contains ("(Live)")) << names.joinIntoString (",");
              EXPECT_EQ (names[5], "Pads");
          } },
        { "favourites of vanished and deleted presets are not listed; recents keep the database's order",
          [] {
              Write (FactoryPresetRoot(), "Alpha", "Keys", "Gone");
              Write (UserPresetRoot(), "Alpha", "Keys", "Kept");
              Write (UserPresetRoot(), "Alpha", "Keys", "Used");
          },
          [] (auto& t) {
              // Taken before the deletion, since the id is needed to make the preset a favourite
              // and the record to delete it. The case covers two kinds of stale favourite: an id
              // that never belonged to a preset, and a preset deleted afterwards.
              auto gone = t.Info ("Alpha", "Keys", "Gone");
              t.db->SetFavorite ("no such id", true);
              t.db->SetFavorite (gone.presetID, true);
              t.db->SetFavorite (t.Info ("Alpha", "Keys", "Kept").presetID, true);
              t.db->AddRecent (t.Info ("Alpha", "Keys", "Kept").presetID, false);
              t.db->AddRecent (t.Info ("Alpha", "Keys", "Used").presetID, false);
              t.db->DeletePreset (gone, false);
              t.Build();
          },
          [] (auto& t) {
              EXPECT_EQ (t.Names (names::Favorites), "Kept");
              EXPECT_EQ (t.lists.GetGroupCount (names::Favorites), 1);
              // Used was added last and comes first. By name it would come second, as the line for
              // all presets shows, so the recents are evidently not sorted again.
              EXPECT_EQ (t.Names (names::Recent), "Used,Kept");
              EXPECT_EQ (t.Names (names::AllPresets), "Kept,Used");
          } },
        { "the type filter spares <Recent> and <Favorites>",
          [] {
              Write (UserPresetRoot(), "Alpha", "Keys", "Effect", "", 1);
              Write (UserPresetRoot(), "Alpha", "Keys", "Instrument", "", 2);
          },
          [] (auto& t) {
              t.db->SetFavorite (t.Info ("Alpha", "Keys", "Instrument").presetID, true);
              t.db->AddRecent (t.Info ("Alpha", "Keys", "Instrument").presetID, false);
              // The favourite and recent preset has type 2, so a filter for type 1 would drop it
              // if those two groups were filtered.
              t.lists.SetTypeFilter (1);
              t.Build();
          },
          [] (auto& t) {
              EXPECT_EQ (t.Names (names::AllPresets), "Effect");
              EXPECT_EQ (t.Names (names::Favorites), "Instrument");
              EXPECT_EQ (t.Names (names::Recent), "Instrument");
          } },
        { "one collection lists only its own; an unknown name lists every collection",
          [] {
              Write (UserPresetRoot(), "Alpha", "Keys", "A1");
              Write (UserPresetRoot(), "Beta", "Keys", "B1");
          },
          [] (auto& t) {
              t.Build ("Beta");
              // Checked here because the second build replaces the first, and the check function
              // sees just the last one.
              EXPECT_EQ (t.Names (names::AllPresets), "B1");
              t.Build ("No Such Collection");
          },
          [] (auto& t) { EXPECT_EQ (t.Names (names::AllPresets), "A1,B1"); } },
        { "a factory collection without presets is not offered; an empty user collection is",
          [] {
              FactoryPresetRoot().getChildFile ("Hollow").createDirectory();
              Write (FactoryPresetRoot(), "Full", "Keys", "F1");
          },
          [] (auto& t) {
              // Both names are put into the database without presets. Hollow has a folder among
              // the factory presets and Mine has none, which is what makes one a factory
              // collection and the other a user collection. Nothing is built, since the offered
              // names come straight from the database.
              t.db->FindOrAddCollection ("Hollow");
              t.db->FindOrAddCollection ("Mine");
          },
          [] (auto& t) {
              const auto offered = PresetLists::OfferedCollections (*t.db);
              EXPECT_FALSE (offered.contains ("Hollow")) << offered.joinIntoString (",");
              EXPECT_TRUE (offered.contains ("Mine"));
              EXPECT_TRUE (offered.contains ("Full"));
              EXPECT_TRUE (offered.contains ("User Presets"));
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The framework has already run SetUp for this test and will run TearDown after it, so
        // tearing down first keeps the calls in pairs and gives each case a fresh fixture.
        TearDown();
        SetUp();
        // Drops the search text and type filter of the case before; otherwise "bass warm" would
        // still narrow the cases that follow.
        lists = {};
        c.library();
        // Has to come after the files are written, so that the start-up finds them.
        StartUp();
        c.act (*this);
        c.check (*this);
    }
}

/** Every group of a rebuild holds its presets in the order the framework's sorted insertion gives them when they
    are inserted in the database's order - ties over collections and categories included - with the same records
    that the database gives one preset at a time (locations, edited factory presets). */
TEST_F (PresetListsTest, GroupsAreInTheFrameworksSortedOrder)
{
    // Chosen for ties and near ties: names that differ just in case, numbers with and without a
    // leading zero, and one with a space in front.
    const char* const stems[] = { "pad", "Pad", "PAD 2", "Pad 10", "pad 2", "Lead", "lead 01", "Lead 1", " Bass", "Air" };
    const char* const categories[] = { "Pads", "Leads", "Keys" };
    // A fixed seed gives the same library on each run. Adding or reordering the draws below
    // changes which presets it holds.
    juce::Random random (7);
    for (const auto* collection : { "Alpha", "Beta", "Gamma" })
        for (int p = 0; p < 40; ++p)
        {
            // The number keeps the file names apart within a collection, while the shown name is
            // drawn separately from ten stems. With 120 presets, many share a shown name across
            // collections and categories.
            const auto name = juce::String (stems[random.nextInt (10)]) + " #" + juce::String (p);
            const juce::String shown = stems[random.nextInt (10)];
            const auto category = categories[random.nextInt (3)];
            WritePresetFile (UserPresetRoot(), collection, category, name, { shown, 2, "" });
            // True for 8 of the 40 numbers, so three collections give 24 edited factory presets,
            // enough for the minimum of 20 checked further down.
            if (p % 5 == 0) // an edited factory preset: the factory original beside the user's copy
                WritePresetFile (FactoryPresetRoot(), collection, category, name, { shown, 2, "" });
        }
    StartUp();
    Build();

    struct ByDisplayName
    {
        // Ignores case and reads digits as numbers. Where addSorted puts an equal name depends on
        // its own search, which a stable sort need not reproduce, so the expected order is made by
        // calling addSorted itself.
        static int compareElements (const PresetInfo& a, const PresetInfo& b)
        {
            return a.displayName.compareNatural (b.displayName, false);
        }
    } comparator;

    std::map<juce::String, juce::Array<PresetInfo>> expected;
    int edited = 0;
    // The walk goes by collection, then category, then preset, and this order matters: it decides
    // how tied names are arranged in the expected lists.
    for (int c = 0; c < db->GetNumCollections(); ++c)
        for (int k = 0; k < db->GetNumCategories (c); ++k)
            for (int p = 0; p < db->GetNumPresets (c, k); ++p)
            {
                PresetInfo info;
                ASSERT_TRUE (db->GetPresetInfo (c, k, p, info));
                // Deleted factory presets still have a record here but must not show up in a
                // group.
                if (info.bIsDeletedFactoryPreset)
                    continue;
                edited += info.bIsEditedFactoryPreset ? 1 : 0;
                expected[names::AllPresets].addSorted (comparator, info);
                expected[info.category].addSorted (comparator, info);
            }
    EXPECT_GE (edited, 20) << "the library holds edited factory presets";
    ASSERT_EQ (expected[names::AllPresets].size(), lists.GetGroupCount (names::AllPresets));

    for (const auto& [group, presets] : expected)
    {
        SCOPED_TRACE (group);
        const int g = Group (group);
        ASSERT_GE (g, 0);
        const auto& built = lists.GetGroups().getReference (g).presets;
        // Equal sizes are required before the rows are compared by index.
        ASSERT_EQ (built.size(), presets.size());
        // Whole records are compared, not just names, because two tied presets look alike by name.
        // The message prints their locations to tell them apart.
        for (int row = 0; row < presets.size(); ++row)
            EXPECT_TRUE (built.getReference (row) == presets.getReference (row))
                << "row " << row << ": " << built.getReference (row).location << " instead of "
                << presets.getReference (row).location;
    }
}

// Needs no database: the words are split and matched against one record. "sub warm" lies in the
// display name, whereas "bass warm" is spread over two fields and fails. In " warm  sub " the
// extra spaces add no empty word and the order doesn't matter. "warmth" fails because a field must
// contain the search word, and "warm" is shorter.
TEST (PresetSearch, TokensAndFields)
{
    PresetInfo info;
    info.category = "Bass";
    info.keywords = "warm round";
    info.displayName = "Sub Warm";

    struct Case
    {
        const char* search;
        bool matches;
    };
    const Case cases[] = {
        { "", true },         { "  ", true },           { "BASS", true },      { "warm round", true },
        { "sub warm", true }, { "bass warm", false },   { " warm  sub ", true }, { "warmth", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (PresetLists::MatchesSearch (info, PresetLists::TokeniseSearch (c.search)), c.matches) << c.search;
}

/** The lists' sorted insertion gives exactly the order of the framework's sorted insertion, ties included. */
TEST (PresetListsOrder, SameAsTheFrameworksSortedInsertionWithTies)
{
    struct ByDisplayName
    {
        static int compareElements (const PresetInfo& a, const PresetInfo& b)
        {
            return a.displayName.compareNatural (b.displayName, false);
        }
    };

    // Seeded, so that a failure can be repeated. 300 entries over ten names leave long runs of
    // ties, about 30 to a name.
    juce::Random random (42);
    const char* stems[] = { "pad", "Pad", "PAD", "Pad 2", "Pad 10", "pad 2", "Lead", "lead 01", "Lead 1", " Bass" };

    juce::Array<PresetInfo> expected;
    ByDisplayName comparator;
    std::vector<PresetInfo> entries;
    for (int i = 0; i < 300; ++i)
    {
        PresetInfo info;
        info.displayName = stems[random.nextInt (juce::numElementsInArray (stems))];
        // The running number is the one thing that tells entries with the same name apart, so it
        // shows where each tie ended up.
        info.presetID = juce::String (i);
        entries.push_back (info);
        expected.addSorted (comparator, info);
    }

    PresetLists lists;
    juce::Array<PresetInfo> built;
    // Filled in the order of creation, the same order in which the expected list received its
    // entries; with another order the ties could differ.
    for (const auto& info : entries)
        built.add (info);
    // Sorts the whole array in one call, where the expected list grew one insertion at a time. The
    // result is read back through the shown list, so that step must keep the order too.
    lists.SetShownList (PresetLists::SortedByDisplayName (built));

    juce::StringArray want, got;
    for (const auto& info : expected)
        want.add (info.presetID);
    for (const auto& info : lists.GetShownList())
        got.add (info.presetID);
    // Comparing the joined ids covers length and order at once, and a failure prints both
    // sequences.
    EXPECT_EQ (got.joinIntoString (","), want.joinIntoString (","));
}
} // namespace
