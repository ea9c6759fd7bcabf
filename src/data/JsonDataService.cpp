/*
 * Moves text between memory and files under one data folder, optionally through AES in CBC mode. A
 * save takes a ticket on the calling thread before any work is queued, and the write itself runs
 * under a process-wide lock that drops it if a newer ticket has already reached the same path. A
 * load reads the bytes, decrypts them if asked and turns the result into UTF-8 according to its
 * byte-order mark. Async jobs get the full path and a copy of the cipher settings, so they do not
 * touch the service object while they run.
 */
#include "data/JsonDataService.h"

#include <map>
#include <memory>
#include <mutex>

#include <openssl/evp.h>

#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/Tasks.h"

namespace Velloran {
namespace {

// Shared by every store and read without a lock. Paths are resolved before work goes to a worker,
// so a later change does not redirect a save already started.
std::filesystem::path g_dataPath = ".";

// Orders the writes of every store: tickets are handed out when a save starts, and a write whose
// ticket is older than the last one written to its path is dropped.
struct WriteOrder {
    std::mutex mutex;
    // Starts at 1 because a path not yet written has 0 in `written`, which keeps its first save
    // from looking outdated.
    std::uint64_t nextTicket = 1;
    std::map<std::string, std::uint64_t> written;
};
WriteOrder& Order() {
    // A local static is built on first use, and the language makes that safe when several threads
    // arrive together.
    static WriteOrder order;
    return order;
}

std::uint64_t TakeTicket() {
    std::lock_guard lock(Order().mutex);
    return Order().nextTicket++;
}

// Writes unless a newer save to the same path has landed already. The error is empty on success.
std::string WriteOrdered(const std::string& fullPath, const std::string& bytes, std::uint64_t ticket) {
    auto& order = Order();
    // Held through the file write as well, so the ticket check and the write cannot be split by
    // another save. Writes to different paths therefore also wait for each other.
    std::lock_guard lock(order.mutex);
    auto& last = order.written[fullPath];
    // If saves 5 and 6 start in that order and 6 lands first, 5 finds 6 here and leaves the file
    // alone. It still counts as a success, since newer data is already stored.
    if (last > ticket) return {};
    auto status = engine::WriteFileAtomic(fullPath, bytes);
    if (!status) return status.Error();
    // Recorded only after a successful write, so a failed newer save does not keep an older one
    // from landing.
    last = ticket;
    return {};
}

std::string DecodeBase64(const std::string& text, const char* what) {
    std::string clean;
    for (char c : text)
        if (c != '\n' && c != '\r' && c != ' ') clean += c;
    // Base64 comes in groups of four characters once line breaks and spaces are gone.
    if (clean.empty() || clean.size() % 4 != 0)
        throw std::runtime_error(std::string(what) + " is not Base64 text");
    std::string out(clean.size() / 4 * 3, '\0');
    int n =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(clean.data()), static_cast<int>(clean.size()));
    if (n < 0) throw std::runtime_error(std::string(what) + " is not Base64 text");
    // EVP_DecodeBlock counts padding as zero bytes, so these must be cut off: 24 characters ending
    // in "==" decode to 18 bytes, of which 16 are real. Without this a 16-byte key would fail the
    // size check in CipherFor.
    std::size_t pad = clean.ends_with("==") ? 2 : clean.ends_with("=") ? 1 : 0;
    out.resize(static_cast<std::size_t>(n) - pad);
    return out;
}

// The decoded key's length alone selects the AES variant; there is no separate setting for it.
const EVP_CIPHER* CipherFor(std::size_t keySize) {
    switch (keySize) {
        case 16:
            return EVP_aes_128_cbc();
        case 24:
            return EVP_aes_192_cbc();
        case 32:
            return EVP_aes_256_cbc();
        default:
            throw std::runtime_error("the AES key must decode to 16, 24 or 32 bytes, not " +
                                     std::to_string(keySize));
    }
}

// Does both directions, since OpenSSL's EVP calls differ only in the final flag. The key and IV
// are decoded anew on each call, so a bad setting shows up as an exception here and not when it is
// assigned.
std::string RunCipher(std::string_view input, const CipherSettings& settings, bool encrypt) {
    std::string key = DecodeBase64(settings.KeyBase64, "the AES key");
    std::string iv = DecodeBase64(settings.IvBase64, "the AES IV");
    // CBC needs an IV of one AES block, 16 bytes for every key size.
    if (iv.size() != 16)
        throw std::runtime_error("the AES IV must decode to 16 bytes, not " + std::to_string(iv.size()));
    const EVP_CIPHER* cipher = CipherFor(key.size());
    // The unique_ptr frees the context on every path out, including the throws below.
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                        EVP_CIPHER_CTX_free);
    if (!ctx) throw std::runtime_error("out of memory for the cipher");
    auto k = reinterpret_cast<const unsigned char*>(key.data());
    auto v = reinterpret_cast<const unsigned char*>(iv.data());
    if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, k, v, encrypt ? 1 : 0) != 1)
        throw std::runtime_error("cannot set up the cipher");
    // Padding adds 1 to 16 bytes when encrypting: 16 bytes of input become 32. The spare 32 leave
    // room for that, and the resize at the end trims the rest.
    std::string out(input.size() + 32, '\0');
    int len = 0, tail = 0;
    auto o = reinterpret_cast<unsigned char*>(out.data());
    if (EVP_CipherUpdate(ctx.get(), o, &len, reinterpret_cast<const unsigned char*>(input.data()),
                         static_cast<int>(input.size())) != 1)
        throw std::runtime_error(encrypt ? "encryption failed" : "decryption failed");
    // Writes the last block behind what Update produced. When decrypting, this is where the
    // padding is checked, so a wrong key usually surfaces here and not earlier.
    if (EVP_CipherFinal_ex(ctx.get(), o + len, &tail) != 1)
        throw std::runtime_error(encrypt
                                     ? "encryption failed"
                                     : "decryption failed: bad padding (wrong key or IV, or a damaged file)");
    out.resize(static_cast<std::size_t>(len + tail));
    return out;
}

// Puts six bits in each continuation byte and the rest in the lead byte: U+00E9 becomes C3 A9. It
// does not check `c`; WidenedToUtf8 rejects surrogates and values above 0x10FFFF before calling.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// UTF-16 or UTF-32 text after its byte-order mark, as UTF-8.
std::string WidenedToUtf8(std::string_view bytes, int unitBytes, bool bigEndian) {
    const char* form = unitBytes == 2 ? "UTF-16" : "UTF-32";
    auto bad = [form](const char* why) {
        return std::runtime_error(std::string("the file is not valid ") + form + " text (" + why + ")");
    };
    // Checked first so that `unit` can read a whole unit at each step without passing the end.
    if (bytes.size() % static_cast<std::size_t>(unitBytes) != 0)
        throw bad("it ends in the middle of a character");
    auto unit = [&](std::size_t at) {
        char32_t u = 0;
        for (int i = 0; i < unitBytes; ++i) {
            // Big-endian bytes 00 41 are shifted by 8 and 0, little-endian 41 00 by 0 and 8; both
            // give 0x41.
            int shift = bigEndian ? 8 * (unitBytes - 1 - i) : 8 * i;
            u |= static_cast<char32_t>(static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]))
                 << shift;
        }
        return u;
    };
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size(); at += static_cast<std::size_t>(unitBytes)) {
        char32_t c = unit(at);
        if (unitBytes == 2 && c >= 0xD800 && c < 0xDC00) {
            // Steps onto the second half of the pair, and the loop's own step then moves past it.
            // If the text ends here, `low` is 0 and fails the range test.
            at += 2;
            char32_t low = at < bytes.size() ? unit(at) : 0;
            if (low < 0xDC00 || low >= 0xE000) throw bad("a lone surrogate");
            // Each half carries ten bits above 0x10000: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        } else if ((c >= 0xD800 && c < 0xE000) || c > 0x10FFFF) {
            throw bad("a code unit that is no character");
        }
        AppendUtf8(out, c);
    }
    return out;
}

// The file's text as UTF-8: UTF-8 unless a byte-order mark says UTF-16 or UTF-32.
std::string DecodeText(std::string bytes) {
    std::string_view b = bytes;
    if (b.starts_with("\xEF\xBB\xBF")) return bytes.substr(3);
    // Must come before the UTF-16 tests, because the little-endian UTF-32 mark begins with the
    // UTF-16 one, FF FE. The length is given explicitly since the literal contains zero bytes.
    if (b.starts_with(std::string_view("\xFF\xFE\0\0", 4))) return WidenedToUtf8(b.substr(4), 4, false);
    if (b.starts_with(std::string_view("\0\0\xFE\xFF", 4))) return WidenedToUtf8(b.substr(4), 4, true);
    if (b.starts_with("\xFF\xFE")) return WidenedToUtf8(b.substr(2), 2, false);
    if (b.starts_with("\xFE\xFF")) return WidenedToUtf8(b.substr(2), 2, true);
    // Without a mark the bytes are passed on as they are, with no check that they are valid UTF-8.
    return bytes;
}

}  // namespace

void IDataService::LogSaveFailure(const std::string& message) {
    engine::Log::Error("Unable to save data due to: {} (in JsonDataService save)", message);
}

void IDataService::LogLoadFailure(const std::string& message) {
    engine::Log::Error("Failed to load data due to: {} (in JsonDataService load)", message);
}

void JsonDataService::SetPersistentDataPath(std::filesystem::path folder) {
    g_dataPath = std::move(folder);
}
const std::filesystem::path& JsonDataService::PersistentDataPath() {
    return g_dataPath;
}

std::string JsonDataService::FullPath(const std::string& relativePath) const {
    // Plain concatenation, so `relativePath` must bring its own leading slash. Joining with the
    // path operator would let "/user.data" replace the folder on POSIX systems.
    return g_dataPath.string() + relativePath;
}

std::string JsonDataService::Encrypt(std::string_view plain) const {
    return Encrypt(plain, Cipher);
}
std::string JsonDataService::Decrypt(std::string_view cipher) const {
    return Decrypt(cipher, Cipher);
}
std::string JsonDataService::Encrypt(std::string_view plain, const CipherSettings& c) {
    return RunCipher(plain, c, true);
}
std::string JsonDataService::Decrypt(std::string_view data, const CipherSettings& c) {
    return RunCipher(data, c, false);
}

bool JsonDataService::SaveText(const std::string& relativePath, const std::string& json, bool encrypted) {
    std::string full = FullPath(relativePath);
    std::uint64_t ticket = BeginSave(full);
    std::string error;
    try {
        // Encryption sits inside the try, so an unusable key makes the save return false with a
        // log line instead of throwing.
        error = WriteOrdered(full, encrypted ? Encrypt(json) : json, ticket);
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (error.empty()) return true;
    LogSaveFailure(error);
    return false;
}

engine::Task<bool> JsonDataService::SaveTextAsync(const std::string& relativePath, std::string json,
                                                  bool encrypted) {
    std::string full = FullPath(relativePath);
    // Taken here and not on the worker, so the order of the calls decides which save is newest,
    // whatever order the workers run in.
    std::uint64_t ticket = BeginSave(full);
    // Shared by the job, which fills it in, and the callback that logs it, as the task's own
    // result is only a bool.
    auto error = std::make_shared<std::string>();
    auto task = engine::Tasks::Run([full, json = std::move(json), encrypted, ticket, cipher = Cipher, error] {
        try {
            *error = WriteOrdered(full, encrypted ? Encrypt(json, cipher) : json, ticket);
        } catch (const std::exception& e) {
            *error = e.what();
        }
        return error->empty();
    });
    task.Then([error](bool ok) {
        if (!ok) LogSaveFailure(*error);
    });
    return task;
}

std::string JsonDataService::LoadText(const std::string& relativePath, bool encrypted) {
    std::string full = FullPath(relativePath);
    // Thrown outside the try because Missing has already logged it; inside, the same failure would
    // be logged twice.
    if (!std::filesystem::exists(full)) throw Missing(full);
    try {
        return Read(full, encrypted, Cipher);
    } catch (const std::exception& e) {
        LogLoadFailure(e.what());
        throw;
    }
}

engine::Task<std::string> JsonDataService::LoadTextAsync(const std::string& relativePath, bool encrypted) {
    std::string full = FullPath(relativePath);
    if (!std::filesystem::exists(full)) {
        auto error = Missing(full);
        // The failure travels through the task, so callers handle a missing file in the same error
        // callback as any other. This branch returns before the logging callback is attached, as
        // Missing has written its line.
        return engine::Tasks::Run([error]() -> std::string { throw error; });
    }
    auto task =
        engine::Tasks::Run([full, encrypted, cipher = Cipher] { return Read(full, encrypted, cipher); });
    task.Then({}, [](std::exception_ptr e) { LogLoadError(e); });
    return task;
}

std::string JsonDataService::Read(const std::string& fullPath, bool encrypted, const CipherSettings& cipher) {
    auto bytes = engine::ReadFile(fullPath);
    if (!bytes) throw std::runtime_error(bytes.Error());
    if (!encrypted) return DecodeText(std::move(bytes).Value());
    // Decryption works on the raw bytes, and the byte-order mark is looked for in the decrypted
    // text.
    std::string text = DecodeText(Decrypt(bytes.Value(), cipher));
    // Enough to tell a wrong key from a right one without putting the player's data in the log.
    engine::Log::Info("Decrypted result (if the following is not legible, probably wrong key or iv): {}...",
                      text.substr(0, 24));
    return text;
}

// Used by both kinds of save: it logs whether a file is being replaced and hands out the ticket.
// The existence test affects only the log line.
std::uint64_t JsonDataService::BeginSave(const std::string& fullPath) {
    // The old file is no longer deleted first (it is replaced in one step), but the log keeps its
    // familiar lines.
    if (engine::FileExists(fullPath))
        engine::Log::Info("Data exists. Delete old file and write a new one!");
    else
        engine::Log::Info("Write new file!");
    return TakeTicket();
}

// Logs and returns the error without throwing it, so LoadText can throw it at once and
// LoadTextAsync can carry it into a task.
FileNotFoundError JsonDataService::Missing(const std::string& fullPath) {
    engine::Log::Error("Cannot load file at {}. File does not exist!", fullPath);
    return FileNotFoundError(fullPath + " does not exist!");
}

void JsonDataService::LogLoadError(std::exception_ptr error) {
    LogLoadFailure(engine::TaskErrorMessage(error));
}

}  // namespace Velloran
