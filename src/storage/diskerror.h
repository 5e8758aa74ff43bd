// Disk errors as the user sees them: a kind for each failure the system reports, and the
// "Disk Error" question that lets the user retry or give up.
#pragma once

#include <system_error>

#include "text/prompter.h"

namespace ferrow {

enum class DiskErrorKind {
    DeviceUnavailable,
    DiskNotReady,
    DeviceIoError,
    DiskFull,
    BadFileName,
    PathNotFound,
    BadFileMode,
    FileAlreadyOpen,
    InputPastEnd,
    Other,
};
enum class DiskErrorResult { Retry, GiveUp, PassOn };

DiskErrorKind ClassifyDiskError(const std::error_code& ec);
// Asks the user in a box titled "Disk Error"; an error that will not go away can always be
// given up (a box that would only have OK offers Retry and Cancel).
DiskErrorResult DiskErrorPrompt(Prompter& prompter, const std::error_code& ec);

// How often one failing step is tried again before it is given up, whatever the answers.
inline constexpr int kDiskRetryLimit = 10;

}  // namespace ferrow
