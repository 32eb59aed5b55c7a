// oxnel-resource-tool: writes a module resource file from a plain description.
//
//   oxnel-resource-tool <description> <output>   writes the tree described (apiVersion 7 unless given)
//   oxnel-resource-tool --dump <file>             prints a binary tree file as XML (binary blocks as sizes)

#include <iostream>

#include "ResourceDescription.h"

namespace
{
int Usage()
{
    std::cerr << "usage: oxnel-resource-tool <description> <output>\n"
                 "       oxnel-resource-tool --dump <file>\n";
    return 2;
}

juce::File FileArgument (const char* argument)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argument));
}

int Dump (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
    {
        std::cerr << "cannot read " << file.getFullPathName() << "\n";
        return 1;
    }

    const auto tree = juce::ValueTree::readFromData (bytes.getData(), bytes.getSize());
    if (! tree.isValid())
    {
        std::cerr << "not a value tree: " << file.getFullPathName() << "\n";
        return 1;
    }

    std::cout << tree.toXmlString() << std::endl;
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc == 3 && juce::String (argv[1]) == "--dump")
        return Dump (FileArgument (argv[2]));

    if (argc != 3)
        return Usage();

    const auto description = FileArgument (argv[1]);
    const auto output = FileArgument (argv[2]);

    const auto result = ResourceDescription::ParseResourceFile (description);
    if (! result.tree.isValid())
    {
        std::cerr << description.getFullPathName() << ": " << result.error << "\n";
        return 1;
    }

    juce::String error;
    if (! ResourceDescription::WriteTree (result.tree, output, error))
    {
        std::cerr << error << "\n";
        return 1;
    }

    return 0;
}
