// The boot scene's animations (data/shell_skeletons.json) on arbitrary text: the first fault comes
// back as one line naming the file, and every skeleton is registered when there is none.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzContent.h"
#include "engine/anim/SkeletonData.h"
#include "engine/io/Resources.h"
#include "shell/ShellScenes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::Quiet();
    static const std::filesystem::path assets = [] {
        auto folder = fuzz_support::RunFolder("shell");
        std::filesystem::create_directories(folder / "data");
        engine::Resources::SetAssetRoot(folder);
        return folder;
    }();
    fuzz_support::WriteAll(assets / "data/shell_skeletons.json",
                           std::string_view(reinterpret_cast<const char*>(data), size));
    engine::SkeletonData::ClearCache();
    std::string fault = Velloran::LoadShellSkeletons();
    if (!fault.empty() &&
        (fault.rfind("shell_skeletons.json: ", 0) != 0 || fault.find('\n') != std::string::npos))
        __builtin_trap();
    if (fault.empty())
        for (const char* name : {"boot_logo", "boot_paws", "boot_box", "thanks"})
            if (!engine::SkeletonData::IsLoaded(name)) __builtin_trap();
    return 0;
}
