// Test signal, LAME encoding and alignment helpers shared by the sound tests.
#include "test_mp3.h"

#include <lame/lame.h>
#include <mpg123.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace {
// Clicks are this many frames long, and clickOffsets keeps each one whole inside the signal.
constexpr int kClickLength = 256; // about 6 ms
}

// The first click is at frame 1500, and each click k is followed by a gap of 2700 + (k*7919)%2000
// frames. Clicks stop before one would reach the last frame. The first gaps are 2700, 4619 and
// 4538, so a 10000-frame signal gets clicks at 1500, 4200 and 8819.
std::vector<int> clickOffsets(int frames) {
    std::vector<int> offsets;
    // Gaps between 2700 and 4700 frames, never repeating in a short run.
    for (int k = 0, at = 1500; at + kClickLength < frames; ++k) {
        offsets.push_back(at);
        at += 2700 + (k * 7919) % 2000;
    }
    return offsets;
}

// The signal is silence except at each offset from clickOffsets(frames), where a windowed sweep
// kClickLength frames long is written. Signals of 1756 frames or fewer get no click and stay all
// zero.
std::vector<int16_t> makeClickSignal(int frames) {
    std::vector<int16_t> signal(static_cast<size_t>(frames), 0);
    for (int offset : clickOffsets(frames)) {
        for (int i = 0; i < kClickLength; ++i) {
            // Linear sweep from 300 Hz to 6 kHz under a Hann window.
            const double t = static_cast<double>(i) / kTestRate;
            const double sweep = 300.0 + (6000.0 - 300.0) * i / kClickLength;
            const double phase = 2.0 * M_PI * (300.0 * t + 0.5 * (sweep - 300.0) * t);
            // The window is zero at i = 0 and at i = kClickLength - 1, so each click starts and
            // ends at silence. With a peak of 14000, every sample fits in int16.
            const double window = 0.5 - 0.5 * std::cos(2.0 * M_PI * i / (kClickLength - 1));
            signal[static_cast<size_t>(offset + i)] =
                static_cast<int16_t>(14000.0 * window * std::sin(phase));
        }
    }
    return signal;
}

namespace {
// Encodes left, and right when it is given, at kTestRate and a fixed bit rate. Throws
// runtime_error if LAME fails at setup, encoding, flushing or producing the info frame.
std::vector<uint8_t> encode(const std::vector<int16_t>& left, const std::vector<int16_t>* right, int kbps) {
    lame_global_flags* lame = lame_init();
    lame_set_num_channels(lame, right ? 2 : 1);
    lame_set_mode(lame, right ? JOINT_STEREO : MONO);
    lame_set_in_samplerate(lame, kTestRate);
    lame_set_out_samplerate(lame, kTestRate);
    lame_set_brate(lame, kbps);
    lame_set_quality(lame, 7);
    lame_set_write_id3tag_automatic(lame, 0);
    // LAME keeps a blank info frame at the front of the stream, and it is filled in once encoding
    // is done.
    lame_set_bWriteVbrTag(lame, 1);
    if (lame_init_params(lame) < 0) throw std::runtime_error("lame_init_params failed");

    // The output buffer has a wide margin over the input, and it is cut down to what was actually
    // written after the flush.
    std::vector<uint8_t> mp3(left.size() * 5 / 4 + 7200 + 16384);
    // LAME takes non-const buffers.
    std::vector<int16_t> l = left;
    std::vector<int16_t> r = right ? *right : left;
    const int used = lame_encode_buffer(lame, l.data(), r.data(), static_cast<int>(l.size()), mp3.data(),
                                        static_cast<int>(mp3.size()));
    if (used < 0) throw std::runtime_error("lame_encode_buffer failed");
    // The flush writes after the bytes already encoded, so used + flushed is the full stream
    // length.
    const int flushed = lame_encode_flush(lame, mp3.data() + used, static_cast<int>(mp3.size()) - used);
    if (flushed < 0) throw std::runtime_error("lame_encode_flush failed");
    mp3.resize(static_cast<size_t>(used + flushed));
    // The info frame at the start is written blank; fill in delay, padding and length.
    uint8_t tag[4096];
    // The info frame is requested after the flush, when the stream is complete. It is copied over
    // the blank frame at the front.
    const size_t tagSize = lame_get_lametag_frame(lame, tag, sizeof tag);
    if (tagSize == 0 || tagSize > mp3.size()) throw std::runtime_error("no LAME info frame");
    std::memcpy(mp3.data(), tag, tagSize);
    lame_close(lame);
    return mp3;
}
} // namespace

std::vector<uint8_t> encodeMp3(const std::vector<int16_t>& mono) {
    return encode(mono, nullptr, 128);
}

std::vector<uint8_t> encodeStereoMp3(const std::vector<int16_t>& left, const std::vector<int16_t>& right,
                                     int kbps) {
    return encode(left, &right, kbps);
}

// Asks mpg123 for 16-bit stereo at kTestRate only, with mono copied into both channels. Each
// read's bytes are appended until a result other than OK or a format change arrives, which covers
// both the end and errors.
std::vector<int16_t> decodeWholeMp3(const std::vector<uint8_t>& mp3) {
    // Decoded from a file of its own, the way a player would, independent of the code under test.
    FILE* file = std::tmpfile();
    std::fwrite(mp3.data(), 1, mp3.size(), file);
    std::fflush(file);
    mpg123_init();
    mpg123_handle* decoder = mpg123_new(nullptr, nullptr);
    mpg123_param(decoder, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET | MPG123_FORCE_STEREO, 0.0);
    mpg123_format_none(decoder);
    mpg123_format(decoder, kTestRate, MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open_fd(decoder, fileno(file)) != MPG123_OK) throw std::runtime_error("mpg123_open_fd failed");
    std::vector<int16_t> pcm;
    std::vector<int16_t> chunk(16384);
    for (;;) {
        size_t bytes = 0;
        const int result = mpg123_read(decoder, chunk.data(), chunk.size() * 2, &bytes);
        // Samples are appended before the result is checked, so those delivered with the final
        // read are kept.
        pcm.insert(pcm.end(), chunk.begin(), chunk.begin() + static_cast<long>(bytes / 2));
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT) break;
    }
    mpg123_delete(decoder);
    std::fclose(file);
    return pcm;
}

namespace {
// Returns the shift in [-search, search] with the largest dot product between heard's left channel
// and every stride-th reference sample from start + shift. Frames outside reference add nothing,
// and ties go to the lowest shift. For example, if heard holds reference's frames from start + 3
// onward, the sum peaks at shift 3.
template <typename Sample>
int alignment(const int16_t* heard, int frames, int stride, const Sample& reference, int start, int search) {
    double best = -std::numeric_limits<double>::infinity();
    int bestShift = 0;
    const long size = static_cast<long>(reference.size()) / stride;
    for (int shift = -search; shift <= search; ++shift) {
        double sum = 0.0;
        for (int i = 0; i < frames; ++i) {
            const long at = start + shift + i;
            if (at < 0 || at >= size) continue;
            sum += static_cast<double>(heard[2 * i]) * reference[static_cast<size_t>(at * stride)];
        }
        if (sum > best) {
            best = sum;
            bestShift = shift;
        }
    }
    return bestShift;
}
} // namespace

// Stride 2 compares against the left channel of reference only.
int bestLag(const int16_t* heard, int frames, const std::vector<int16_t>& reference, int start, int search) {
    return alignment(heard, frames, 2, reference, start, search);
}

// Stride 1, because each sample of mono is one frame.
int bestLagMono(const int16_t* heard, int frames, const std::vector<int16_t>& mono, int start, int search) {
    return alignment(heard, frames, 1, mono, start, search);
}
