/*
 * Decodes an MP3 held in memory through mpg123 and measures interleaved 16-bit stereo. decodeMp3
 * installs readMemory and seekMemory as the decoder's reader, sharing one MemoryReader whose
 * position both advance. measureSound splits the frames into float channels, then gets loudness
 * from integratedLoudness, the true peak from truePeak per channel, and band energies from fft
 * over Hann-windowed blocks.
 */
#include "sound_figures.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <mpg123.h>
#include <vector>

#include "loudness.h"

namespace mkdata {

namespace {

constexpr double kPi = 3.14159265358979323846;

// In-place forward radix-2 transform without scaling; the bit-reversal step needs a power-of-two
// size. The first loop reorders by reversed index, then butterflies run over spans doubling from 2
// to n.
void fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t length = 2; length <= n; length <<= 1) {
        const double angle = -2.0 * kPi / double(length);
        const std::complex<double> unit(std::cos(angle), std::sin(angle));
        for (size_t i = 0; i < n; i += length) {
            std::complex<double> w(1.0);
            for (size_t k = 0; k < length / 2; ++k) {
                const std::complex<double> u = a[i + k], v = a[i + k + length / 2] * w;
                a[i + k] = u + v;
                a[i + k + length / 2] = u - v;
                w *= unit;
            }
        }
    }
}

struct MemoryReader {
    const std::vector<uint8_t>* bytes;
    size_t position;
};

// Copies at most what remains after position, so a read at the end returns 0, which mpg123 takes
// as the end of the stream.
mpg123_ssize_t readMemory(void* handle, void* out, size_t count) {
    auto* r = static_cast<MemoryReader*>(handle);
    const size_t n = std::min(count, r->bytes->size() - r->position);
    std::memcpy(out, r->bytes->data() + r->position, n);
    r->position += n;
    return mpg123_ssize_t(n);
}

// SEEK_END counts from the byte count; a target outside 0..size returns -1 and leaves the position
// as it was.
off_t seekMemory(void* handle, off_t offset, int whence) {
    auto* r = static_cast<MemoryReader*>(handle);
    const off_t base = whence == SEEK_SET   ? 0
                       : whence == SEEK_CUR ? off_t(r->position)
                                            : off_t(r->bytes->size());
    const off_t target = base + offset;
    if (target < 0 || target > off_t(r->bytes->size())) return -1;
    r->position = size_t(target);
    return target;
}

} // namespace

std::vector<int16_t> decodeMp3(const std::vector<uint8_t>& mp3) {
    std::vector<int16_t> samples;
    mpg123_init();
    int error = 0;
    mpg123_handle* decoder = mpg123_new(nullptr, &error);
    if (!decoder) return samples;
    mpg123_param(decoder, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0.0);
    // Clearing every format and then allowing one forces the output to 44.1 kHz signed 16-bit
    // stereo.
    mpg123_format_none(decoder);
    mpg123_format(decoder, 44100, MPG123_STEREO, MPG123_ENC_SIGNED_16);
    mpg123_replace_reader_handle(decoder, readMemory, seekMemory, nullptr);
    MemoryReader reader{&mp3, 0};
    if (mpg123_open_handle(decoder, &reader) == MPG123_OK) {
        std::vector<unsigned char> buffer(1 << 16);
        size_t done = 0;
        int result;
        do {
            // done counts bytes, so done / 2 is the number of 16-bit samples. The loop goes on
            // after a format change and ends on MPG123_DONE or an error, keeping what was read
            // before it.
            result = mpg123_read(decoder, buffer.data(), buffer.size(), &done);
            const int16_t* s = reinterpret_cast<const int16_t*>(buffer.data());
            samples.insert(samples.end(), s, s + done / 2);
        } while (result == MPG123_OK || result == MPG123_NEW_FORMAT);
        mpg123_close(decoder);
    }
    mpg123_delete(decoder);
    return samples;
}

double truePeak(const float* samples, size_t count) {
    // Four phases of a sinc interpolator 12 samples wide on either side, Hann-windowed.
    constexpr int kOversample = 4, kHalfTaps = 12;
    double taps[kOversample][2 * kHalfTaps];
    for (int phase = 0; phase < kOversample; ++phase)
        for (int k = 0; k < 2 * kHalfTaps; ++k) {
            // Tap k weights the sample at i + k - 11, so phase p interpolates at i + p/4. For
            // phase 2 and k = 11, x = -0.5. The Hann window reaches zero at |x| = 13.
            const double x = double(k - kHalfTaps + 1) - double(phase) / kOversample;
            const double sinc = x == 0.0 ? 1.0 : std::sin(kPi * x) / (kPi * x);
            const double window = 0.5 + 0.5 * std::cos(kPi * x / (kHalfTaps + 1));
            taps[phase][k] = sinc * window;
        }
    double peak = 0.0;
    for (size_t i = 0; i < count; ++i) {
        peak = std::max(peak, double(std::fabs(samples[i])));
        // Phase 0 is the sample itself, checked above. Samples beyond either end count as zero.
        for (int phase = 1; phase < kOversample; ++phase) {
            double sum = 0.0;
            for (int k = 0; k < 2 * kHalfTaps; ++k) {
                const int64_t at = int64_t(i) + k - kHalfTaps + 1;
                if (at >= 0 && at < int64_t(count)) sum += taps[phase][k] * samples[size_t(at)];
            }
            peak = std::max(peak, std::fabs(sum));
        }
    }
    return peak;
}

SoundFigures measureSound(const int16_t* interleaved, size_t frames, int rate) {
    SoundFigures f;
    std::vector<float> left(frames), right(frames);
    int peak = 0;
    for (size_t i = 0; i < frames; ++i) {
        const int16_t l = interleaved[2 * i], r = interleaved[2 * i + 1];
        left[i] = float(l) / 32768.0f;
        right[i] = float(r) / 32768.0f;
        // Taking abs in int avoids overflow, since -32768 has no positive int16.
        peak = std::max({peak, std::abs(int(l)), std::abs(int(r))});
        f.clippedSamples += (l >= 32767 || l <= -32768) + (r >= 32767 || r <= -32768);
    }
    f.loudness = integratedLoudness(left.data(), right.data(), frames, rate);
    // The floor of 1 keeps log10 away from zero: silence reads 20·log10(1/32768) ≈ -90.3 dBFS.
    f.samplePeakDb = 20.0 * std::log10(std::max(peak, 1) / 32768.0);
    const double tp = std::max(truePeak(left.data(), frames), truePeak(right.data(), frames));
    f.truePeakDb = 20.0 * std::log10(std::max(tp, 1e-9));

    // Energy per band from Hann-windowed spectra of consecutive blocks.
    constexpr size_t kBlock = 8192;
    double bands[4] = {0, 0, 0, 0};
    std::vector<std::complex<double>> buffer(kBlock);
    for (const std::vector<float>* channel : {&left, &right}) {
        // Only whole blocks are analysed and the tail is dropped. Fewer than 8192 frames leave
        // every share at 0.
        for (size_t start = 0; start + kBlock <= frames; start += kBlock) {
            for (size_t k = 0; k < kBlock; ++k) {
                const double window = 0.5 - 0.5 * std::cos(2.0 * kPi * double(k) / double(kBlock));
                buffer[k] = (*channel)[start + k] * window;
            }
            fft(buffer);
            // DC and Nyquist are skipped. At 44100 Hz, bin 37 is about 199.2 Hz and goes in band
            // 0, while bin 38 is about 204.6 Hz and goes in band 1.
            for (size_t bin = 1; bin < kBlock / 2; ++bin) {
                const double hz = double(bin) * rate / double(kBlock);
                const double power = std::norm(buffer[bin]);
                bands[hz < 200.0 ? 0 : hz < 2000.0 ? 1 : hz < 8000.0 ? 2 : 3] += power;
            }
        }
    }
    const double total = bands[0] + bands[1] + bands[2] + bands[3];
    // With no energy, the shares keep their zero defaults rather than dividing by zero.
    if (total > 0.0) {
        f.shareBelow200 = bands[0] / total;
        f.share200To2k = bands[1] / total;
        f.share2kTo8k = bands[2] / total;
        f.shareAbove8k = bands[3] / total;
    }
    return f;
}

} // namespace mkdata
