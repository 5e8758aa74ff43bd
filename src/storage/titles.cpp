// RecordTitles: titles cut out of record images, decoded one at a time when shown.
#include "storage/titles.h"

#include <string_view>

#include "text/cp1252.h"

namespace ferrow {

std::string RecordTitles::Utf8(std::int32_t n) const {
    if (n < 1 || n > Count()) return {};
    return Cp1252ToUtf8(
        std::string_view(bytes_.data() + static_cast<std::size_t>(n - 1) * kWidth, kWidth));
}

void RecordTitles::Reserve(std::int32_t count) {
    if (count > 0) bytes_.reserve(static_cast<std::size_t>(count) * kWidth);
}

void RecordTitles::AppendBlank(std::int32_t count) {
    if (count > 0) bytes_.insert(bytes_.end(), static_cast<std::size_t>(count) * kWidth, ' ');
}

// No reserve of the exact new size here: reserving just enough for each block would copy the
// whole buffer at every block; the vector's own growth copies it a logarithmic number of times.
void RecordTitles::AppendRecords(const char* records, std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i) {
        const char* title = records + static_cast<std::size_t>(i) * kRecordSize + kTitleOffset;
        bytes_.insert(bytes_.end(), title, title + kWidth);
    }
}

}  // namespace ferrow
