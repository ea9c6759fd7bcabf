#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/io/Result.h"
#include "engine/io/Tasks.h"

namespace engine {

// Content by name. The app sets two roots: the asset folder (JSON data, animation files: the
// sources in the repository) and the content folder (PNG and WAV files built from them).
//
// Names are relative, '/'-separated paths without "..": a text name maps to a file under the asset
// root, with ".json" added when the name has no extension:
//   "data/levels"      -> <assets>/data/levels.json
//   "anim/cat.json"    -> <assets>/anim/cat.json
//   "data/notes.txt"   -> <assets>/data/notes.txt
// Content names map the same way under the content root with the extension the caller gives
// (ContentPath("art/cat1", ".png") -> <content>/art/cat1.png).
// A name that is absolute or climbs out of its root is refused with an error.
class Resources {
public:
    static void SetAssetRoot(const std::filesystem::path& folder);
    static void SetContentRoot(const std::filesystem::path& folder);
    static const std::filesystem::path& AssetRoot();
    static const std::filesystem::path& ContentRoot();

    static Result<std::filesystem::path> TextPath(std::string_view name);
    static Result<std::filesystem::path> ContentPath(std::string_view name, std::string_view extension);

    // Reads a text asset now. The error names the asset and the file it looked for.
    static Result<std::string> LoadText(std::string_view name);

    // Reads a text asset on a worker; the task fails with a std::runtime_error carrying the same
    // message LoadText gives. Call from the main thread.
    static Task<std::string> LoadTextAsync(std::string_view name);
};

}  // namespace engine
