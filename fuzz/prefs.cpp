// prefs.json on arbitrary bytes, through the store the game opens at start: a file it cannot read
// is kept aside byte for byte and the store starts empty; otherwise it keeps only integers, floats
// and strings, and what it writes reads back the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "FuzzContent.h"
#include "engine/io/Preferences.h"

namespace fs = std::filesystem;
using engine::Preferences;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::Quiet();
    static const fs::path folder = fuzz_support::RunFolder("prefs");
    static fuzz_support::NoSyncFileSystem ops;
    static engine::ScopedFileSystemOps useOps(ops);
    std::string_view bytes(reinterpret_cast<const char*>(data), size);

    Preferences::OpenInMemory();
    fuzz_support::ClearFolder(folder);
    fuzz_support::WriteAll(folder / Preferences::FILE_NAME, bytes);
    if (!Preferences::Open(folder)) __builtin_trap();
    std::string kept;
    int files = 0;
    for (auto& e : fs::directory_iterator(folder)) {
        ++files;
        if (e.path().filename() != Preferences::FILE_NAME) kept = fuzz_support::ReadAll(e.path());
    }
    if (files != 1) __builtin_trap();
    nlohmann::json entries = nlohmann::json::parse(Preferences::Dump());
    if (!kept.empty() || !fs::exists(folder / Preferences::FILE_NAME)) {
        if (kept != bytes || !entries.empty()) __builtin_trap();
    }
    for (auto& [key, value] : entries.items())
        if (!value.is_number() && !value.is_string()) __builtin_trap();

    Preferences::SetString("fuzz", "written");
    const std::string written = Preferences::Dump();
    if (!Preferences::Save()) __builtin_trap();
    Preferences::OpenInMemory();
    if (!Preferences::Open(folder) || Preferences::Dump() != written) __builtin_trap();
    return 0;
}
