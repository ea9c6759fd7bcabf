#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/io/Result.h"

namespace engine {

// The persistent key-value store: integers, floats and strings by key. Main thread only.
//
// The app opens it on a folder (normally the persistent data folder); entries live in
// "<folder>/prefs.json". A Set marks the store dirty; at the end of the frame (a world system
// registered on first use) a snapshot is written crash-safely on a worker thread, so a slow disk
// never stalls a frame; one write at a time, newest last; the file is compact JSON. Save() writes at
// once and waits. A file that is not a flat JSON object (unreadable, not JSON, or nested deeper than
// any preferences file could be) is kept aside as "prefs.json.corrupt-<date>-<time>" (the log says
// where) and the store starts empty; an entry that is not an integer, a float or a string is dropped
// with a log line. Until Open() is called, or after OpenInMemory(), nothing is written to disk,
// which is what tests use.
//
// A Get whose key is missing, holds another type or a number the type cannot hold returns the given
// default (an integer entry is accepted by GetFloat).
class Preferences {
public:
    static constexpr const char* FILE_NAME = "prefs.json";

    // Flushes the current store, then loads "<folder>/prefs.json" (creating the folder if needed).
    // Fails only when the folder cannot be created or an unreadable file cannot be kept aside; the
    // store is then usable but memory only for this run, so that file is never overwritten.
    static Status Open(const std::filesystem::path& folder);
    // Flushes the current store, then forgets every entry and keeps new ones in memory only.
    static void OpenInMemory();
    // The file entries are written to; empty in memory-only mode.
    static std::filesystem::path FilePath();

    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    // Every entry as a JSON object text (for the automation driver and diagnostics).
    static std::string Dump();
    static void DeleteAll();

    // Writes pending changes now, on the calling (main) thread, after any background write. Call
    // it when the app quits or goes to the background. A failed write is logged and the store
    // stays dirty, so a later flush tries again.
    static Status Save();
    // Changes exist that are not known to be on disk yet.
    static bool IsDirty();
};

}  // namespace engine
