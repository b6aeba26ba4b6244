// The native platforms' shared calls: the kept copy, written at the next wait for a key.
#include "platform/native/native_platform.h"

#include "platform/native/system_clock.h"

namespace mistero {

NativePlatform::NativePlatform() {
    if (const auto folder = KeptGameFile::UserFolder()) file_.emplace(*folder);
}

NativePlatform::~NativePlatform() {
    WriteKeptGame();
}

void NativePlatform::StoreKeptGame(std::span<const std::uint8_t> bytes) {
    pending_.emplace(bytes.begin(), bytes.end());
}

void NativePlatform::WriteKeptGame() {
    if (!pending_) return;
    // A copy that cannot be written leaves the last one; the game goes on without a word.
    if (file_) file_->Store(*pending_);
    pending_.reset();
}

std::optional<std::vector<std::uint8_t>> NativePlatform::FetchKeptGame() {
    if (!file_) return std::nullopt;
    return file_->Fetch();
}

void NativePlatform::SetAsideKeptGame(Aside why) {
    if (file_) file_->SetAside(why);
}

void NativePlatform::RemoveKeptGame() {
    pending_.reset();
    if (file_) file_->Remove();
}

std::int64_t NativePlatform::LocalDateTime() {
    return mistero::LocalDateTime();
}

}  // namespace mistero
