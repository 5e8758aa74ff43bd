// A file system for tests that fails on command: the n-th call of one kind (open, read, write,
// sync, close, rename, remove...), or the n-th call of any kind, with an errno of the test's
// choosing; a write can also be cut short. Every call is logged with the file it concerns, so a
// test can first count the steps of an operation and then fail each step in turn. Temporary
// files go by the name they are made for and ".tmp" ("Ferrow.dat.tmp" for
// "Ferrow.dat.3f9a1c2e.tmp"), so a test can name them without knowing their unique part.
//
// It can also tell what a power cut would leave of one folder: from TrackDurability on, it
// keeps each file's content as of its last sync and the folder's names as of the folder's last
// sync, and CutPower puts the folder back to exactly that, the worst a disk may do (a file
// never synced comes back empty, a rename or delete never synced is undone).
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "storage/filesystem.h"

namespace ferrow::testing {

enum class FsOp {
    Open,
    Read,
    Write,
    Sync,
    Close,
    Size,
    Truncate,
    Rename,
    Remove,
    SyncDir,
    List,
    Stat,
    ReadLink,
    MakeDir,
    Lock,
    kCount,
};

inline const char* FsOpName(FsOp op) {
    static constexpr std::array<const char*, static_cast<std::size_t>(FsOp::kCount)> kNames = {
        "open",   "read",    "write", "sync", "close",    "size",  "truncate", "rename",
        "remove", "syncdir", "list",  "stat", "readlink", "mkdir", "lock"};
    return kNames[static_cast<std::size_t>(op)];
}

class FaultyFileSystem : public PosixFileSystem {
  public:
    struct Fault {
        // FsOp::kCount stands for "a call of any kind".
        FsOp op = FsOp::kCount;
        int nth = 1;  // counted from 1, from the moment the fault is armed
        std::errc error = std::errc::io_error;
        bool shortWrite = false;  // write half of the bytes and report that, without an error
        bool sticky = false;      // this call and every later one fail, as if the power went
        bool always = false;      // every call from the nth on fails (the fault does not heal)
        std::string file;  // when set, only calls on this file name count ("a -> b" for a rename)
    };

    // Fails the nth call of `op` (counted from now).
    void FailNth(FsOp op, int nth, std::errc error = std::errc::io_error) {
        Arm(Fault{op, nth, error, false, false, false, {}});
    }
    // Fails the nth call of any kind (counted from now).
    void FailCall(int nth, std::errc error = std::errc::io_error) {
        Arm(Fault{FsOp::kCount, nth, error, false, false, false, {}});
    }
    // Every call of `op` on the file `name` fails, as an error that does not go away would.
    void FailAlways(FsOp op, std::string name, std::errc error) {
        Fault f{op, 1, error, false, false, true, std::move(name)};
        Arm(f);
    }
    // Any fault, as described by its fields.
    void Arm(const Fault& fault) { faults_.push_back(Armed{fault, 0}); }
    // From the nth call of any kind on, every call fails: nothing after it reaches the disk.
    void CrashAtCall(int nth) {
        Arm(Fault{FsOp::kCount, nth, std::errc::io_error, false, true, false, {}});
    }
    // The nth write moves only half of its bytes (at least one when it has two or more).
    void ShortWriteNth(int nth) {
        Arm(Fault{FsOp::Write, nth, std::errc::io_error, true, false, false, {}});
    }
    // Stops failing (a crash included); counting and the log go on.
    void Heal() {
        faults_.clear();
        crashed_ = false;
    }

    // Calls since construction or the last ClearLog, as "op name".
    const std::vector<std::string>& Log() const { return log_; }
    void ClearLog() { log_.clear(); }
    int Calls(FsOp op) const { return total_[static_cast<std::size_t>(op)]; }
    int CallsOfAnyKind() const { return totalAll_; }
    int FailuresInjected() const { return injected_; }

    // From now on, what the folder holds counts as on the disk for sure.
    void TrackDurability(const std::filesystem::path& dir) {
        tracked_ = dir;
        durableNames_.clear();
        durableData_.clear();
        for (const auto& [name, id] : RegularFiles()) {
            durableNames_[name] = id;
            durableData_[id] = Contents(dir / name);
        }
    }
    // The power goes: the tracked folder's regular files become what was last synced.
    void CutPower() {
        for (const auto& [name, id] : RegularFiles()) std::filesystem::remove(tracked_ / name);
        for (const auto& [name, id] : durableNames_) {
            auto data = durableData_.find(id);
            std::ofstream out(tracked_ / name, std::ios::binary | std::ios::trunc);
            if (data != durableData_.end())
                out.write(data->second.data(), static_cast<std::streamsize>(data->second.size()));
        }
    }

    int Open(const std::filesystem::path& path, OpenMode mode, std::error_code& ec) override {
        if (Inject(FsOp::Open, Leaf(path), ec)) return -1;
        struct stat before {};
        const bool existed = ::lstat(path.c_str(), &before) == 0;
        int fd = PosixFileSystem::Open(path, mode, ec);
        if (fd >= 0) {
            names_[fd] = Leaf(path);
            // A new file may reuse the inode of one deleted before: it is another file.
            struct stat st {};
            if (!existed && ::fstat(fd, &st) == 0) ++generation_[st.st_ino];
        }
        return fd;
    }
    std::size_t ReadAt(int fd, char* out, std::size_t n, std::uint64_t offset,
                       std::error_code& ec) override {
        if (Inject(FsOp::Read, NameOf(fd), ec)) return 0;
        return PosixFileSystem::ReadAt(fd, out, n, offset, ec);
    }
    std::size_t WriteAt(int fd, const char* data, std::size_t n, std::uint64_t offset,
                        std::error_code& ec) override {
        bool shortWrite = false;
        if (Inject(FsOp::Write, NameOf(fd), ec, &shortWrite)) return 0;
        if (shortWrite && n >= 2) n /= 2;
        return PosixFileSystem::WriteAt(fd, data, n, offset, ec);
    }
    bool Sync(int fd, std::error_code& ec) override {
        if (Inject(FsOp::Sync, NameOf(fd), ec)) return false;
        if (!PosixFileSystem::Sync(fd, ec)) return false;
        struct stat st {};
        if (!tracked_.empty() && ::fstat(fd, &st) == 0) {
            std::string data(static_cast<std::size_t>(st.st_size), '\0');
            std::size_t done = 0;
            while (done < data.size()) {
                const ssize_t got =
                    ::pread(fd, data.data() + done, data.size() - done, static_cast<off_t>(done));
                if (got <= 0) break;
                done += static_cast<std::size_t>(got);
            }
            data.resize(done);
            durableData_[Id(st.st_ino)] = std::move(data);
        }
        return true;
    }
    bool Close(int fd, std::error_code& ec) override {
        std::string name = NameOf(fd);
        names_.erase(fd);
        // A failed close still releases the descriptor, as on Linux; no test may leak one.
        bool failed = Inject(FsOp::Close, name, ec);
        std::error_code real;
        PosixFileSystem::Close(fd, real);
        if (failed) return false;
        ec = real;
        return !real;
    }
    bool Size(int fd, std::uint64_t& size, std::error_code& ec) override {
        if (Inject(FsOp::Size, NameOf(fd), ec)) return false;
        return PosixFileSystem::Size(fd, size, ec);
    }
    bool Status(int fd, FileStatus& status, std::error_code& ec) override {
        if (Inject(FsOp::Stat, NameOf(fd), ec)) return false;
        return PosixFileSystem::Status(fd, status, ec);
    }
    bool PathStatus(const std::filesystem::path& path, FileStatus& status,
                    std::error_code& ec) override {
        if (Inject(FsOp::Stat, Leaf(path), ec)) return false;
        return PosixFileSystem::PathStatus(path, status, ec);
    }
    std::filesystem::path ReadLink(const std::filesystem::path& path,
                                   std::error_code& ec) override {
        if (Inject(FsOp::ReadLink, Leaf(path), ec)) return {};
        return PosixFileSystem::ReadLink(path, ec);
    }
    bool Truncate(int fd, std::uint64_t size, std::error_code& ec) override {
        if (Inject(FsOp::Truncate, NameOf(fd), ec)) return false;
        return PosixFileSystem::Truncate(fd, size, ec);
    }
    bool Rename(const std::filesystem::path& from, const std::filesystem::path& to,
                std::error_code& ec) override {
        if (Inject(FsOp::Rename, Leaf(from) + " -> " + Leaf(to), ec)) return false;
        if (!PosixFileSystem::Rename(from, to, ec)) return false;
        Renamed(from, to);
        return true;
    }
    bool RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to,
                         std::error_code& ec) override {
        if (Inject(FsOp::Rename, Leaf(from) + " -> " + Leaf(to), ec)) return false;
        if (!PosixFileSystem::RenameNoReplace(from, to, ec)) return false;
        Renamed(from, to);
        return true;
    }
    bool Remove(const std::filesystem::path& path, std::error_code& ec) override {
        if (Inject(FsOp::Remove, Leaf(path), ec)) return false;
        return PosixFileSystem::Remove(path, ec);
    }
    bool SyncDirectory(const std::filesystem::path& dir, std::error_code& ec) override {
        if (Inject(FsOp::SyncDir, dir.filename().string(), ec)) return false;
        if (!PosixFileSystem::SyncDirectory(dir, ec)) return false;
        std::error_code same;
        if (!tracked_.empty() && std::filesystem::equivalent(dir, tracked_, same)) {
            durableNames_.clear();
            for (const auto& [name, id] : RegularFiles()) durableNames_[name] = id;
        }
        return true;
    }
    std::vector<std::string> ListDirectory(const std::filesystem::path& dir,
                                           std::error_code& ec) override {
        if (Inject(FsOp::List, dir.filename().string(), ec)) return {};
        return PosixFileSystem::ListDirectory(dir, ec);
    }

    bool MakeDirectory(const std::filesystem::path& path, std::error_code& ec) override {
        if (Inject(FsOp::MakeDir, path.filename().string(), ec)) return false;
        return PosixFileSystem::MakeDirectory(path, ec);
    }
    bool TryLock(int fd, std::error_code& ec) override {
        if (Inject(FsOp::Lock, NameOf(fd), ec)) return false;
        return PosixFileSystem::TryLock(fd, ec);
    }

  private:
    // A file: its inode and which of the files that had that inode it is.
    using FileId = std::pair<ino_t, int>;
    FileId Id(ino_t inode) { return {inode, generation_[inode]}; }
    std::map<std::string, FileId> RegularFiles() {
        std::map<std::string, FileId> files;
        for (const auto& entry : std::filesystem::directory_iterator(tracked_)) {
            struct stat st {};
            if (::lstat(entry.path().c_str(), &st) == 0 && S_ISREG(st.st_mode))
                files[entry.path().filename().string()] = Id(st.st_ino);
        }
        return files;
    }
    static std::string Contents(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::filesystem::path tracked_;
    std::map<std::string, FileId> durableNames_;
    std::map<FileId, std::string> durableData_;
    std::map<ino_t, int> generation_;

    static std::string Leaf(const std::filesystem::path& path) {
        const std::string name = path.filename().string();
        const std::string target = TemporaryTarget(name);
        return target.empty() ? name : target + ".tmp";
    }

    // A file open under its old name goes by its new one from now on.
    void Renamed(const std::filesystem::path& from, const std::filesystem::path& to) {
        for (auto& [fd, name] : names_) {
            if (name == Leaf(from)) name = Leaf(to);
        }
    }

    struct Armed {
        Fault fault;
        int seen = 0;
    };

    std::string NameOf(int fd) const {
        auto it = names_.find(fd);
        return it == names_.end() ? "fd " + std::to_string(fd) : it->second;
    }

    // Counts the call and decides whether it fails (true, with `ec` set) or is cut short.
    bool Inject(FsOp op, const std::string& what, std::error_code& ec, bool* shortWrite = nullptr) {
        ++total_[static_cast<std::size_t>(op)];
        ++totalAll_;
        log_.push_back(std::string(FsOpName(op)) + " " + what);
        if (crashed_) return Fail(ec, std::errc::io_error);
        // Every armed fault counts the call, so two faults on the same kind count alike.
        const Fault* hit = nullptr;
        for (Armed& a : faults_) {
            if (a.fault.op != FsOp::kCount && a.fault.op != op) continue;
            if (!a.fault.file.empty() && a.fault.file != what) continue;
            ++a.seen;
            bool fires = a.fault.always ? a.seen >= a.fault.nth : a.seen == a.fault.nth;
            if (fires && hit == nullptr) hit = &a.fault;
        }
        if (hit == nullptr) return false;
        if (hit->sticky) crashed_ = true;
        if (hit->shortWrite) {
            if (shortWrite != nullptr) *shortWrite = true;
            ++injected_;
            log_.back() += " (cut short)";
            return false;
        }
        return Fail(ec, hit->error);
    }

    bool Fail(std::error_code& ec, std::errc error) {
        ++injected_;
        log_.back() += " (failed)";
        ec = std::make_error_code(error);
        return true;
    }

    std::vector<Armed> faults_;
    bool crashed_ = false;
    std::map<int, std::string> names_;
    std::vector<std::string> log_;
    std::array<int, static_cast<std::size_t>(FsOp::kCount)> total_{};
    int totalAll_ = 0;
    int injected_ = 0;
};

}  // namespace ferrow::testing
