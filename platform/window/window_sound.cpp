// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window/window_sound.h"

#include <SDL2/SDL.h>

#include <cstdint>
#include <vector>

namespace krz {
namespace {

// Synthesises a square-wave beep and hands it to SDL's audio queue, which plays it while the
// program carries on. The first beep opens the device, and the outcome is remembered, so a failed
// attempt is not repeated until close has reset it. Closing waits a limited time for the queue to
// drain.
constexpr int tone_hertz = 800;
constexpr double tone_seconds = 0.2;
constexpr double gap_seconds = 0.05;  // keeps two beeps in a row apart
constexpr std::int16_t tone_level = 6000;
// More than this already queued (a program beeping in a loop): skip the beep.
constexpr double most_queued_seconds = 1.0;
// Enough for one whole beep of 250 ms; a longer backlog is cut off.
constexpr Uint32 finish_wait_ms = 300;

}  // namespace

WindowBell::~WindowBell() { close(); }

bool WindowBell::open() {
    if (tried_) return device_ != 0;
    tried_ = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec wanted{};
    wanted.freq = 22050;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 512;
    SDL_AudioSpec got{};
    // Allowing no changes makes SDL convert for the hardware, so the samples can stay 16-bit mono.
    // With no callback set, the device takes its sound from the queue.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
    if (device_ == 0) return false;
    sample_rate_ = got.freq;
    // SDL opens devices paused; without this the queue would never play.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void WindowBell::beep() {
    if (!open()) return;
    const auto bytes_per_second = static_cast<double>(sample_rate_) * sizeof(std::int16_t);
    // At 22050 Hz the limit is 44100 bytes and a beep is 11024, so a fifth beep still fits behind
    // four unplayed ones, and a sixth is skipped.
    if (SDL_GetQueuedAudioSize(device_) > most_queued_seconds * bytes_per_second) return;
    const auto tone = static_cast<std::size_t>(sample_rate_ * tone_seconds);
    const auto gap = static_cast<std::size_t>(sample_rate_ * gap_seconds);
    std::vector<std::int16_t> samples(tone + gap, 0);
    // Kept fractional to hold the pitch: 22050 / 1600 is about 13.78, so samples 0 to 13 are high
    // and 14 to 27 low.
    const double half_period = sample_rate_ / (2.0 * tone_hertz);
    for (std::size_t i = 0; i < tone; ++i)
        samples[i] =
            (static_cast<long>(static_cast<double>(i) / half_period) % 2 == 0) ? tone_level : std::int16_t{-tone_level};
    SDL_QueueAudio(device_, samples.data(), static_cast<Uint32>(samples.size() * sizeof(std::int16_t)));
}

void WindowBell::close() {
    if (device_ != 0) {
        const Uint64 give_up = SDL_GetTicks64() + finish_wait_ms;
        while (SDL_GetQueuedAudioSize(device_) > 0 && SDL_GetTicks64() < give_up) SDL_Delay(10);
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (tried_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    tried_ = false;
}

}  // namespace krz
