// The copy of an interrupted game, kept in a file at the next wait for a key.
#include "platform/common/kept_game_store.h"

namespace mistero {

KeptGameStore::KeptGameStore() {
    if (const auto folder = KeptGameFile::UserFolder()) file_.emplace(*folder);
}

KeptGameStore::~KeptGameStore() {
    WritePending();
}

void KeptGameStore::Post(std::span<const std::uint8_t> bytes) {
    pending_.emplace(bytes.begin(), bytes.end());
}

void KeptGameStore::WritePending() {
    if (!pending_) return;
    // A copy that cannot be written leaves the last one; the game goes on without a word.
    if (file_) file_->Store(*pending_);
    pending_.reset();
}

std::optional<std::vector<std::uint8_t>> KeptGameStore::Fetch() {
    if (!file_) return std::nullopt;
    return file_->Fetch();
}

void KeptGameStore::SetAside(Platform::Aside why) {
    if (file_) file_->SetAside(why);
}

void KeptGameStore::Remove() {
    pending_.reset();
    if (file_) file_->Remove();
}

}  // namespace mistero
