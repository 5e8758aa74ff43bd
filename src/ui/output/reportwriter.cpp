// POSIX file calls, so that the data reach the disk (fsync) before the rename publishes them.
#include "ui/output/reportwriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace ferrow::ui {
namespace {

std::error_code LastError() { return std::error_code(errno, std::generic_category()); }

bool WriteAll(int fd, const std::string& data, std::error_code& ec) {
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            ec = LastError();
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool WriteReportFile(const std::filesystem::path& dataDir, const std::string& name,
                     const std::string& text, std::error_code& ec) {
    ec.clear();
    if (name.empty() || name.find('\0') != std::string::npos) {
        ec = std::make_error_code(std::errc::invalid_argument);
        return false;
    }
    const std::filesystem::path typed(name);
    const std::filesystem::path target = typed.is_absolute() ? typed : dataDir / typed;
    if (!target.has_filename()) {
        ec = std::make_error_code(std::errc::is_a_directory);
        return false;
    }
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        ec = std::make_error_code(std::errc::is_a_directory);
        return false;
    }

    std::string tempLeaf = ".";
    tempLeaf += target.filename().string();
    tempLeaf += ".XXXXXX";
    const std::string pattern = (target.parent_path() / tempLeaf).string();
    std::vector<char> tempName(pattern.begin(), pattern.end());
    tempName.push_back('\0');
    const int fd = ::mkstemp(tempName.data());
    if (fd < 0) {
        ec = LastError();
        return false;
    }
    // mkstemp makes the file private; a report is an ordinary file of the user's.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);

    bool ok = WriteAll(fd, text + "\r\n", ec);
    if (ok && ::fsync(fd) != 0) {
        ec = LastError();
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        ec = LastError();
        ok = false;
    }
    if (ok && std::rename(tempName.data(), target.c_str()) != 0) {
        ec = LastError();
        ok = false;
    }
    if (!ok) ::unlink(tempName.data());
    return ok;
}

}  // namespace ferrow::ui
