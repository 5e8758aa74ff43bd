// The report file's content; the writing itself is the storage layer's.
#include "ui/output/reportwriter.h"

#include "storage/userfile.h"

namespace ferrow::ui {

bool WriteReportFile(FileSystem& fs, const std::filesystem::path& dataDir, const std::string& name,
                     const std::string& text, std::error_code& ec) {
    return WriteUserFile(fs, dataDir, name, text + "\r\n", ec);
}

}  // namespace ferrow::ui
