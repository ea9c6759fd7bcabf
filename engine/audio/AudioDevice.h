#pragma once

#include <cstdint>

struct Mix_Chunk;

namespace engine::audio_device {

// Internal to engine/audio: the SDL_mixer channels behind the players. A channel remembers which
// play owns it, so a player whose sound already ended never halts the channel's next sound.

bool IsOpen();
// Starts `chunk`; returns the channel, or -1 when it could not be played.
int Play(Mix_Chunk* chunk, bool loop, float volume, std::uint64_t playId);
void Halt(int channel, std::uint64_t playId);
void SetVolume(int channel, std::uint64_t playId, float volume);
std::uint64_t NextPlayId();

}  // namespace engine::audio_device
