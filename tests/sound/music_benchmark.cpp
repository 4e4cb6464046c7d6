// What the music costs the show: one demoTime() read, and the decoder's share of a core.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "platform/music_stream.h"
#include "sound/music.h"
#include "test_mp3.h"

namespace {

// Twenty seconds of busy stereo, at the soundtrack's bit rate, looping.
std::string writeSoundtrack() {
    // Twenty seconds' worth of frames: 20 × kTestRate.
    constexpr int kFrames = 20 * kTestRate;
    std::vector<int16_t> left(kFrames);
    std::vector<int16_t> right(kFrames);
    uint32_t noise = 1;
    for (int i = 0; i < kFrames; ++i) {
        // A linear congruential step from a fixed seed, so every run encodes the same noise.
        noise = noise * 1664525u + 1013904223u;
        const double t = static_cast<double>(i) / kTestRate;
        // The state's top 16 bits, moved to the range −32768 to 32767; scaled by 0.1 below, this
        // gives at most about ±3277.
        const double hiss = static_cast<int32_t>(noise >> 16) - 32768;
        // The left peak stays within int16: 6000 + 3000 + 3277 = 12277, below 32767.
        left[i] = static_cast<int16_t>(6000 * std::sin(2 * M_PI * 220 * t) +
                                       3000 * std::sin(2 * M_PI * 3520 * t) + 0.1 * hiss);
        right[i] = static_cast<int16_t>(6000 * std::sin(2 * M_PI * 330 * t) + 0.1 * hiss);
    }
    const std::vector<uint8_t> mp3 = encodeStereoMp3(left, right, 128);
    // The process ID in the name keeps concurrent runs from writing the same file.
    const std::string path = "/tmp/music_benchmark_" + std::to_string(getpid()) + ".mp3";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(mp3.data()), static_cast<std::streamsize>(mp3.size()));
    return path;
}

double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // User plus system CPU time in seconds, with the microsecond parts scaled by 1e-6.
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

void BM_DemoTimeLive(benchmark::State& state) {
    const std::string file = writeSoundtrack();
    // Loop set to 1, so the music keeps playing for as long as the benchmark runs.
    startMusic(file.c_str(), kSoundtrackBpm, 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(demoTime());
    stopMusic();
    std::remove(file.c_str());
}
BENCHMARK(BM_DemoTimeLive);

// The main thread sleeps while the music plays, so the process's CPU time is the audio
// thread's: decoding plus SDL's own handling of the (dummy) device.
void BM_DecoderShareOfACoreWhilePlaying(benchmark::State& state) {
    const std::string file = writeSoundtrack();
    startMusic(file.c_str(), kSoundtrackBpm, 1);
    // Gives the audio thread 200 ms to start decoding before the measurement begins.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    double share = 0.0;
    for (auto _ : state) {
        const double cpuBefore = processCpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(4));
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        // For example, 0.2 CPU seconds spent over 4.0 wall seconds gives a share of 0.05, reported
        // as a core_percent of 5.
        share = (processCpuSeconds() - cpuBefore) / wall;
    }
    state.counters["core_percent"] = share * 100.0;
    stopMusic();
    std::remove(file.c_str());
}
// One iteration, since each one sleeps for four seconds.
BENCHMARK(BM_DecoderShareOfACoreWhilePlaying)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // An overwrite flag of 0 keeps any driver already set in the environment; otherwise the dummy
    // driver lets the music play without sound hardware.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
