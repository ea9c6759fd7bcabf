#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "data/IDataService.h"
#include "engine/io/Tasks.h"

namespace Velloran {

// AES key and IV of the encrypted variant, both Base64. The key decodes to 16, 24 or 32 bytes
// (AES-128/192/256), the IV to 16. Configurable so that no build has to ship the same secret.
struct CipherSettings {
    static constexpr const char* DEFAULT_KEY = "0bMNtnId8l+N+YVCzjEVtFjlgz4C9iX4QRRZ9kcxZTw=";
    static constexpr const char* DEFAULT_IV = "It7zM4e+NRZKVWjqYWv4nA==";
    std::string KeyBase64 = DEFAULT_KEY;
    std::string IvBase64 = DEFAULT_IV;
};

// The JSON file store. Plain files are the UTF-8 JSON text without byte-order mark (UTF-16 and
// UTF-32 files with their byte-order mark are read too); encrypted files are nothing but the
// AES-CBC/PKCS#7 ciphertext of the UTF-8 text. Every write replaces the file atomically, and
// writes to one path are ordered: a save that was started earlier never overwrites one started
// later, however the worker threads finish.
class JsonDataService : public IDataService {
public:
    // Folder the relative paths are appended to (plain concatenation: relative paths start with
    // "/"). The app sets it once at start-up; tests point it at a temporary folder.
    static void SetPersistentDataPath(std::filesystem::path folder);
    static const std::filesystem::path& PersistentDataPath();

    CipherSettings Cipher;

    std::string FullPath(const std::string& relativePath) const;

    bool SaveText(const std::string& relativePath, const std::string& json, bool encrypted) override;
    std::string LoadText(const std::string& relativePath, bool encrypted) override;

    // The text is taken now (serialised on the caller's thread); only the write runs on a worker.
    engine::Task<bool> SaveTextAsync(const std::string& relativePath, std::string json, bool encrypted);
    // The existence check runs now; read, decryption and `parse` run on a worker.
    engine::Task<std::string> LoadTextAsync(const std::string& relativePath, bool encrypted);

    template <class T>
    engine::Task<bool> SaveDataAsync(const std::string& relativePath, const T& data, bool encrypted);
    template <class T>
    engine::Task<T> LoadDataAsync(const std::string& relativePath, bool encrypted);

    // The encrypted form of a text and back. Throw std::runtime_error on a bad key or IV, on a
    // wrong key (padding) or on corrupt data. Log nothing.
    std::string Encrypt(std::string_view plain) const;
    std::string Decrypt(std::string_view cipher) const;

    static std::string Encrypt(std::string_view plain, const CipherSettings& cipher);
    static std::string Decrypt(std::string_view cipher, const CipherSettings& settings);

private:
    // Logs what the save is about to do and takes its place in the write order.
    static std::uint64_t BeginSave(const std::string& fullPath);
    // Reads a whole file, decrypting when asked, as UTF-8 text (a byte-order mark may say the file
    // is UTF-16 or UTF-32). Throws.
    static std::string Read(const std::string& fullPath, bool encrypted, const CipherSettings& cipher);
    // Logs the missing file and returns the failure the load ends with.
    static FileNotFoundError Missing(const std::string& fullPath);
    // The load failure log for an exception that reached the main thread.
    static void LogLoadError(std::exception_ptr error);
};

template <class T>
engine::Task<bool> JsonDataService::SaveDataAsync(const std::string& relativePath, const T& data,
                                                  bool encrypted) {
    std::string text;
    try {
        text = ToJsonText(data);
    } catch (const std::exception& e) {
        LogSaveFailure(e.what());
        return engine::Tasks::Run([] { return false; });
    }
    return SaveTextAsync(relativePath, std::move(text), encrypted);
}

template <class T>
engine::Task<T> JsonDataService::LoadDataAsync(const std::string& relativePath, bool encrypted) {
    std::string full = FullPath(relativePath);
    if (!std::filesystem::exists(full)) {
        auto error = Missing(full);
        return engine::Tasks::Run([error]() -> T { throw error; });
    }
    auto task = engine::Tasks::Run([full, encrypted, cipher = Cipher] {
        T out;
        FromJsonText(Read(full, encrypted, cipher), out);
        return out;
    });
    task.Then({}, [](std::exception_ptr e) { LogLoadError(e); });
    return task;
}

}  // namespace Velloran
