// The note of the detail file numbers a run takes, kept in the data folder's lock file
// Ferrow.lck: a run notes a number, durably, before it creates any file of that number, so after
// a kill or a power cut the next start knows which Det<n>.Dat files the run that died may have
// made (docs/design/saving.md, sections 2.3 and 5.3).
//
// The note is a list of lines "<first> <last> <first + last>", each ending in a line feed. A
// line cut short by a power cut, or anything else that is not such a line, notes nothing, so a
// torn write can never note a number nobody took. Ferrow.lck is only ever written in place,
// never replaced by another file: the folder's lock is held on this one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <vector>

namespace ferrow {

class FileSystem;

// Detail numbers first..last, 1 <= first <= last <= 32767.
struct DetailNumberRange {
    int first = 0;
    int last = 0;
};

// A set of detail numbers, one bit each, so a run that takes all 32,767 costs 4 KiB.
class DetailNumberSet {
  public:
    void Add(int number) { AddRange(number, number); }
    // Numbers outside 1..32767 are not detail numbers and are left out.
    void AddRange(int first, int last);
    bool Contains(int number) const;
    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }
    void clear();
    // The numbers as maximal runs, in ascending order.
    std::vector<DetailNumberRange> Ranges() const;

  private:
    std::vector<bool> bits_;
    std::size_t count_ = 0;
};

// Adds `range` to the note in `dir`/Ferrow.lck in one write, then syncs the file and the
// folder: when it returns true the numbers are on the disk, and the caller may create files of
// them. Ferrow.lck must be there, a regular file (the caller holds the folder's lock); it is
// never created here. False with `ec` set when the note could not be made durable (a missing
// lock file gives no_such_file_or_directory): the numbers may then be unknown after a kill, so
// a file of them made anyway stays behind, which loses nothing.
bool AppendDetailNote(FileSystem& fs, const std::filesystem::path& dir, DetailNumberRange range,
                      std::error_code& ec);
// The same for every number of `numbers`, one line per run of them, in one write and one sync.
bool AppendDetailNote(FileSystem& fs, const std::filesystem::path& dir,
                      const DetailNumberSet& numbers, std::error_code& ec);

// The numbers the note in `dir`/Ferrow.lck holds: every whole line (see above); an empty or
// missing note holds none. False with `ec` set when the lock file is there but cannot be read
// (or is larger than any note), and then nothing may be taken as noted.
bool ReadDetailNote(FileSystem& fs, const std::filesystem::path& dir, DetailNumberSet& out,
                    std::error_code& ec);

// Makes the note hold exactly `numbers` (none: the note is emptied). The file is cut to nothing
// and synced before the new lines are written and synced, so a power cut meanwhile leaves a
// note of fewer numbers, never a line made of two: a number left out only keeps a file.
bool RewriteDetailNote(FileSystem& fs, const std::filesystem::path& dir,
                       const DetailNumberSet& numbers, std::error_code& ec);

}  // namespace ferrow
