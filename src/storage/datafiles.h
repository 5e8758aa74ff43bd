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

// The file meant by `name` in `dir`: an existing file whose name matches without regard to
// letter case (FERROW.DAT for Ferrow.dat), else dir / name as spelt.
std::filesystem::path ResolveDataFile(FileSystem& fs, const std::filesystem::path& dir,
                                      std::string_view name);
// A name read from a data file is outside input: only a plain, non-empty file name without
// slashes, backslashes, "..", or a drive letter may be opened, created or deleted.
bool IsPlainFileName(std::string_view name);
// Ferrow.dat, Ferrow.tmp, Qfen.Ptr and the temporary files they are written through, in any
// letter case: a damaged record naming one of them as its detail file must not overwrite or
// delete it.
bool IsOwnFileName(std::string_view name);

}  // namespace ferrow
