#pragma once
// Files and folders whose names are bytes that are not UTF-8, as an old disk or an old archive gives them (the
// Latin-1 "Caf\xe9"): made and looked at through the C++ library, since a juce::File cannot name them.
#include <filesystem>
#include <string>

#include <juce_core/juce_core.h>

namespace oxnel::test
{
/** The folder's path, "/" and the raw bytes (a relative path, "/" between its names). */
inline std::filesystem::path RawPath (const juce::File& folder, const char* raw)
{
    return std::filesystem::path (std::string (folder.getFullPathName().toRawUTF8()) + "/" + raw);
}

/** Copies a file to folder/raw, making the folders on the way. */
inline bool CopyToRawName (const juce::File& source, const juce::File& folder, const char* raw)
{
    const auto target = RawPath (folder, raw);
    std::error_code error;
    std::filesystem::create_directories (target.parent_path(), error);
    return std::filesystem::copy_file (std::string (source.getFullPathName().toRawUTF8()), target,
                                       std::filesystem::copy_options::overwrite_existing, error);
}

inline bool RawExists (const juce::File& folder, const char* raw)
{
    std::error_code error;
    return std::filesystem::exists (RawPath (folder, raw), error);
}
} // namespace oxnel::test
