// ferrowick list: one line per record, the record number, a tab and the title.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <ostream>

#include "app/commands/command.h"
#include "app/commands/folder.h"
#include "storage/dirnames.h"
#include "storage/filesystem.h"
#include "storage/loandatafile.h"
#include "storage/recordblocks.h"
#include "text/cp1252.h"

namespace ferrow::app {
namespace {

// The longest line: a record number, a tab, 25 characters of up to 3 bytes each, CR LF.
constexpr std::size_t kListLineMax = 11 + 1 + 3 * kTitleWidth + 2;

}  // namespace

// The lines go out block by block as the file is read, so memory stays flat however many
// records there are.
int RunList(const ParsedArgs& parsed, std::ostream& out, std::ostream& err,
            const CliEnvironment& env) {
    NoPositional(parsed, "list");
    RequireOnly(parsed, kDirOption, "list");
    const std::optional<std::filesystem::path> found = ReadingDir(parsed, env, err);
    if (!found) return kExitRefused;
    const std::filesystem::path& dir = *found;
    DirectoryNames names(RealFileSystem(), dir);
    LoanDataReader data;
    if (!OpenLoanData(names, data, err)) return kExitRefused;
    std::vector<char> lines(static_cast<std::size_t>(std::min(data.RecordCount(), kBlockRecords)) *
                            kListLineMax);
    std::string title;
    std::error_code ec;
    const auto listBlock = [&](const RecordBlock& block) {
        char* p = lines.data();
        for (std::int32_t i = 0; i < block.Count(); ++i) {
            p = std::to_chars(p, p + 11, block.First() + i).ptr;
            *p++ = '\t';
            const char* stored = block.Record(i) + kTitleOffset;
            const std::string_view bytes(stored, kTitleWidth);
            if (IsAscii(bytes)) {
                std::memcpy(p, stored, kTitleWidth);
                p += kTitleWidth;
            } else {
                title.clear();
                AppendCp1252AsUtf8(title, bytes);
                p = std::copy(title.begin(), title.end(), p);
            }
            *p++ = '\r';
            *p++ = '\n';
        }
        out.write(lines.data(), p - lines.data());
        return static_cast<bool>(out);  // a closed pipe: the rest would go nowhere
    };
    if (!data.ReadBlocks(listBlock, ec)) {
        ReportUnreadable(dir, ec, err);
        return kExitRefused;
    }
    return kExitOk;
}

}  // namespace ferrow::app
