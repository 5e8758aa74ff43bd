// The names of the program's own files in the data directory, and how a name found there or
// read from a record is looked up and checked.
#pragma once

#include <filesystem>
#include <string_view>

namespace ferrow {

class FileSystem;

inline constexpr const char* kLoanDataFile = "Ferrow.dat";
inline constexpr const char* kWorkingFile = "Ferrow.tmp";
inline constexpr const char* kPointerFile = "Qfen.Ptr";
// The advisory lock of the program that has the data folder open.
inline constexpr const char* kLockFile = "Ferrow.lck";
// A Working file left by a run that did not end normally, kept when the user does not recover
// it: "Ferrow-unsaved-20240305-140312.tmp" (its last change, local time). The program never
// deletes one.
inline constexpr const char* kUnsavedPrefix = "Ferrow-unsaved-";
// The Ferrow.dat a recovery put a leftover Working file in place of, kept:
// "Ferrow-replaced-20240305-140312.dat" (its last change, local time). Like a kept copy of
// unsaved changes, the program never deletes one, nor a detail file it names.
inline constexpr const char* kReplacedPrefix = "Ferrow-replaced-";

// The file meant by `name` in `dir`: an existing file whose name matches without regard to
// letter case (FERROW.DAT for Ferrow.dat), else dir / name as spelt.
std::filesystem::path ResolveDataFile(FileSystem& fs, const std::filesystem::path& dir,
                                      std::string_view name);
// A name read from a data file is outside input: only a plain, non-empty file name without
// slashes, backslashes, "..", or a drive letter may be opened, created or deleted.
bool IsPlainFileName(std::string_view name);
// Ferrow.dat, Ferrow.tmp, Qfen.Ptr, Ferrow.lck, the temporary files they are written through
// and the kept copies of unsaved changes, in any letter case: a damaged record naming one of
// them as its detail file, or a report file name, must not overwrite or delete it.
bool IsOwnFileName(std::string_view name);
// "Ferrow-unsaved-....tmp", in any letter case.
bool IsUnsavedCopyName(std::string_view name);
// A kept copy of either kind: "Ferrow-unsaved-....tmp" or "Ferrow-replaced-....dat", in any
// letter case.
bool IsKeptCopyName(std::string_view name);
// "Det" + digits + ".Dat" (the generated detail file names) and their temporary files, in any
// letter case.
bool IsDetailFileName(std::string_view name);

// File names of the data folder compared without regard to letter case (ASCII letters), as
// files copied from another machine may be spelt in capitals.
bool EqualsNoCase(std::string_view a, std::string_view b);
bool EndsWithNoCase(std::string_view name, std::string_view suffix);
// Whether `file` lies directly in the data folder `dir`, however its path reaches it
// ("../data/Ferrow.dat", a link to the folder, an absolute path): the folders are compared by
// device and inode. False when either folder cannot be looked at.
bool IsInDataFolder(FileSystem& fs, const std::filesystem::path& dir,
                    const std::filesystem::path& file);

}  // namespace ferrow
