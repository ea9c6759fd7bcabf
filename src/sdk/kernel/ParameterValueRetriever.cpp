/*
 * Reads and writes the analytics level and mode through engine::Preferences, under two fixed keys.
 * With no level stored, Level() gives 0.
 */
#include "sdk/kernel/ParameterValueRetriever.h"

#include "engine/io/Preferences.h"

int DummyLogParameterValueRetriever::Level() const {
    return engine::Preferences::GetInt(LEVEL_KEY, 0);
}

std::string DummyLogParameterValueRetriever::Mode() const {
    return engine::Preferences::GetString(MODE_KEY, "");
}

void DummyLogParameterValueRetriever::SetLevel(int level) {
    engine::Preferences::SetInt(LEVEL_KEY, level);
}

void DummyLogParameterValueRetriever::SetMode(const std::string&) {
    engine::Preferences::SetString(MODE_KEY, "classic");
}
