// What every fuzz target checks besides the sanitizers: texts that reach a report or a file never
// carry the words a failed floating-point computation prints ("nan", "inf"), and a broken
// property stops the run with a message the crash file can be matched to.
#pragma once

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "shared/temp_dir.h"

namespace ferrow::fuzz {

[[noreturn]] inline void Fail(const char* what, std::string_view detail = {}) {
    std::fprintf(stderr, "fuzz property broken: %s\n%.*s\n", what, static_cast<int>(detail.size()),
                 detail.data());
    std::abort();
}

inline void Check(bool ok, const char* what, std::string_view detail = {}) {
    if (!ok) Fail(what, detail);
}

inline std::string Lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// True when "nan" or "inf" stands in `text` as a word of its own ("-nan", " inf", "infinity"),
// not inside a longer word such as "Finance".
inline bool HasNonFiniteWord(std::string_view text) {
    const std::string low = Lowered(text);
    for (std::string_view word : {"nan", "inf"}) {
        for (std::size_t pos = low.find(word); pos != std::string::npos;
             pos = low.find(word, pos + 1)) {
            bool letterBefore = pos > 0 && std::isalpha(static_cast<unsigned char>(low[pos - 1]));
            std::size_t end = pos + word.size();
            if (word == "inf" && low.compare(pos, 8, "infinity") == 0) end = pos + 8;
            bool letterAfter =
                end < low.size() && std::isalpha(static_cast<unsigned char>(low[end]));
            if (!letterBefore && !letterAfter) return true;
        }
    }
    return false;
}

// Whether a text typed or stored by the user could itself put such a word into a report.
inline bool MentionsNonFinite(std::string_view text) {
    const std::string low = Lowered(text);
    return low.find("nan") != std::string::npos || low.find("inf") != std::string::npos;
}

// A directory of the run's own for the files an input becomes, under $FERROWICK_FUZZ_TMP (which
// scripts/fuzz puts in memory and removes afterwards, since a fuzzer that stops at its time
// limit may skip the destructor), else in the system's temporary directory.
inline std::filesystem::path ScratchBase() {
    const char* env = std::getenv("FERROWICK_FUZZ_TMP");
    if (env != nullptr && *env != '\0') return env;
    return std::filesystem::temp_directory_path();
}
inline const std::filesystem::path& ScratchDir() {
    static const ferrow::testing::TempDir dir(ScratchBase());
    return dir.Path();
}

}  // namespace ferrow::fuzz
