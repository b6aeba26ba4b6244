// The kept copy of an interrupted game as a file in the user's state folder
// ($XDG_STATE_HOME/mistero/interrupted-game, by default ~/.local/state/mistero/...): written to
// a temporary file beside it, flushed, then renamed over it; never through a symbolic link;
// read back with suspicion, at most MaxKeptGameBytes. The window's place is kept the same way,
// under a name of its own. None of the calls throws, blocks on anything but the disk, or
// prints anything.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "console/platform.h"

namespace mistero {

class KeptGameFile {
  public:
    // The copy in this folder (created with mode 0700 when it is first written, and the missing
    // folders above it too).
    // Another name (a plain file name of at most 54 bytes) keeps another small file of
    // the game's the same way.
    explicit KeptGameFile(std::filesystem::path folder, std::string name = "interrupted-game");
    // The user's state folder for the game from the environment: $XDG_STATE_HOME/mistero when
    // it is an absolute path, else $HOME/.local/state/mistero; nothing without either.
    static std::optional<std::filesystem::path> UserFolder();

    // Writes the copy (mode 0600) in place of the last one and flushes it and the folder;
    // true when it is kept. False leaves the last one as it was: more than MaxKeptGameBytes, a
    // folder or file that cannot be made or written, a full disk, a symbolic link or a file
    // where the folder should be. A link in the copy's place is replaced itself, its target
    // never written; a folder there is set aside as a bad copy first. (False after the rename,
    // when only the folder's flush failed: the new copy is in place but may not survive a crash.)
    // Flush::None writes it the same way but waits for no disk: for a file whose loss in a
    // crash costs nothing (a crash then leaves the last one, or an empty file, whole).
    enum class Flush { ToDisk, None };
    bool Store(std::span<const std::uint8_t> bytes, Flush flush = Flush::ToDisk);
    // The copy's bytes, when there is a regular file of at most MaxKeptGameBytes that can be
    // read; an empty file gives empty bytes, for the game's decoder to judge. A link, a folder,
    // a pipe or anything else in its place is never followed nor opened, gives nothing, and is
    // set aside as a bad copy, as is a file too large or unreadable. No folder, no copy, or a
    // passing failure (no descriptors left): nothing, and nothing moved.
    std::optional<std::vector<std::uint8_t>> Fetch();
    // Sets the copy aside, renamed with the suffix ".bad" (a copy that failed its checks) or
    // ".previous" (one the players chose not to take up), replacing the older one; nothing is
    // deleted unread. Where an older folder is in the way, the copy takes a unique name beside
    // it ("interrupted-game.bad-..."). Without a copy nothing changes.
    void SetAside(Platform::Aside why);
    // Removes the copy (a file or a link; a folder in its place stays), never the ones set
    // aside: the game it held has ended by its verdict.
    void Remove();

    // Where the copy is.
    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path folder_;
    std::string name_;
    std::filesystem::path path_;
};

}  // namespace mistero
