#pragma once

#include <stdlib.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "data/Content.h"
#include "data/PlayerData.h"
#include "data/PlayerDataSO.h"
#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"

namespace fuzz_support {

inline std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void WriteAll(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string Shipped(const char* name) {
    return ReadAll(std::filesystem::path(VELLORAN_SOURCE_DIR) / "assets/data" / name);
}

// Millions of runs must not fill the terminal with the readers' error lines.
inline void Quiet() {
    static const bool quiet = (engine::Log::SetEnabled(false), true);
    (void)quiet;
}

// A fresh folder for the whole fuzzing run, in memory when the system has a RAM disk; removed
// when the run ends.
inline std::filesystem::path RunFolder(const char* name) {
    struct Remover {
        std::vector<std::filesystem::path> folders;
        ~Remover() {
            std::error_code ec;
            for (auto& f : folders) std::filesystem::remove_all(f, ec);
        }
    };
    static Remover remover;
    std::filesystem::path base =
        std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::string pattern = (base / (std::string("velloran-fuzz-") + name + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) __builtin_trap();
    remover.folders.emplace_back(pattern);
    return pattern;
}

// Empties `folder` between runs.
inline void ClearFolder(const std::filesystem::path& folder) {
    for (auto& e : std::filesystem::directory_iterator(folder)) std::filesystem::remove_all(e.path());
}

// The file steps of the real writer without the syncs: durability is not what a fuzzer tests.
class NoSyncFileSystem : public engine::FileSystemOps {
public:
    int CreateExclusive(const std::filesystem::path& p) override { return Sys().CreateExclusive(p); }
    long Write(int fd, const char* d, std::size_t n) override { return Sys().Write(fd, d, n); }
    bool Sync(int) override { return true; }
    bool Close(int fd) override { return Sys().Close(fd); }
    bool Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
        return Sys().Rename(from, to);
    }
    bool SyncFolder(const std::filesystem::path&) override { return true; }
    bool Remove(const std::filesystem::path& p) override { return Sys().Remove(p); }

private:
    static FileSystemOps& Sys() { return FileSystemOps::System(); }
};

// A progress object with the shipped catalogues; aborts when they cannot be read.
inline std::unique_ptr<Velloran::PlayerDataSO> ShippedProgress() {
    auto p = std::make_unique<Velloran::PlayerDataSO>();
    auto status = Velloran::LoadContent(*p, Shipped("skins.json"), Shipped("boosters.json"),
                                        Shipped("challenge_rewards.json"));
    if (!status) __builtin_trap();
    return p;
}

// Everything the game does with its catalogues: a new player, the daily sale and its prices,
// unlocking every set, drawing challenge rewards, and a save that reads back the same.
inline void PlayOn(Velloran::PlayerDataSO& p) {
    p.InitData();
    p.UpdateData();
    auto prices = [&p] {
        for (std::size_t i = 0; i < p.CatInventory->Size(); ++i) (void)p.CatInventory->At(i)->RealPrice();
        for (auto* inv : {p.BranchInventory.get(), p.ThemeInventory.get()})
            for (std::size_t i = 0; i < inv->Size(); ++i) (void)inv->At(i)->RealPrice();
    };
    p.ResetSaleSkins();
    prices();
    for (int i = 0; i < 40; ++i) p.NextLevel();
    p.NextSkin();
    p.UnlockAllSkins();
    p.ResetSaleSkins();
    p.RecheckSaleSkins();
    prices();
    for (int i = 0; i < 5; ++i) p.NextChallengeReward();
    Velloran::PlayerData record;
    record.LoadData(p);
    Velloran::PlayerData reread;
    Velloran::FromJsonText(Velloran::ToJsonText(record), reread);  // must not throw
    if (!(reread == record)) __builtin_trap();
    reread.UnloadData(p);
}

// One catalogue file (0 skins, 1 boosters, 2 challenge rewards) from the fuzzer, the others
// shipped: it is refused with one line and changes nothing, or the game plays on it.
inline void FuzzCatalogue(std::size_t which, std::string_view text) {
    Quiet();
    static const std::array<std::string, 3> shipped = {Shipped("skins.json"), Shipped("boosters.json"),
                                                       Shipped("challenge_rewards.json")};
    std::array<std::string_view, 3> files = {shipped[0], shipped[1], shipped[2]};
    files[which] = text;
    Velloran::PlayerDataSO p;
    auto before = p.CatInventory;
    auto status = Velloran::LoadContent(p, files[0], files[1], files[2]);
    if (!status) {
        if (p.CatInventory != before || status.Error().empty() ||
            status.Error().find('\n') != std::string::npos)
            __builtin_trap();
        return;
    }
    PlayOn(p);
}

}  // namespace fuzz_support
