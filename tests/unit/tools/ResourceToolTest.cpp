// The resource file writer: its description language and its command line.

#include <gtest/gtest.h>

#include "ResourceDescription.h"
#include "core/SafeValueTreeReader.h"
#include "support/TestEnvironment.h"

namespace
{
// Wraps the text as the single property v of a tree, so a bare value goes through the whole
// parser. The check is EXPECT because gtest's ASSERT macros work only in functions returning void;
// after a failure the invalid tree yields a void var.
juce::var ValueOf (const juce::String& valueText)
{
    const auto result = ResourceDescription::Parse ("t { v: " + valueText + " }", juce::File());
    EXPECT_TRUE (result.error.isEmpty()) << valueText << ": " << result.error;
    return result.tree["v"];
}

// Creates the shared folder but not the file, so a test can also name a file that must not exist
// yet.
juce::File Scratch (const juce::String& name)
{
    const auto folder = juce::File (oxnel::test::IsolatedRoot()).getChildFile ("resource-tool");
    folder.createDirectory();
    return folder.getChildFile (name);
}
} // namespace

TEST (ResourceTool, ValuesOfEveryKind)
{
    EXPECT_TRUE (ValueOf ("7").isInt());
    EXPECT_EQ ((int) ValueOf ("-3"), -3);
    // 5000000000 is above the 32-bit maximum of 2147483647, so the parser widens it by itself; the
    // next line forces the wide type on a 7 that would otherwise be an int.
    EXPECT_TRUE (ValueOf ("5000000000").isInt64());
    EXPECT_TRUE (ValueOf ("int64 7").isInt64());
    EXPECT_TRUE (ValueOf ("1.5").isDouble());
    EXPECT_TRUE (ValueOf ("2e3").isDouble());
    EXPECT_TRUE (ValueOf ("true").isBool());
    // The raw literal hands the backslashes to the parser, which has to resolve them itself.
    EXPECT_EQ (ValueOf (R"("say \"hi\"\n")").toString(), "say \"hi\"\n");
    // The explicit size is needed because the expected data starts with a zero byte, which would
    // end a C string at once.
    EXPECT_EQ (*ValueOf (R"(hex "00 ff 10")").getBinaryData(), juce::MemoryBlock ("\x00\xff\x10", 3));
    // The inner [2] counts as one element, so the size is 3.
    EXPECT_EQ (ValueOf (R"([1, "x", [2]])").size(), 3);

    // A nested tree arrives as serialised bytes, not as a child, so it has to be read back before
    // its contents can be checked.
    const auto nested = ValueOf (R"(tree skin { ID: "ab"; Sections { knob { normal { Type: "image" } } } })");
    ASSERT_TRUE (nested.isBinaryData());
    const auto skin = SafeValueTreeReader::Read (nested.getBinaryData()->getData(), nested.getBinaryData()->getSize());
    ASSERT_TRUE (skin.isValid());
    EXPECT_EQ (skin.getType().toString(), "skin");
    EXPECT_EQ (skin.getChildWithName ("Sections").getChild (0).getChild (0)["Type"].toString(), "image");

    // Quoted names, separators and comments.
    const auto result = ResourceDescription::Parse ("# heading\nroot { \"extra font.fileName\": \"F\", a: 1; b: 2 # end\n }",
                                                    juce::File());
    ASSERT_TRUE (result.tree.isValid()) << result.error;
    EXPECT_EQ (result.tree["extra font.fileName"].toString(), "F");
    // The comment after b ends at the newline, so the closing brace on the next line is still
    // read.
    EXPECT_EQ ((int) result.tree["b"], 2);
}

TEST (ResourceTool, ErrorsNameTheirLine)
{
    struct Case
    {
        const char* text;
        const char* error;
    };

    const Case cases[] = {
        { "root {\n a: 1\n", "line 3: missing '}' of tree \"root\"" },
        { "root { a: maybe }", "line 1: unknown value \"maybe\"" },
        { "root {\n\n a: hex \"abc\" }", "line 3: hex text needs pairs of hexadecimal digits" },
        { "root { a: \"open }", "line 1: unterminated text" },
        { "root { } extra", "line 1: unexpected text after the tree" },
        { "root { a: file \"does-not-exist.bin\" }", "cannot read file" },
        { "", "expected a name" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto result = ResourceDescription::Parse (c.text, juce::File (oxnel::test::IsolatedRoot()));
        EXPECT_FALSE (result.tree.isValid());
        // A substring match lets a case leave out parts that vary, such as the full path in the
        // unreadable file's message.
        EXPECT_TRUE (result.error.contains (c.error)) << result.error;
    }
}

TEST (ResourceTool, CommandLineWritesAResourceFile)
{
    const juce::File tool (OXNEL_RESOURCE_TOOL_PATH);
    ASSERT_TRUE (tool.existsAsFile());

    // The blob lies beside module.txt because the description names it by a relative path,
    // resolved against the description's own folder.
    const auto data = Scratch ("blob.bin");
    ASSERT_TRUE (data.replaceWithData ("\x01\x02\x03", 3));
    const auto description = Scratch ("module.txt");
    ASSERT_TRUE (description.replaceWithText (R"(module {
        resources { resource { id: "0102"; type: 3; data: file "blob.bin" } }
    })"));
    // The "out" folder is not created here; the tool makes it when writing.
    const auto output = Scratch ("out/module.resource");

    // Returns the tool's exit code, or -1 when it cannot be started. Both output streams are
    // captured together, so errorOutput also receives what --dump prints to standard output.
    auto run = [&tool] (juce::StringArray arguments, juce::String* errorOutput = nullptr)
    {
        arguments.insert (0, tool.getFullPathName());
        juce::ChildProcess process;
        if (! process.start (arguments, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
            return -1;
        // Reading comes before waiting: a child whose output pipe is full would block and not
        // exit.
        const auto text = process.readAllProcessOutput();
        if (errorOutput != nullptr)
            *errorOutput = text;
        process.waitForProcessToFinish (10000);
        return (int) process.getExitCode();
    };

    ASSERT_EQ (run ({ description.getFullPathName(), output.getFullPathName() }), 0);
    const auto tree = SafeValueTreeReader::ReadFile (output);
    ASSERT_TRUE (tree.isValid());
    // The description gives no apiVersion, so this 7 is the default added to the root.
    EXPECT_EQ ((int) tree["apiVersion"], 7);
    const auto resource = tree.getChildWithName ("resources").getChild (0);
    EXPECT_EQ (*resource["data"].getBinaryData(), juce::MemoryBlock ("\x01\x02\x03", 3));

    juce::String dump;
    EXPECT_EQ (run ({ "--dump", output.getFullPathName() }, &dump), 0);
    EXPECT_TRUE (dump.contains ("<module")) << dump;

    const auto broken = Scratch ("broken.txt");
    ASSERT_TRUE (broken.replaceWithText ("module { apiVersion: 6\n resources { "));
    juce::String error;
    EXPECT_EQ (run ({ broken.getFullPathName(), Scratch ("never.resource").getFullPathName() }, &error), 1);
    EXPECT_TRUE (error.contains ("line 2")) << error;
    // The tool writes only after a successful parse, so a broken description leaves no output
    // file.
    EXPECT_FALSE (Scratch ("never.resource").exists());

    EXPECT_EQ (run ({ "only-one-argument" }), 2);
}
