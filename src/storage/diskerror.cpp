// The disk-error prompt: a file error becomes one of the kinds the user is asked about, and the
// answer becomes retry, give up or pass on.
#include "storage/diskerror.h"

#include <cerrno>

#include "storage/filesystem.h"

namespace ferrow {

// Sorts an error by its category first and its number second, because a number means nothing
// without the category it belongs to. A code that matches no case becomes Other, and so does a
// default-constructed one, whose value is 0; DiskErrorPrompt hands Other back without asking
// anything.
DiskErrorKind ClassifyDiskError(const std::error_code& ec) {
    if (ec.category() == StorageCategory()) {
        return ec.value() == static_cast<int>(StorageErrc::ShortRead) ? DiskErrorKind::InputPastEnd
                                                                      : DiskErrorKind::Other;
    }
    // The cases below are errno values, which only these two categories carry. Without this check,
    // an unrelated category whose number happened to equal ENOSPC would be reported as a full
    // disk.
    if (ec.category() != std::generic_category() && ec.category() != std::system_category())
        return DiskErrorKind::Other;
    switch (ec.value()) {
        case ENAMETOOLONG:
        case EINVAL:
        case EILSEQ:
            return DiskErrorKind::BadFileName;
        case ENOENT:
        case ENOTDIR:
            return DiskErrorKind::PathNotFound;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return DiskErrorKind::DiskFull;
        case EIO:
            return DiskErrorKind::DeviceIoError;
        case ENXIO:
        case ENODEV:
            return DiskErrorKind::DeviceUnavailable;
        case ENOMEDIUM:
            return DiskErrorKind::DiskNotReady;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
            return DiskErrorKind::BadFileMode;
        case EBUSY:
        case ETXTBSY:
            return DiskErrorKind::FileAlreadyOpen;
        default:
            return DiskErrorKind::Other;
    }
}

// Asks once and returns the decision; it repeats no file operation itself, so acting on Retry is
// up to the caller. For example, ENOSPC becomes DiskFull, is asked with Yes, No and Cancel, and
// Cancel comes back as GiveUp.
DiskErrorResult DiskErrorPrompt(Prompter& prompter, const std::error_code& ec) {
    Question q;
    q.title = "Disk Error";
    // The boxes that would have only OK get Retry and Cancel: OK meant retry, and an error that
    // does not go away (an illegal name) would otherwise be asked about for ever.
    q.buttons = Buttons::RetryCancel;
    // Each case sets the text and replaces the default buttons only where it needs others. There
    // is no default case, so a new kind needs its own case here or it is asked about without a
    // text.
    switch (ClassifyDiskError(ec)) {
        case DiskErrorKind::DeviceUnavailable:
            q.text = "That device appears unavailable.";
            q.buttons = Buttons::YesNo;
            break;
        case DiskErrorKind::DiskNotReady:
            q.text = "Insert a disk in the drive and close the door.";
            break;
        case DiskErrorKind::DeviceIoError:
            q.text = "Internal disk error.";
            q.buttons = Buttons::YesNo;
            break;
        case DiskErrorKind::DiskFull:
            q.text = "Disk is full.  Continue?";
            q.buttons = Buttons::YesNoCancel;
            q.icon = MessageIcon::Question;
            break;
        case DiskErrorKind::BadFileName:
            q.text = "That filename is illegal";
            break;
        case DiskErrorKind::PathNotFound:
            q.text = "That path does not exist";
            break;
        case DiskErrorKind::BadFileMode:
            q.text = "Can't open your file for that type of access.";
            break;
        case DiskErrorKind::FileAlreadyOpen:
            q.text = "This file is already open";
            break;
        case DiskErrorKind::InputPastEnd:
            q.text =
                "This file has a nonstandard end-of-file marker. "
                "or an attempt was made to read beyond "
                "the end-of-file marker.";
            break;
        // Returns before Ask, so the user sees no box for an error that has no wording here.
        case DiskErrorKind::Other:
            return DiskErrorResult::PassOn;
    }
    switch (prompter.Ask(q)) {
        case Answer::Ok:
        case Answer::Retry:
            return DiskErrorResult::Retry;
        case Answer::Ignore:
        case Answer::Cancel:
        case Answer::Abort:
            return DiskErrorResult::GiveUp;
        // Yes and No have no case above, so either answer to a YesNo or YesNoCancel box ends here.
        default:
            return DiskErrorResult::PassOn;
    }
}

}  // namespace ferrow
