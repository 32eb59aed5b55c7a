#pragma once
// A folder in which nothing can be made, removed or renamed while a LockedFolder object exists, for every user, as on
// a read-only disk. The super-user, whom permissions do not bind, gets the file system's immutable flag on the folder
// (ext2/3/4, XFS, Btrfs); any other user, who may not set that flag, gets the folder's write permission taken away.
// The files in it can still be read and written in place. The folder is unlocked when the object goes.
// Test code only.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <juce_core/juce_core.h>

namespace oxnel::test
{
class LockedFolder
{
public:
    explicit LockedFolder (const juce::File& folderToLock) : folder (folderToLock)
    {
        const auto path = folder.getFullPathName();
        if (! folder.isDirectory())
            return;

        // The immutable flag first: it binds the super-user too.
        const int fd = ::open (path.toRawUTF8(), O_RDONLY | O_DIRECTORY);
        if (fd >= 0)
        {
            int flags = 0;
            if (::ioctl (fd, FS_IOC_GETFLAGS, &flags) == 0)
            {
                const int locked = flags | FS_IMMUTABLE_FL;
                immutableSet = ::ioctl (fd, FS_IOC_SETFLAGS, &locked) == 0;
            }
            ::close (fd);
        }

        struct stat status {};
        if (! immutableSet && ::stat (path.toRawUTF8(), &status) == 0)
        {
            previousMode = status.st_mode & 07777;
            modeChanged = ::chmod (path.toRawUTF8(), previousMode & ~(mode_t) 0222) == 0;
        }

        active = (immutableSet || modeChanged) && ! CanMakeFiles();
    }

    ~LockedFolder()
    {
        const auto path = folder.getFullPathName();
        if (immutableSet)
        {
            const int fd = ::open (path.toRawUTF8(), O_RDONLY | O_DIRECTORY);
            if (fd >= 0)
            {
                int flags = 0;
                if (::ioctl (fd, FS_IOC_GETFLAGS, &flags) == 0)
                {
                    const int unlocked = flags & ~FS_IMMUTABLE_FL;
                    ::ioctl (fd, FS_IOC_SETFLAGS, &unlocked);
                }
                ::close (fd);
            }
        }
        if (modeChanged)
            ::chmod (path.toRawUTF8(), previousMode);
    }

    /** True when the folder refuses new files now (a test cannot show anything otherwise). */
    bool IsActive() const noexcept { return active; }

    LockedFolder (const LockedFolder&) = delete;
    LockedFolder& operator= (const LockedFolder&) = delete;

private:
    bool CanMakeFiles() const
    {
        const auto probe = folder.getChildFile (".locked-folder-probe");
        const int fd = ::open (probe.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0)
            return false;
        ::close (fd);
        ::unlink (probe.getFullPathName().toRawUTF8());
        return true;
    }

    const juce::File folder;
    bool immutableSet = false;
    bool modeChanged = false;
    mode_t previousMode = 0;
    bool active = false;
};
} // namespace oxnel::test
