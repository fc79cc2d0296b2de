// Player preferences: small int, float and string values by key (sound on/off, last seen dialogs,
// consent flags). Kept in "prefs.json" in the persistent data folder.
//
// Every change rewrites the file at once through an atomic replace, so a crash or a failed write
// leaves the previous file whole. Changes are not fsynced one by one; Flush() makes them durable. The
// world calls it after every app-pause handler ran and the hosts call it on quit.
//
// A key holds one type at a time. Setting it with another type replaces it; reading it with another
// type's getter returns that getter's default.
//
// Main thread only in practice; calls are serialised by a mutex all the same.
#pragma once

#include <string>
#include <string_view>

namespace engine {

class Prefs {
  public:
    static constexpr const char* FileName = "prefs.json";

    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    // Floats read back bit-identical, infinities and NaNs included.
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetFloat(std::string_view key, float value);
    // Strings should be UTF-8; invalid bytes are written as U+FFFD.
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetString(std::string_view key, std::string_view value);

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Writes the file now if the last write failed. True when the file holds what memory holds.
    static bool Save();
    // Save(), then fsync the file and its folder.
    static bool Flush();

    // Forgets the in-memory values and reads the file again now, as a restart would.
    static void Reload();
    // Forgets everything; the next call loads from the persistent data folder as it is then.
    static void ResetForTests();
    // The file in use (loading it if needed).
    static std::string FilePath();
};

}  // namespace engine
