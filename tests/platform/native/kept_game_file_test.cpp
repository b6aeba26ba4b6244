// The kept copy's file: what is stored comes back, with the owner's modes only; a failed store
// keeps the last copy; links, folders, pipes and oversized files where the copy or its folder
// should be are never followed, never block and are set aside, not deleted.
#include "platform/native/kept_game_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/case_name.h"

namespace mistero {
namespace {

using mistero::testing::PrintTo;

namespace fs = std::filesystem;

// The names are spelled out here, so a rename in the class under test fails these tests. CopyName
// is a prefix of the other two, which is why a check for the longer names has to compare the
// longer text.
constexpr const char* CopyName = "interrupted-game";
constexpr const char* BadName = "interrupted-game.bad";
constexpr const char* PreviousName = "interrupted-game.previous";

// The effective user id is what permission checks go by. For user 0 they are bypassed, so cases
// that count on a refused access cannot fail as they need to and are skipped.
bool Privileged() {
    return geteuid() == 0;
}

std::vector<std::uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// Every byte value turns up, zero and 0xff among them.
std::vector<std::uint8_t> Pattern(std::size_t size) {
    // The factor 37 is odd, so i * 37 + 11 taken modulo 256 gives 256 different values for 256
    // successive i: 11, 48, 85 and so on, with i = 7 wrapping from 270 to 14. Sizes under 256 hold
    // only part of the values; size 1 is the single byte 11.
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
    return bytes;
}

// The stream is a temporary, so it is flushed and closed before the function returns and the text
// can be read back at once. An existing file is truncated, and a link at the path would be
// followed.
void WriteFile(const fs::path& path, std::string_view text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened gives an empty string, the same as an empty file. Callers that must
// tell the two apart go through Describe, which adds the type, mode and size.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// lstat reports on a link itself, not on its target. The failure value 0xffff lies above the
// largest masked mode, 07777 or 0xfff, so a missing path can never pass for one with an expected
// mode.
unsigned Mode(const fs::path& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) return 0xffff;
    return info.st_mode & 07777;
}

// The iterator gives entries in no particular order, so they are sorted to compare with a fixed
// list. Hidden names are included, which is how a leftover temporary file would show up whatever
// it is called. A missing folder throws.
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// What stands at a path, all the way down, never following a link: two equal descriptions are
// the same things with the same contents.
std::string Describe(const fs::path& path) {
    // One error code serves the whole description: a failed query ends up in the text or in the
    // default case instead of throwing.
    std::error_code error;
    switch (fs::symlink_status(path, error).type()) {
        case fs::file_type::not_found:
            return "nothing";
        case fs::file_type::symlink:
            return "link to " + fs::read_symlink(path, error).string();
        case fs::file_type::regular: {
            std::ostringstream out;
            // The size comes from the file's metadata and needs no read permission. An unreadable
            // file of four bytes is thus described as mode 0 of 4 bytes with no contents after the
            // colon, and is still told apart from an empty one.
            out << "file mode " << std::oct << Mode(path) << std::dec << " of "
                << fs::file_size(path, error) << " bytes: " << ReadFile(path);
            return out.str();
        }
        case fs::file_type::directory: {
            // The folder's own mode is not part of the text, only its entries are. Names returns
            // them sorted, so equal folders give equal strings.
            std::string text = "folder {";
            for (const std::string& name : Names(path))
                text += name + ": " + Describe(path / name) + "; ";
            return text + "}";
        }
        // The pipe is named without being opened: reading it as a file would block until a writer
        // came.
        case fs::file_type::fifo:
            return "pipe";
        default:
            return "something else";
    }
}

// A failed assertion here returns from this helper only; the calling test goes on, already marked
// as failed.
void MakeFifo(const fs::path& path) {
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
}

// Gives each test a fresh root under /tmp and a KeptGameFile for root/state/mistero. Neither of
// those two folders exists after SetUp, so the first Store has to make them; tests that need
// something in place beforehand call MakeFolder or build it themselves.
class KeptGameFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char name[] = "/tmp/kept-game-test-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        root_ = name;
        folder_ = root_ / "state" / "mistero";
        kept_ = KeptGameFile(folder_);
    }
    void TearDown() override {
        // A test may have taken the owner's permissions away; give them back so all can go.
        std::error_code error;
        for (auto it = fs::recursive_directory_iterator(root_, error);
             it != fs::recursive_directory_iterator(); it.increment(error)) {
            // Links are skipped because fs::permissions follows them and would change the target.
            // A folder gets its permissions back before the iterator is advanced, and it is the
            // advance that opens it, so closed folders can be entered too.
            if (!it->is_symlink(error)) fs::permissions(it->path(), fs::perms::owner_all, error);
        }
        fs::remove_all(root_, error);
    }

    void MakeFolder() {
        fs::create_directories(folder_);
        // Sets 0700 whatever the umask of the test run left, but on the last folder only; the one
        // above keeps its default mode.
        fs::permissions(folder_, fs::perms::owner_all);
    }
    fs::path At(const char* name) const { return folder_ / name; }

    fs::path root_;
    fs::path folder_;
    // Only a placeholder: SetUp replaces it before a test body runs.
    KeptGameFile kept_{"/nonexistent"};
};

// --- Round trips ---

struct SizeCase {
    const char* what;
    std::size_t size;
};

class KeptGameFileSizes : public KeptGameFileTest,
                          public ::testing::WithParamInterface<SizeCase> {};

TEST_P(KeptGameFileSizes, ReplacesALongerCopyWithExactlyTheNewBytes) {
    // The longer first copy exposes a store that overwrites without shortening: with the 1024-byte
    // case, 1976 of the x bytes would remain at the end.
    ASSERT_TRUE(kept_.Store(Bytes(std::string(3000, 'x'))));
    const auto bytes = Pattern(GetParam().size);
    ASSERT_TRUE(kept_.Store(bytes));

    // Fetch gives an optional, so the comparison also fails when there is no copy. For size 0 the
    // result must be a present, empty vector and not nullopt.
    EXPECT_EQ(kept_.Fetch(), bytes);
    EXPECT_EQ(kept_.Fetch(), bytes) << "a good copy stays where it is";
    EXPECT_EQ(Names(folder_), std::vector<std::string>{CopyName}) << "no temporary file is left";
    EXPECT_EQ(kept_.Path(), At(CopyName));

    // Written without waiting for the disk, the same way.
    const auto unflushed = Pattern(GetParam().size / 2);
    // Half the size makes this content differ from the last one where the size is above zero: 1024
    // becomes 512, and 1 becomes 0. A store that silently did nothing would leave the longer bytes
    // to be fetched.
    ASSERT_TRUE(kept_.Store(unflushed, KeptGameFile::Flush::None));
    EXPECT_EQ(kept_.Fetch(), unflushed);
    EXPECT_EQ(Names(folder_), std::vector<std::string>{CopyName});
}

// An empty copy is kept and given back as it is: the game's decoder rejects it, not the file.
INSTANTIATE_TEST_SUITE_P(KeptGameFile, KeptGameFileSizes,
                         ::testing::Values(SizeCase{"Empty", 0}, SizeCase{"OneByte", 1},
                                           SizeCase{"OneKiB", 1024},
                                           SizeCase{"Largest", MaxKeptGameBytes}),
                         mistero::testing::CaseName{});

struct UmaskCase {
    const char* what;
    mode_t umask;
};

class KeptGameFileModes : public KeptGameFileTest,
                          public ::testing::WithParamInterface<UmaskCase> {};

TEST_P(KeptGameFileModes, AreTheOwnersOnlyWhateverTheUmask) {
    // The umask belongs to the whole process, so it is put back right after the store and before
    // the first assertion that could leave the test early.
    const mode_t previous = umask(GetParam().umask);
    const bool stored = kept_.Store(Bytes("copy"));
    umask(previous);

    ASSERT_TRUE(stored);
    EXPECT_EQ(Mode(folder_.parent_path()), 0700u) << "a folder made above it";
    EXPECT_EQ(Mode(folder_), 0700u);
    EXPECT_EQ(Mode(At(CopyName)), 0600u);
    EXPECT_EQ(kept_.Fetch(), Bytes("copy"));
}

// 022 exposes a file created too openly, since 0666 would become 0644. 0777 takes away every bit
// asked for at creation, so a mode passed to mkdir or open alone would end as 0000 instead of 0700
// or 0600.
INSTANTIATE_TEST_SUITE_P(KeptGameFile, KeptGameFileModes,
                         ::testing::Values(UmaskCase{"Usual", 022}, UmaskCase{"Private", 077},
                                           UmaskCase{"Everything", 0777}),
                         mistero::testing::CaseName{});

// --- A store that fails keeps the last copy ---

struct FailureCase {
    const char* what;
    std::size_t size;
    // Set for cases that rely on a permission being refused, which does not happen for the
    // superuser.
    bool needsUnprivileged;
    // Makes the store fail; gives back what puts things as they were.
    std::function<std::function<void()>(const fs::path& folder)> inject;
};

class KeptGameFileFailures : public KeptGameFileTest,
                             public ::testing::WithParamInterface<FailureCase> {};

TEST_P(KeptGameFileFailures, LeaveTheLastCopyAndNoTemporaryFile) {
    if (GetParam().needsUnprivileged && Privileged()) {
        GTEST_SKIP() << "the superuser writes in a folder without write permission";
    }
    ASSERT_TRUE(kept_.Store(Bytes("last copy")));
    const auto undo = GetParam().inject(folder_);
    const bool stored = kept_.Store(Pattern(GetParam().size));
    // Undone before the checks, so that neither they nor the test's own output run under the
    // injected limit or permissions.
    undo();

    EXPECT_FALSE(stored);
    EXPECT_EQ(kept_.Fetch(), Bytes("last copy"));
    EXPECT_EQ(Names(folder_), std::vector<std::string>{CopyName});
}

INSTANTIATE_TEST_SUITE_P(
    KeptGameFile, KeptGameFileFailures,
    ::testing::Values(
        FailureCase{"TooLarge", MaxKeptGameBytes + 1, false, [](const fs::path&) { return [] {}; }},
        // The disk fills after a short write: the limit on a file's size fails the same way.
        FailureCase{"DiskFullAfterAShortWrite", 1024, false,
                    [](const fs::path&) {
                        rlimit old{};
                        getrlimit(RLIMIT_FSIZE, &old);
                        rlimit small = old;
                        // Only the soft limit is lowered, because an unprivileged process can
                        // raise it again up to the unchanged hard limit. Writing 1024 bytes from
                        // the start of a file gets 100 through, and the next write fails.
                        small.rlim_cur = 100;
                        setrlimit(RLIMIT_FSIZE, &small);
                        // Going over the file size limit also raises SIGXFSZ, which ends the
                        // process by default. Ignored, it leaves the write to fail with an error
                        // that the store can report.
                        const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
                        return std::function<void()>([old, oldSignal] {
                            setrlimit(RLIMIT_FSIZE, &old);
                            std::signal(SIGXFSZ, oldSignal);
                        });
                    }},
        FailureCase{"ReadOnlyFolder", 16, true,
                    [](const fs::path& folder) {
                        // Mode 0500 lets the folder be listed and entered, but no entry can be
                        // created or renamed in it. The copy itself stays writable, so the
                        // expected failure also rules out falling back to rewriting it in place.
                        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
                        return std::function<void()>(
                            [folder] { fs::permissions(folder, fs::perms::owner_all); });
                    }}),
    mistero::testing::CaseName{});

// --- The folder ---

struct FolderCase {
    const char* what;
    // Puts something other than a folder where the game's folder should be.
    std::function<void(const fs::path& root, const fs::path& folder)> make;
};

class KeptGameFileFolders : public KeptGameFileTest,
                            public ::testing::WithParamInterface<FolderCase> {};

TEST_P(KeptGameFileFolders, ThatAreNoFolderAreNeitherFollowedNorChanged) {
    fs::create_directories(root_ / "elsewhere");
    // The file bears the copy's own name, so a Fetch, SetAside or Remove that followed the link
    // would find it and either return it or change the description of the root.
    WriteFile(root_ / "elsewhere" / CopyName, "someone else's");
    GetParam().make(root_, folder_);
    // Described from the root and not from the folder, so that a change behind the link, or a new
    // folder made at a dangling link's target, shows as well.
    const std::string before = Describe(root_);

    EXPECT_FALSE(kept_.Store(Bytes("copy")));
    EXPECT_EQ(kept_.Fetch(), std::nullopt);
    kept_.SetAside(Platform::Aside::Bad);
    kept_.SetAside(Platform::Aside::Previous);
    kept_.Remove();
    EXPECT_EQ(Describe(root_), before);
}

INSTANTIATE_TEST_SUITE_P(
    KeptGameFile, KeptGameFileFolders,
    ::testing::Values(FolderCase{"LinkToAFolder",
                                 [](const fs::path& root, const fs::path& folder) {
                                     fs::create_directories(folder.parent_path());
                                     fs::create_directory_symlink(root / "elsewhere", folder);
                                 }},
                      FolderCase{"LinkToNothing",
                                 [](const fs::path& root, const fs::path& folder) {
                                     fs::create_directories(folder.parent_path());
                                     // A directory link may be made to a target that does not
                                     // exist. If the store followed it and created the folder,
                                     // "missing" would appear under the root.
                                     fs::create_directory_symlink(root / "missing", folder);
                                 }},
                      FolderCase{"File",
                                 [](const fs::path&, const fs::path& folder) {
                                     fs::create_directories(folder.parent_path());
                                     WriteFile(folder, "a file");
                                 }},
                      FolderCase{"FileAbove",
                                 [](const fs::path&, const fs::path& folder) {
                                     // Here the parent, root/state, is itself a file, so the
                                     // game's folder can neither exist nor be made beneath it.
                                     WriteFile(folder.parent_path(), "a file");
                                 }}),
    mistero::testing::CaseName{});

TEST_F(KeptGameFileTest, FolderNamedWithATrailingSlashIsStillNotFollowed) {
    fs::create_directories(root_ / "elsewhere");
    fs::create_directories(folder_.parent_path());
    fs::create_directory_symlink(root_ / "elsewhere", folder_);

    // A trailing slash makes path lookup resolve a link in the last component even where the call
    // asks not to follow one, so the slash has to be dealt with before the folder is opened.
    EXPECT_FALSE(KeptGameFile(folder_.string() + "/").Store(Bytes("copy")));
    EXPECT_TRUE(fs::is_empty(root_ / "elsewhere"));
}

// --- What stands in the copy's place ---

struct OddCase {
    const char* what;
    bool needsUnprivileged;
    std::function<void(const fs::path& copy, const fs::path& root)> make;
};

class KeptGameFileOddCopies : public KeptGameFileTest,
                              public ::testing::WithParamInterface<OddCase> {};

TEST_P(KeptGameFileOddCopies, GiveNothingAndAreSetAsideUntouched) {
    if (GetParam().needsUnprivileged && Privileged()) {
        GTEST_SKIP() << "the superuser reads a file of mode 0000";
    }
    MakeFolder();
    WriteFile(root_ / "target", "not the game's");
    GetParam().make(At(CopyName), root_);
    // Taken before Fetch, because Fetch itself moves the odd entry: the test never calls SetAside,
    // yet expects the same description under BadName afterwards.
    const std::string odd = Describe(At(CopyName));

    EXPECT_EQ(kept_.Fetch(), std::nullopt);
    EXPECT_EQ(Describe(At(CopyName)), "nothing");
    EXPECT_EQ(Describe(At(BadName)), odd);
    EXPECT_EQ(ReadFile(root_ / "target"), "not the game's");

    // With the odd entry out of the way the name is free again, so the next store must work as in
    // a new folder.
    ASSERT_TRUE(kept_.Store(Bytes("new copy")));
    EXPECT_EQ(kept_.Fetch(), Bytes("new copy"));
}

INSTANTIATE_TEST_SUITE_P(
    KeptGameFile, KeptGameFileOddCopies,
    ::testing::Values(OddCase{"LinkToAFile", false,
                              [](const fs::path& copy, const fs::path& root) {
                                  fs::create_symlink(root / "target", copy);
                              }},
                      OddCase{"LinkToNothing", false,
                              [](const fs::path& copy, const fs::path& root) {
                                  fs::create_symlink(root / "missing", copy);
                              }},
                      OddCase{"Folder", false,
                              [](const fs::path& copy, const fs::path&) {
                                  fs::create_directory(copy);
                                  WriteFile(copy / "inside", "kept");
                              }},
                      // Opened, a pipe without a writer would wait forever.
                      OddCase{"Pipe", false,
                              [](const fs::path& copy, const fs::path&) { MakeFifo(copy); }},
                      OddCase{"OneByteTooLarge", false,
                              [](const fs::path& copy, const fs::path&) {
                                  // The size limit holds when reading as well as when storing:
                                  // MaxKeptGameBytes is still accepted, as the size cases show,
                                  // and one byte more is not.
                                  WriteFile(copy, std::string(MaxKeptGameBytes + 1, 'x'));
                              }},
                      OddCase{"Unreadable", true,
                              [](const fs::path& copy, const fs::path&) {
                                  WriteFile(copy, "copy");
                                  // Renaming needs write permission on the folder, not on the
                                  // file, so a copy that cannot be read can still be set aside.
                                  fs::permissions(copy, fs::perms::none);
                              }}),
    mistero::testing::CaseName{});

TEST_F(KeptGameFileTest, StoreReplacesALinkInTheCopysPlaceNeverItsTarget) {
    MakeFolder();
    WriteFile(root_ / "target", "not the game's");
    fs::create_symlink(root_ / "target", At(CopyName));

    ASSERT_TRUE(kept_.Store(Bytes("copy")));
    EXPECT_EQ(ReadFile(root_ / "target"), "not the game's");
    // symlink_status does not follow links, so this holds only if the link itself gave way to a
    // real file.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(At(CopyName))));
    EXPECT_EQ(kept_.Fetch(), Bytes("copy"));
}

TEST_F(KeptGameFileTest, StoreSetsAFolderInTheCopysPlaceAsideFirst) {
    MakeFolder();
    fs::create_directory(At(CopyName));
    WriteFile(At(CopyName) / "inside", "kept");
    const std::string folder = Describe(At(CopyName));

    // A file cannot be renamed over a folder, so the store has to move the folder to BadName
    // before its own file can take the name.
    ASSERT_TRUE(kept_.Store(Bytes("copy")));
    EXPECT_EQ(kept_.Fetch(), Bytes("copy"));
    EXPECT_EQ(Describe(At(BadName)), folder);
}

// --- Setting aside and removing ---

struct AsideCase {
    const char* what;
    Platform::Aside why;
    const char* name;
    const char* other;
};

// Runs the same steps for both reasons for setting a copy aside; each reason has its own file name
// and its own single latest entry.
class KeptGameFileAside : public KeptGameFileTest,
                          public ::testing::WithParamInterface<AsideCase> {};

TEST_P(KeptGameFileAside, KeepsTheLatestOneOnly) {
    ASSERT_TRUE(kept_.Store(Bytes("first")));
    kept_.SetAside(GetParam().why);
    ASSERT_TRUE(kept_.Store(Bytes("second")));
    kept_.SetAside(GetParam().why);
    EXPECT_EQ(Names(folder_), std::vector<std::string>{GetParam().name});
    EXPECT_EQ(ReadFile(At(GetParam().name)), "second");
    EXPECT_EQ(kept_.Fetch(), std::nullopt);

    kept_.SetAside(GetParam().why);  // no copy: the one aside stays
    // The other reason, again without a copy: it must neither create an entry under its own name
    // nor move the one already aside.
    kept_.SetAside(GetParam().why == Platform::Aside::Bad ? Platform::Aside::Previous
                                                          : Platform::Aside::Bad);
    EXPECT_EQ(Names(folder_), std::vector<std::string>{GetParam().name});
    EXPECT_EQ(ReadFile(At(GetParam().name)), "second");
}

INSTANTIATE_TEST_SUITE_P(
    KeptGameFile, KeptGameFileAside,
    ::testing::Values(AsideCase{"Bad", Platform::Aside::Bad, BadName, PreviousName},
                      AsideCase{"Previous", Platform::Aside::Previous, PreviousName, BadName}),
    mistero::testing::CaseName{});

// A rename cannot put a folder over a file, a file over a folder, nor anything over a folder
// that holds something.
struct ClashCase {
    const char* what;
    std::function<void(const fs::path&)> makeCopy;
    std::function<void(const fs::path&)> makeOlder;
    bool olderStays;  // a file of an older bad copy may be replaced, a folder may not
};

void MakeFile(const fs::path& path) {
    // The text contains the path's own name, so the copy and the older entry have different
    // descriptions even when both are of the same kind.
    WriteFile(path, "a file at " + path.filename().string());
}

void MakeFullFolder(const fs::path& path) {
    fs::create_directory(path);
    WriteFile(path / "inside", "held by " + path.filename().string());
}

class KeptGameFileClashes : public KeptGameFileTest,
                            public ::testing::WithParamInterface<ClashCase> {};

TEST_P(KeptGameFileClashes, SetTheCopyAsideBesideAnOlderOneOfAnotherKind) {
    MakeFolder();
    GetParam().makeCopy(At(CopyName));
    GetParam().makeOlder(At(BadName));
    const std::string copy = Describe(At(CopyName));
    const std::string older = Describe(At(BadName));

    kept_.SetAside(Platform::Aside::Bad);

    EXPECT_EQ(Describe(At(CopyName)), "nothing");
    // The descriptions are compared without their names, as the copy may land under any free name
    // that begins with BadName. An older file must be gone: for FolderOverFile the expected list
    // holds the folder alone.
    std::vector<std::string> aside;
    for (const std::string& name : Names(folder_)) aside.push_back(Describe(At(name.c_str())));
    std::vector<std::string> expected{copy};
    if (GetParam().olderStays) expected.push_back(older);
    std::sort(aside.begin(), aside.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(aside, expected);
    // rfind with position 0 can match only at the start, so this is a test for the prefix. It also
    // fails for anything left under the plain copy name.
    for (const std::string& name : Names(folder_)) EXPECT_EQ(name.rfind(BadName, 0), 0u) << name;
}

INSTANTIATE_TEST_SUITE_P(
    KeptGameFile, KeptGameFileClashes,
    ::testing::Values(ClashCase{"FolderOverFile", MakeFullFolder, MakeFile, false},
                      ClashCase{"FileOverFolder", MakeFile, MakeFullFolder, true},
                      ClashCase{"FolderOverFolder", MakeFullFolder, MakeFullFolder, true},
                      ClashCase{"PipeOverFolder", [](const fs::path& p) { MakeFifo(p); },
                                MakeFullFolder, true}),
    mistero::testing::CaseName{});

TEST_F(KeptGameFileTest, RemoveTakesTheCopyOnlyNeverTheOnesAside) {
    ASSERT_TRUE(kept_.Store(Bytes("bad")));
    kept_.SetAside(Platform::Aside::Bad);
    ASSERT_TRUE(kept_.Store(Bytes("previous")));
    kept_.SetAside(Platform::Aside::Previous);
    ASSERT_TRUE(kept_.Store(Bytes("ended")));

    kept_.Remove();
    // The second call finds no copy and must change nothing; in particular it must not go on to
    // the entries set aside.
    kept_.Remove();
    EXPECT_EQ(kept_.Fetch(), std::nullopt);
    EXPECT_EQ(Names(folder_), (std::vector<std::string>{BadName, PreviousName}));
    EXPECT_EQ(ReadFile(At(BadName)), "bad");
    EXPECT_EQ(ReadFile(At(PreviousName)), "previous");
}

TEST_F(KeptGameFileTest, LeavesNoDescriptorOpen) {
    // Listing /proc/self/fd opens a descriptor of its own, which is counted in both calls and so
    // cancels out.
    const auto open = [] { return std::distance(fs::directory_iterator("/proc/self/fd"), {}); };
    const auto before = open();
    kept_.Fetch();               // no folder yet
    kept_.Store(Bytes("copy"));  // the folder made
    kept_.Store(Pattern(MaxKeptGameBytes + 1));
    kept_.Fetch();
    kept_.Remove();
    // Each step relies on the one before to free the copy's name: Remove clears it for the pipe,
    // and the Fetch that sets the pipe aside clears it for the folder. The results are not checked
    // here, only the number of descriptors.
    MakeFifo(At(CopyName));
    kept_.Fetch();  // set aside
    fs::create_directory(At(CopyName));
    kept_.Store(Bytes("copy"));  // the folder in its place set aside first
    kept_.SetAside(Platform::Aside::Previous);
    fs::create_directory_symlink(folder_, root_ / "link");
    KeptGameFile(root_ / "link").Store(Bytes("copy"));  // refused
    EXPECT_EQ(open(), before);
}

// --- The user's folder ---

struct EnvironmentCase {
    const char* what;
    const char* stateHome;  // nullptr: unset
    const char* home;
    // nullopt means that neither variable gives a usable folder.
    std::optional<fs::path> folder;
};

// Changes the environment of the whole process, so SetUp records both variables and TearDown
// restores them, also after a failed test. No folder is created, as only the returned path is
// checked.
class KeptGameFileUserFolder : public ::testing::TestWithParam<EnvironmentCase> {
  protected:
    void SetUp() override {
        for (auto& [name, value] : saved_) {
            // The value is copied into a string, because the pointer from getenv may no longer be
            // valid once setenv or unsetenv has run.
            if (const char* old = std::getenv(name)) value = old;
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) Put(name, value ? value->c_str() : nullptr);
    }
    // Keeps unset and empty apart: nullptr removes the variable, while an empty string sets it to
    // nothing.
    static void Put(const char* name, const char* value) {
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }

    // An empty optional records that the variable was not set, so TearDown removes it again rather
    // than leaving it empty.
    std::pair<const char*, std::optional<std::string>> saved_[2] = {{"XDG_STATE_HOME", {}},
                                                                    {"HOME", {}}};
};

// An absolute state home wins; a relative one is passed over for the home folder, so "state" with
// "/home/p" gives "/home/p/.local/state/mistero". A "~" is not expanded and counts as relative,
// which leaves no folder at all when the state home is relative too.
TEST_P(KeptGameFileUserFolder, TakesOnlyAnAbsolutePath) {
    Put("XDG_STATE_HOME", GetParam().stateHome);
    Put("HOME", GetParam().home);
    EXPECT_EQ(KeptGameFile::UserFolder(), GetParam().folder);
}

INSTANTIATE_TEST_SUITE_P(
    KeptGameFile, KeptGameFileUserFolder,
    ::testing::Values(
        EnvironmentCase{"StateHome", "/var/state", "/home/p", "/var/state/mistero"},
        EnvironmentCase{"StateHomeWithSlash", "/var/state/", "/home/p", "/var/state/mistero"},
        EnvironmentCase{"StateHomeWithoutHome", "/var/state", nullptr, "/var/state/mistero"},
        EnvironmentCase{"StateHomeRelative", "state", "/home/p", "/home/p/.local/state/mistero"},
        EnvironmentCase{"StateHomeEmpty", "", "/home/p", "/home/p/.local/state/mistero"},
        EnvironmentCase{"HomeOnly", nullptr, "/home/p", "/home/p/.local/state/mistero"},
        EnvironmentCase{"HomeRelative", nullptr, "home/p", std::nullopt},
        EnvironmentCase{"HomeEmpty", "", "", std::nullopt},
        EnvironmentCase{"BothRelative", "state", "~", std::nullopt},
        EnvironmentCase{"Neither", nullptr, nullptr, std::nullopt}),
    mistero::testing::CaseName{});

}  // namespace
}  // namespace mistero
