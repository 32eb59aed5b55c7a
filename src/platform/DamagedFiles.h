#pragma once
#include <functional>
#include <vector>

#include <juce_core/juce_core.h>

/** Keeping a file of the player's own data that its reader refuses, so that writing that place again never destroys
    it unseen.

    A refused file is moved aside to a sibling named after it with ".damaged" appended ("controllers.damaged"). An
    earlier kept copy is never replaced: when that name is taken, the next free one of "<name> (2).damaged",
    "<name> (3).damaged", ... is used, so every kept copy stays. When the file cannot be moved (the move is refused
    for the file itself), it is copied there instead and the original stays where it is.

    Any thread. Two threads or processes that set aside files at the same time do not take the same kept name: the
    name is claimed by the move or the copy itself, which fails when it is taken (on a file system whose renames
    cannot refuse to replace and that has no links, a name found free a moment before is used).

    Every file set aside is also noted in a list of the process (TakeNotices), so that the player can be told which
    file could not be read and where its copy lies by whatever part of the program can show it; nothing here shows
    or waits for anything.
*/
namespace DamagedFiles
{
/** The name of a kept copy of the file: number 1 is "<name>.damaged", number n above 1 "<name> (n).damaged". */
juce::File KeptName (const juce::File& file, int number);

/** Moves the file to the first kept name that is free, or copies it there when it cannot be moved. Returns the
    kept copy; an invalid File when the file is missing or neither worked (then nothing was made and the file is
    untouched). A folder in the file's place is moved the same way (it is never copied). */
juce::File SetAside (const juce::File& file);

/** Why the reader of a file refuses its bytes; empty when it takes them. */
using Check = std::function<juce::String (const juce::MemoryBlock& bytes)>;

/** To call before anything is written at the file's place. Whether the place may be written now:
    - no file there: true (a missing file is not refused);
    - a file larger than maxBytes, or one whose bytes the check refuses: it is set aside (SetAside) with a log line
      naming the file, the reason and the kept copy, and the answer is true; when it cannot be set aside, the
      answer is false with a log line, and the caller must not write there;
    - a file whose bytes cannot be read now (the process is out of file descriptors, or the file is not readable
      by this user): false with a log line. What it holds is unknown, so it is neither judged nor written over.
    The log lines begin with owner (such as "PresetDB"). */
bool KeepBeforeWriting (const juce::File& file, const juce::String& owner, juce::int64 maxBytes, const Check& check);

//======================================================================================================================
/** A file that SetAside set aside, and the kept copy it made. */
struct Notice
{
    juce::File file;
    juce::File keptAs;
};

/** The notices that TakeNotices gives out: the oldest ones (at most maxListedNotices), in the order their files were
    set aside, and the number of later ones the list had no room for. */
struct Notices
{
    std::vector<Notice> listed;
    int unlisted = 0;

    bool IsEmpty() const noexcept { return listed.empty() && unlisted == 0; }
};

/** The list holds at most this many notices; later ones are only counted (their callers log each set-aside). */
constexpr int maxListedNotices = 8;

/** Whether a notice waits to be taken. One atomic read: cheap enough for a timer to ask often. Any thread. */
bool HasNotices() noexcept;

/** Every notice since the last call, each given out once in the process: the list is empty afterwards, and a notice
    goes to whichever caller takes it first. Any thread; holds the list's lock only while it hands it over (the
    setters-aside hold it only while they add to it), so it never waits for file work. */
Notices TakeNotices();
} // namespace DamagedFiles
