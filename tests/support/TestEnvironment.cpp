/*
 * Points HOME and the XDG variables at fresh folders under one temporary root, so that code which
 * looks them up stays out of the user's real ones. IsolateUserFolders has to run before anything
 * reads those variables; RemoveIsolatedFolders deletes the root at the end.
 */
#include "support/TestEnvironment.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

namespace oxnel::test
{
namespace
{
std::string root;

void SetFolderVariable (const char* name, const fs::path& path)
{
    fs::create_directories (path);
    ::setenv (name, path.c_str(), 1);
}
} // namespace

void IsolateUserFolders()
{
    std::string pattern = (fs::temp_directory_path() / "oxnel-tests-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place; root is set only once the folder
    // exists.
    if (::mkdtemp (pattern.data()) == nullptr)
        throw std::runtime_error ("cannot create a temporary folder for the tests");
    root = pattern;

    SetFolderVariable ("HOME", fs::path (root) / "home");
    SetFolderVariable ("XDG_CONFIG_HOME", fs::path (root) / "config");
    SetFolderVariable ("XDG_DATA_HOME", fs::path (root) / "data");
    SetFolderVariable ("XDG_CACHE_HOME", fs::path (root) / "cache");
    SetFolderVariable ("XDG_DATA_DIRS", fs::path (root) / "common");
    SetFolderVariable ("XDG_RUNTIME_DIR", fs::path (root) / "runtime");
    // The XDG rules want a runtime folder that its owner alone can enter, whatever the umask gave.
    fs::permissions (fs::path (root) / "runtime", fs::perms::owner_all, fs::perm_options::replace);
}

void RemoveIsolatedFolders()
{
    if (! root.empty())
    {
        std::error_code ignored;
        fs::remove_all (root, ignored);
    }
}

std::string IsolatedRoot() { return root; }
std::string ConfigHome() { return (fs::path (root) / "config").string(); }
std::string CommonDataHome() { return (fs::path (root) / "common").string(); }
} // namespace oxnel::test
