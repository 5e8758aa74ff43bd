// The Pointer file Qfen.Ptr: the last detail file number handed out.
#include <cctype>
#include <string>

#include "storage/database.h"
#include "storage/database_internal.h"
#include "storage/datafiles.h"
#include "storage/filesystem.h"
#include "text/textconv.h"

namespace ferrow {

using namespace detail;

namespace {

const char* const kPointerError = "Error in the creation of QFEN.PTR....";

}  // namespace

// Takes the first, optionally signed number and ignores whatever follows it. When the file cannot
// be read or holds no number in the 16-bit range, the count restarts at 0 and the file is
// rewritten at once.
void ReadPointerFile(LoanDatabase& db, Prompter& prompter) {
    std::string content;
    std::error_code ec;
    // One short line; anything much longer is no Pointer file of ours.
    bool ok = db.Fs->ReadWholeFile(Resolve(db, kPointerFile), content, ec, kMaxPointerFileBytes);
    long value = 0;
    if (ok) {
        std::size_t pos = content.find_first_not_of(" \t\r\n");
        std::size_t start = pos;
        if (pos != std::string::npos && (content[pos] == '-' || content[pos] == '+')) ++pos;
        std::size_t digits = pos;
        // Six digits keep std::stol from overflowing yet can still exceed 16 bits: "1234567" is
        // cut to 123456, which the range check refuses.
        while (pos < content.size() && pos - digits < 6 &&
               std::isdigit(static_cast<unsigned char>(content[pos])))
            ++pos;
        // A blank file leaves start at npos; a lone sign leaves pos equal to digits.
        ok = start != std::string::npos && pos > digits;
        if (ok) {
            value = std::stol(content.substr(start, pos - start));
            ok = value >= INT16_MIN && value <= INT16_MAX;
        }
    }
    if (ok) {
        db.LastDetailNo = static_cast<std::int16_t>(value);
        return;
    }
    db.LastDetailNo = 0;
    WritePointerFile(db, prompter);
}

// A failed write is shown to the user and leaves LastDetailNo in db untouched.
bool WritePointerFile(LoanDatabase& db, Prompter& prompter) {
    std::string content = NumberToText(static_cast<int>(db.LastDetailNo)) + std::string(kCrLf);
    std::error_code ec;
    if (db.Fs->ReplaceFile(Resolve(db, kPointerFile), content, ec)) return true;
    prompter.Show(Message::Plain(kPointerError));
    return false;
}

}  // namespace ferrow
