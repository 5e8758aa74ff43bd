// The titles of a run of Loan records, kept as their stored bytes: 25 bytes a title, so the
// 100,000 titles of a large directory take 2.5 MB in one block instead of 100,000 strings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "storage/loanrecord.h"  // kTitleWidth

namespace ferrow {

class RecordTitles {
  public:
    std::int32_t Count() const { return static_cast<std::int32_t>(bytes_.size() / kWidth); }
    // The title of record n (1..Count) with its padding blanks, as UTF-8.
    std::string Utf8(std::int32_t n) const;
    // Appends the titles of `count` whole records given as their 104-byte file images.
    void AppendRecords(const char* records, std::int32_t count);
    // Room for `count` titles in all, so a run of appends of known length allocates once.
    void Reserve(std::int32_t count);
    // Appends `count` titles of blanks only.
    void AppendBlank(std::int32_t count);
    void Clear() { bytes_.clear(); }

    friend bool operator==(const RecordTitles&, const RecordTitles&) = default;

  private:
    static constexpr std::size_t kWidth = kTitleWidth;
    std::vector<char> bytes_;
};

}  // namespace ferrow
