// The kept copy as a file: every step works on names inside the opened folder, so nothing can
// be swapped for a link between a check and its use.
#include "platform/native/kept_game_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>
#include <utility>

namespace mistero {
namespace {

// Room for the name of a file (at most 54 bytes, and ".previous"), and for a name made from
// it by UniqueName below.
using FileName = char[64];
using NameBuffer = char[160];

// The names of a file and of the copies set aside beside it.
struct Names {
    explicit Names(const char* name) {
        std::snprintf(copy, sizeof copy, "%s", name);
        std::snprintf(bad, sizeof bad, "%s.bad", name);
        std::snprintf(previous, sizeof previous, "%s.previous", name);
    }
    FileName copy;
    FileName bad;
    FileName previous;
};

// An open descriptor, closed when it goes.
class Fd {
  public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd& operator=(Fd&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }

    explicit operator bool() const { return fd_ >= 0; }
    int Get() const { return fd_; }
    // Closes now; false when the close reports an error (a network file system may report a
    // failed write only there). EINTR still closes on Linux and is no failure.
    bool Close() {
        const int fd = std::exchange(fd_, -1);
        return close(fd) == 0 || errno == EINTR;
    }

  private:
    int fd_ = -1;
};

// The folder itself, never through a link in its last part.
Fd OpenFolder(const std::filesystem::path& folder) {
    return Fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// Makes one folder of mode 0700 whatever the umask (which may have taken the owner's own
// bits away); true when it is there now. What was there already is left as it is.
bool MakeOneFolder(const char* path) {
    if (mkdir(path, 0700) != 0) return errno == EEXIST;
    return chmod(path, 0700) == 0;
}

// Opens the folder, making it and the missing folders above it first.
Fd OpenOrMakeFolder(const std::filesystem::path& folder) {
    Fd opened = OpenFolder(folder);
    if (opened || errno != ENOENT) return opened;
    // Walks the path in a buffer of its own: each '/' ends a folder to make.
    const std::string_view whole = folder.native();
    char path[4096];
    if (whole.empty() || whole.size() >= sizeof path) return Fd();
    for (std::size_t i = 0; i <= whole.size(); ++i) {
        const bool end = i == whole.size();
        if ((end || whole[i] == '/') && i > 0 && whole[i - 1] != '/') {
            path[i] = '\0';
            if (!MakeOneFolder(path)) return Fd();
        }
        if (!end) path[i] = whole[i];
    }
    return OpenFolder(folder);
}

// A name that no other writer picks: the process, the moment and the attempt.
void UniqueName(NameBuffer& name, const char* base, int attempt) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::snprintf(name, sizeof(NameBuffer), "%s-%ld-%lld%09ld-%d", base,
                  static_cast<long>(getpid()), static_cast<long long>(now.tv_sec),
                  static_cast<long>(now.tv_nsec), attempt);
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Renames the copy to the name aside, replacing an older one there. A folder cannot replace
// a file, a file cannot replace a folder, nor a folder one that holds something: then an
// older file is removed first, and beside an older folder the copy takes a unique name.
void SetAsideIn(int folder, const char* copy, const char* aside) {
    if (renameat(folder, copy, folder, aside) == 0) return;
    if (errno != EISDIR && errno != ENOTDIR && errno != ENOTEMPTY && errno != EEXIST) return;
    struct stat older {};
    if (fstatat(folder, aside, &older, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(older.st_mode)) {
        if (unlinkat(folder, aside, 0) == 0 && renameat(folder, copy, folder, aside) == 0) {
            return;
        }
    }
    for (int attempt = 0; attempt < 8; ++attempt) {
        NameBuffer name;
        UniqueName(name, aside, attempt);
        struct stat taken {};
        if (fstatat(folder, name, &taken, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT) continue;
        if (renameat(folder, copy, folder, name) == 0 || errno == ENOENT) return;
    }
}

// Puts the written temporary file in the copy's place. A link there is replaced itself,
// never followed; a folder there is set aside as a bad copy first.
bool PutInPlace(int folder, const char* temporary, const Names& names) {
    if (renameat(folder, temporary, folder, names.copy) == 0) return true;
    if (errno != EISDIR && errno != ENOTEMPTY && errno != EEXIST) return false;
    SetAsideIn(folder, names.copy, names.bad);
    return renameat(folder, temporary, folder, names.copy) == 0;
}

// The failures that say nothing about what stands in the copy's place: the copy stays.
bool PassingFailure(int error) {
    return error == ENOENT || error == EMFILE || error == ENFILE || error == ENOMEM ||
           error == EINTR;
}

bool FitsAsCopy(const struct stat& info) {
    return S_ISREG(info.st_mode) && info.st_size >= 0 &&
           static_cast<std::size_t>(info.st_size) <= MaxKeptGameBytes;
}

// The copy's bytes, or nothing with *bad set when what stands there is no copy.
std::optional<std::vector<std::uint8_t>> ReadCopy(int folder, const char* copy, bool* bad) {
    // Looked at before it is opened, so that no device or pipe is ever opened.
    struct stat info {};
    if (fstatat(folder, copy, &info, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    *bad = !FitsAsCopy(info);
    if (*bad) return std::nullopt;
    // Something swapped in meanwhile: no link is followed and no pipe waited on.
    const Fd file = Fd(openat(folder, copy, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (!file) {
        *bad = !PassingFailure(errno);
        return std::nullopt;
    }
    *bad = fstat(file.Get(), &info) != 0 || !FitsAsCopy(info);
    if (*bad) return std::nullopt;
    // One byte more than a copy may hold tells a file that grew since.
    std::vector<std::uint8_t> bytes(MaxKeptGameBytes + 1);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = read(file.Get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *bad = true;
            return std::nullopt;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    *bad = done > MaxKeptGameBytes;
    if (*bad) return std::nullopt;
    bytes.resize(done);
    return bytes;
}

}  // namespace

KeptGameFile::KeptGameFile(std::filesystem::path folder, std::string name)
    : folder_(std::move(folder)), name_(std::move(name)) {
    // A trailing slash would have the folder's last part followed even through a link.
    while (folder_.has_relative_path() && !folder_.has_filename()) folder_ = folder_.parent_path();
    path_ = folder_ / name_;
}

std::optional<std::filesystem::path> KeptGameFile::UserFolder() {
    // The environment is outside input: only an absolute path is taken.
    const auto absolute = [](const char* value) { return value != nullptr && value[0] == '/'; };
    const char* state = std::getenv("XDG_STATE_HOME");
    if (absolute(state)) return std::filesystem::path(state) / "mistero";
    const char* home = std::getenv("HOME");
    if (absolute(home)) return std::filesystem::path(home) / ".local" / "state" / "mistero";
    return std::nullopt;
}

bool KeptGameFile::Store(std::span<const std::uint8_t> bytes, Flush flush) {
    const bool durable = flush == Flush::ToDisk;
    if (bytes.size() > MaxKeptGameBytes) return false;
    const Fd folder = OpenOrMakeFolder(folder_);
    if (!folder) return false;
    const Names names(name_.c_str());
    NameBuffer temporary;
    Fd file;
    for (int attempt = 0; attempt < 8 && !file; ++attempt) {
        UniqueName(temporary, names.copy, attempt);
        file = Fd(openat(folder.Get(), temporary,
                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!file && errno != EEXIST) return false;
    }
    if (!file) return false;
    // fchmod: the umask could have taken the owner's own bits away.
    const bool written = fchmod(file.Get(), 0600) == 0 && WriteAll(file.Get(), bytes) &&
                         (!durable || fsync(file.Get()) == 0) && file.Close();
    if (!written || !PutInPlace(folder.Get(), temporary, names)) {
        unlinkat(folder.Get(), temporary, 0);
        return false;
    }
    // The rename itself is kept only once the folder is flushed.
    return !durable || fsync(folder.Get()) == 0;
}

std::optional<std::vector<std::uint8_t>> KeptGameFile::Fetch() {
    const Fd folder = OpenFolder(folder_);
    if (!folder) return std::nullopt;
    const Names names(name_.c_str());
    bool bad = false;
    auto bytes = ReadCopy(folder.Get(), names.copy, &bad);
    if (bad) SetAsideIn(folder.Get(), names.copy, names.bad);
    return bytes;
}

void KeptGameFile::SetAside(Platform::Aside why) {
    const Fd folder = OpenFolder(folder_);
    if (!folder) return;
    const Names names(name_.c_str());
    SetAsideIn(folder.Get(), names.copy, why == Platform::Aside::Bad ? names.bad : names.previous);
}

void KeptGameFile::Remove() {
    const Fd folder = OpenFolder(folder_);
    if (folder) unlinkat(folder.Get(), name_.c_str(), 0);
}

}  // namespace mistero
