#pragma once

#include <stdexcept>
#include <string>

namespace Velloran {

// The missing-file failure of a load; the message is the full path followed by " does not exist!".
struct FileNotFoundError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Stores one object as JSON text under the persistent data folder. A stored type T is written by
// `std::string ToJsonText(const T&)` and read by `void FromJsonText(std::string_view, T&)`, found
// next to T; the store itself only moves text.
class IDataService {
public:
    virtual ~IDataService() = default;

    // True when written, false on any failure (logged).
    virtual bool SaveText(const std::string& relativePath, const std::string& json, bool encrypted) = 0;
    // The stored text. Throws FileNotFoundError when there is no file, another exception otherwise.
    virtual std::string LoadText(const std::string& relativePath, bool encrypted) = 0;

    template <class T>
    bool SaveData(const std::string& relativePath, const T& data, bool encrypted);
    template <class T>
    T LoadData(const std::string& relativePath, bool encrypted);

protected:
    // The store's own failure logs, so the templates below need no logging header.
    static void LogSaveFailure(const std::string& message);
    static void LogLoadFailure(const std::string& message);
};

template <class T>
bool IDataService::SaveData(const std::string& relativePath, const T& data, bool encrypted) {
    std::string text;
    try {
        text = ToJsonText(data);
    } catch (const std::exception& e) {
        LogSaveFailure(e.what());
        return false;
    }
    return SaveText(relativePath, text, encrypted);
}

template <class T>
T IDataService::LoadData(const std::string& relativePath, bool encrypted) {
    std::string text = LoadText(relativePath, encrypted);
    T out;
    try {
        FromJsonText(text, out);
    } catch (const std::exception& e) {
        LogLoadFailure(e.what());
        throw;
    }
    return out;
}

}  // namespace Velloran
