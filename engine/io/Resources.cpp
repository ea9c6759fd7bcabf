/*
 * Turns names into paths under one of two process-wide roots and reads text files from there. Both
 * loads resolve through TextPath and share ReadAsset, so they report a failure in the same words;
 * the async one resolves on the calling thread and leaves only the read to a worker. The roots
 * have no lock, and a name resolved before its root is set fails.
 */
#include "engine/io/Resources.h"

#include <stdexcept>

#include <fmt/format.h>

#include "engine/io/AtomicFile.h"

namespace engine {

namespace {

std::filesystem::path g_assetRoot, g_contentRoot;

// Refuses names that could reach outside the root: absolute, "..", empty parts, backslashes.
std::string CheckName(std::string_view name) {
    if (name.empty()) return "empty name";
    if (name.front() == '/') return "absolute names are not allowed";
    if (name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos)
        return "invalid character in name";
    // The bound is <= so that a trailing slash is caught: for "data/" start reaches 5, the size,
    // and the last part is empty. When no slash is left, start moves past the size and the loop
    // ends.
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return "names must not contain empty, \".\" or \"..\" parts";
        start = end + 1;
    }
    return {};
}

Result<std::filesystem::path> Resolve(const std::filesystem::path& root, const char* rootKind,
                                      std::string_view name, std::string_view extension) {
    if (std::string problem = CheckName(name); !problem.empty())
        return Result<std::filesystem::path>::Failure(
            fmt::format("Cannot load asset \"{}\": {}", name, problem));
    // An empty root would leave a relative path, looked up in the working directory.
    if (root.empty())
        return Result<std::filesystem::path>::Failure(
            fmt::format("Cannot load asset \"{}\": no {} folder set", name, rootKind));
    std::filesystem::path path = root / std::filesystem::path(std::string(name));
    // An extension in the name wins: with ".json" given, "data/levels" gets it and
    // "data/levels.v2" stays as it is. += extends the file name, where / would add a path level.
    if (!path.has_extension() && !extension.empty()) path += std::string(extension);
    return path;
}

}  // namespace

void Resources::SetAssetRoot(const std::filesystem::path& folder) {
    g_assetRoot = folder;
}
void Resources::SetContentRoot(const std::filesystem::path& folder) {
    g_contentRoot = folder;
}
const std::filesystem::path& Resources::AssetRoot() {
    return g_assetRoot;
}
const std::filesystem::path& Resources::ContentRoot() {
    return g_contentRoot;
}

Result<std::filesystem::path> Resources::TextPath(std::string_view name) {
    return Resolve(g_assetRoot, "asset", name, ".json");
}

Result<std::filesystem::path> Resources::ContentPath(std::string_view name, std::string_view extension) {
    return Resolve(g_contentRoot, "content", name, extension);
}

namespace {
Result<std::string> ReadAsset(std::string_view name, const Result<std::filesystem::path>& path) {
    if (!path) return Result<std::string>::Failure(path.Error());
    auto text = ReadFile(path.Value());
    if (!text)
        return Result<std::string>::Failure(fmt::format("Cannot load asset \"{}\": {}", name, text.Error()));
    return text;
}
}  // namespace

Result<std::string> Resources::LoadText(std::string_view name) {
    return ReadAsset(name, TextPath(name));
}

// The job owns a copy of the name, since the caller's view may be gone when the worker runs. A
// failed read is thrown because a task reports failure only through an exception.
Task<std::string> Resources::LoadTextAsync(std::string_view name) {
    // Resolved here: the roots belong to the main thread.
    return Tasks::Run([name = std::string(name), path = TextPath(name)] {
        auto text = ReadAsset(name, path);
        if (!text) throw std::runtime_error(text.Error());
        return std::move(text).Value();
    });
}

}  // namespace engine
