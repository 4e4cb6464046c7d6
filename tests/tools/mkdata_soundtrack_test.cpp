// The soundtrack in the pack the build made: its MP3 framing, what a decoder gets out of it,
// its level, and a kick that keeps to the 142 BPM grid through the show's sections.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "assets/pack_directory.h"
#include "loudness.h"
#include "sound_figures.h"
#include "soundtrack.h"

namespace {

constexpr double kPatternSeconds = 16.0 * 60.0 / 142.0;

std::vector<uint8_t> readMp3Entry() {
    std::ifstream file("datafile.dat", std::ios::binary);
    std::vector<uint8_t> pack((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const PackEntry& entry = packDirectory[kPackEntryCount - 1];
    EXPECT_STREQ(entry.name, "data/morlanthe.mp3");
    if (pack.size() < size_t(entry.offset) + size_t(entry.size)) return {};
    return std::vector<uint8_t>(pack.begin() + entry.offset, pack.begin() + entry.offset + entry.size);
}

class SoundtrackTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        mp3 = new std::vector<uint8_t>(readMp3Entry());
        // Gapless, as the show plays it: sample 0 is the first sample the generator rendered.
        audio = new std::vector<int16_t>(mkdata::decodeMp3(*mp3));
    }
    static void TearDownTestSuite() {
        delete mp3;
        delete audio;
    }
    static size_t frames() { return audio->size() / 2; }
    static std::vector<uint8_t>* mp3;
    static std::vector<int16_t>* audio; // interleaved stereo at 44.1 kHz
};
std::vector<uint8_t>* SoundtrackTest::mp3 = nullptr;
std::vector<int16_t>* SoundtrackTest::audio = nullptr;

// The entry is a tag, then whole MPEG frames of 192 kbps at 44.1 kHz up to its last byte.
TEST_F(SoundtrackTest, EntryIsAnId3TagThenWholeFramesToTheLastByte) {
    ASSERT_GT(mp3->size(), 10u);
    const uint8_t* b = mp3->data();
    ASSERT_EQ(std::memcmp(b, "ID3", 3), 0);
    size_t tagSize = 10 + ((size_t(b[6]) << 21) | (size_t(b[7]) << 14) | (size_t(b[8]) << 7) | b[9]);
    size_t position = tagSize, frameCount = 0;
    bool infoFrame = false;
    while (position + 4 <= mp3->size()) {
        const uint8_t* h = b + position;
        ASSERT_EQ(h[0], 0xFF) << "no frame sync at " << position;
        ASSERT_EQ(h[1] & 0xFE, 0xFA);           // MPEG-1 layer III
        ASSERT_EQ(h[2] >> 4, 11) << "bit rate"; // 192 kbps
        ASSERT_EQ((h[2] >> 2) & 3, 0);          // 44.1 kHz
        size_t length = 144 * 192000 / 44100 + ((h[2] >> 1) & 1);
        if (frameCount == 0) {
            std::string head(reinterpret_cast<const char*>(h), std::min(length, mp3->size() - position));
            infoFrame = head.find("Info") != std::string::npos && head.find("LAME") != std::string::npos;
        }
        position += length;
        ++frameCount;
    }
    EXPECT_EQ(position, mp3->size());
    EXPECT_TRUE(infoFrame) << "the first frame should carry LAME's gapless header";
    EXPECT_GT(frameCount, 7000u);
}

TEST_F(SoundtrackTest, DecodesToStereoAt44100LastingAboutTwentySevenPatterns) {
    double patterns = double(frames()) / 44100.0 / kPatternSeconds;
    EXPECT_GE(patterns, 27.0);
    EXPECT_LE(patterns, 27.2);
    // Gapless decoding gives back exactly what was rendered.
    EXPECT_EQ(int64_t(frames()), mkdata::kSoundtrackFrames);
}

TEST_F(SoundtrackTest, NeverClipsAndIsNearMinusFourteenLufs) {
    ASSERT_GT(frames(), 0u);
    int peak = 0;
    std::vector<float> left(frames()), right(frames());
    for (size_t i = 0; i < frames(); ++i) {
        peak = std::max({peak, std::abs(int((*audio)[2 * i])), std::abs(int((*audio)[2 * i + 1]))});
        left[i] = (*audio)[2 * i] / 32768.0f;
        right[i] = (*audio)[2 * i + 1] / 32768.0f;
    }
    EXPECT_LT(peak, 32767);
    EXPECT_GT(peak, 16384); // and is not timid either
    double lufs = mkdata::integratedLoudness(left.data(), right.data(), frames(), 44100);
    EXPECT_NEAR(lufs, -14.0, 1.0);
}

// The figures on signals whose answers are known: a sine at a quarter of the rate sampled 45
// degrees off its crests peaks between the samples; a tone's energy lands in its own band.
TEST(SoundFigures, TruePeakFindsTheCrestBetweenTheSamples) {
    std::vector<float> sine(4000);
    for (size_t i = 0; i < sine.size(); ++i)
        sine[i] = 0.5f * float(std::sin(M_PI / 2.0 * double(i) + M_PI / 4.0));
    EXPECT_NEAR(mkdata::truePeak(sine.data(), sine.size()), 0.5, 0.01);
    float samplePeak = 0.0f;
    for (float v : sine)
        samplePeak = std::max(samplePeak, std::fabs(v));
    EXPECT_LT(samplePeak, 0.36f);
}

TEST(SoundFigures, EachToneLandsInItsBand) {
    const double tones[] = {100.0, 1000.0, 5000.0, 12000.0};
    for (int band = 0; band < 4; ++band) {
        std::vector<int16_t> samples(2 * 44100);
        for (size_t i = 0; i < samples.size() / 2; ++i)
            samples[2 * i] = samples[2 * i + 1] =
                int16_t(8000.0 * std::sin(2.0 * M_PI * tones[band] * double(i) / 44100.0));
        const mkdata::SoundFigures f = mkdata::measureSound(samples.data(), samples.size() / 2, 44100);
        const double shares[4] = {f.shareBelow200, f.share200To2k, f.share2kTo8k, f.shareAbove8k};
        EXPECT_GT(shares[band], 0.99) << tones[band] << " Hz";
        EXPECT_EQ(f.clippedSamples, 0);
    }
}

// The top of the mix, hats and the lead's upper harmonics, is heard against the bass and pads;
// the encoded stream keeps its peaks, between the samples too, below -1 dBTP.
TEST_F(SoundtrackTest, HatsAndMelodyCarryTheTopAndPeaksStayBelowMinusOneDbtp) {
    ASSERT_GT(frames(), 0u);
    const mkdata::SoundFigures f = mkdata::measureSound((*audio).data(), frames(), 44100);
    std::printf("2-8 kHz %.1f %%, above 8 kHz %.1f %%, true peak %.2f dBTP, %.2f LUFS\n",
                f.share2kTo8k * 100.0, f.shareAbove8k * 100.0, f.truePeakDb, f.loudness);
    EXPECT_GE(f.share2kTo8k, 0.05);
    EXPECT_GE(f.shareAbove8k, 0.05);
    EXPECT_LE(f.truePeakDb, -1.0);
    EXPECT_EQ(f.clippedSamples, 0);
}

// Level of a stretch in dB of RMS, for the section plan.
double levelDb(const std::vector<int16_t>& s, double fromPattern, double toPattern) {
    size_t a = size_t(fromPattern * kPatternSeconds * 44100.0) * 2,
           b = size_t(toPattern * kPatternSeconds * 44100.0) * 2;
    b = std::min(b, s.size());
    double sum = 0.0;
    for (size_t i = a; i < b; ++i)
        sum += double(s[i]) * s[i];
    return 10.0 * std::log10(sum / double(b - a) / (32768.0 * 32768.0) + 1e-12);
}

TEST_F(SoundtrackTest, FadesOutByPatternTwentySevenAfterAFullFinale) {
    ASSERT_GT(frames(), 0u);
    EXPECT_LT(levelDb((*audio), 27.0, 27.07), -60.0);
    EXPECT_GT(levelDb((*audio), 22.0, 26.0), -16.0);
    EXPECT_LT(levelDb((*audio), 26.8, 27.0), levelDb((*audio), 26.0, 26.5) - 12.0);
}

// Two one-pole low passes at 400 Hz, run forwards and then backwards: zero phase, so nothing
// is delayed. Keeps the kick's body and little of the hats, claps and pads.
std::vector<double> kickBand(std::vector<double> x) {
    const double k = 1.0 - std::exp(-2.0 * M_PI * 400.0 / 44100.0);
    double a = 0.0, b = 0.0;
    for (double& v : x) {
        a += k * (v - a);
        b += k * (a - b);
        v = b;
    }
    a = b = 0.0;
    for (size_t i = x.size(); i-- > 0;) {
        a += k * (x[i] - a);
        b += k * (a - b);
        x[i] = b;
    }
    return x;
}

// Kick onsets in seconds. Candidates are sharp rises of the kick's band out of the lull that the
// ducked bass leaves before each beat; each is then placed to the sample by matching the kick's
// own waveform (a matched filter), and kept only if it really looks like the kick.
std::vector<double> kickOnsets(const std::vector<int16_t>& s) {
    const size_t n = s.size() / 2;
    std::vector<double> mono(n);
    for (size_t i = 0; i < n; ++i)
        mono[i] = (s[2 * i] + s[2 * i + 1]) / 65536.0;
    const std::vector<double> low = kickBand(mono);

    // The first 25 ms of the kick, through the same filter.
    const size_t templateLength = 1100;
    mkdata::StereoBuffer kick = mkdata::makeStereoBuffer(4 * templateLength);
    mkdata::renderKick(kick, int64_t(templateLength), 1.0f);
    std::vector<double> shape(kick.left.begin(), kick.left.end());
    shape = kickBand(shape);
    shape = std::vector<double>(shape.begin() + templateLength, shape.begin() + 2 * templateLength);
    double shapeNorm = 0.0;
    for (double v : shape)
        shapeNorm += v * v;
    shapeNorm = std::sqrt(shapeNorm);

    const size_t step = 44; // 1 ms envelope steps
    std::vector<double> env(n / step);
    for (size_t j = 0; j < env.size(); ++j) {
        double m = 0.0;
        for (size_t i = j * step; i < (j + 1) * step; ++i)
            m = std::max(m, std::fabs(low[i]));
        env[j] = m;
    }
    std::vector<double> onsets;
    for (size_t j = 30; j + 60 < env.size(); ++j) {
        double before = 0.0, after = 0.0;
        for (size_t q = j - 12; q < j - 3; ++q)
            before = std::max(before, env[q]);
        for (size_t q = j; q < j + 15; ++q)
            after = std::max(after, env[q]);
        if (!(after > 0.1 && after > 2.5 * before && env[j] > 0.25 * after && env[j - 1] <= 0.25 * after))
            continue;
        // Best match of the kick's shape from 25 ms before to 30 ms after the rise.
        double best = -1.0;
        size_t bestAt = 0;
        for (size_t at = j * step - 1100; at < j * step + 1320; ++at) {
            double dot = 0.0, energy = 0.0;
            for (size_t t = 0; t < templateLength; ++t) {
                dot += low[at + t] * shape[t];
                energy += low[at + t] * low[at + t];
            }
            double score = dot / (shapeNorm * std::sqrt(energy) + 1e-12);
            if (score > best) {
                best = score;
                bestAt = at;
            }
        }
        if (best < 0.8) continue; // a rise, but not the kick's: look on
        onsets.push_back(double(bestAt) / 44100.0);
        j = bestAt / step + 150; // one onset per hit
    }
    return onsets;
}

TEST_F(SoundtrackTest, KickOnsetsLieOnThe142BpmGridWithinFiveMilliseconds) {
    ASSERT_GT(frames(), 0u);
    std::vector<double> onsets = kickOnsets((*audio));
    const double beat = 60.0 / 142.0;
    int inPlanetGroove = 0, inFinale = 0;
    std::vector<bool> found(27 * 16, false);
    for (double t : onsets) {
        double nearest = std::round(t / beat) * beat;
        if (size_t(std::lround(t / beat)) < found.size()) found[size_t(std::lround(t / beat))] = true;
        EXPECT_NEAR(t, nearest, 0.005) << "onset at " << t << " s";
        double pattern = t / kPatternSeconds;
        if (pattern >= 4.0 && pattern < 10.0) ++inPlanetGroove;
        if (pattern >= 18.0 && pattern < 26.0) ++inFinale;
    }
    // Four to the floor: nearly every beat of those sections has its kick found (a few hide
    // under the finale's impacts and crash accents).
    EXPECT_GE(inPlanetGroove, 6 * 16 - 6);
    std::string missing;
    for (int b = 18 * 16; b < 26 * 16; ++b)
        if (!found[size_t(b)]) {
            missing += ' ';
            missing += std::to_string(b);
        }
    EXPECT_GE(inFinale, 8 * 16 - 16) << "finale beats without a kick found:" << missing;
}

TEST_F(SoundtrackTest, KickRestsInTheIntroTheLiftAndTheHollowWorldsOpening) {
    ASSERT_GT(frames(), 0u);
    std::vector<double> onsets = kickOnsets((*audio));
    for (double t : onsets) {
        double pattern = t / kPatternSeconds;
        EXPECT_FALSE(pattern < 0.95) << "kick in the intro at " << t;
        EXPECT_FALSE(pattern > 11.05 && pattern < 11.95) << "kick in the lift at " << t;
        EXPECT_FALSE(pattern > 14.05 && pattern < 14.95) << "kick in the hollow world's opening at " << t;
    }
}

} // namespace
