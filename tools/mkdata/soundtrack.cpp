// The score and the mix. Times are in patterns (16 beats) as the show counts them: intro and
// titles to 3.5, the planet groove to 11, a lift from 11 to the hit at 12, the climax to 14, the
// hollow world's dreamier part to 18, and the finale with its accents, fading out by 27.
#include "soundtrack.h"

#include <algorithm>
#include <cmath>
#include <vector>
#include <xmmintrin.h>

#include "det_math.h"
#include "effects.h"
#include "loudness.h"

namespace mkdata {

namespace {

struct Chord {
    float bass;     // MIDI note of the bass
    float notes[4]; // pad voicing
};

// A minor: Am | F | C | G, one chord a bar.
constexpr Chord kMainProgression[4] = {
    {45, {57, 60, 64, 69}}, {41, {53, 57, 60, 65}}, {48, {55, 60, 64, 67}}, {43, {55, 59, 62, 67}}};
// The hollow world: Fmaj7 | G | Em7 | Am.
constexpr Chord kDreamProgression[4] = {
    {41, {53, 57, 60, 64}}, {43, {55, 59, 62, 67}}, {40, {52, 55, 59, 62}}, {45, {57, 60, 64, 69}}};

struct Note {
    float beat, length, pitch;
};

// Lead melodies over the main progression, one pattern long.
constexpr Note kMelodyA[] = {{0, 1.5f, 76},    {1.5f, 0.5f, 74}, {2, 1, 72},  {3, 1, 76},    {4, 1.5f, 77},
                             {5.5f, 0.5f, 76}, {6, 1, 72},       {7, 1, 69},  {8, 1.5f, 79}, {9.5f, 0.5f, 76},
                             {10, 1, 72},      {11, 1, 76},      {12, 2, 74}, {14, 1, 71},   {15, 1, 74}};
constexpr Note kMelodyB[] = {{0, 0.75f, 81},    {0.75f, 0.75f, 79}, {1.5f, 1, 76},      {2.5f, 0.5f, 79},
                             {3, 1, 81},        {4, 0.75f, 84},     {4.75f, 0.75f, 81}, {5.5f, 1, 77},
                             {6.5f, 0.5f, 79},  {7, 1, 81},         {8, 0.75f, 79},     {8.75f, 0.75f, 76},
                             {9.5f, 1, 72},     {10.5f, 0.5f, 76},  {11, 1, 79},        {12, 1.5f, 83},
                             {13.5f, 0.5f, 81}, {14, 2, 79}};

// Arpeggio steps over the chord's four notes; 4 is the root an octave up.
constexpr int kArpSteps[16] = {0, 2, 1, 3, 2, 4, 3, 1, 0, 2, 1, 3, 4, 3, 2, 1};
// The bells' figure, eighth notes; -1 rests.
constexpr int kBellSteps[8] = {4, 2, 3, -1, 1, 3, 2, 0};

bool within(double p, double from, double to) {
    return p >= from && p < to;
}

const Chord& chordAt(double pattern) {
    int bar = int(std::floor(pattern * 4.0)) & 3;
    return within(pattern, 14.0, 18.0) ? kDreamProgression[bar] : kMainProgression[bar];
}

constexpr float kHatLevel = 1.4f;

// Where the four-on-the-floor kick plays.
bool kickPlays(double p) {
    return within(p, 1.0, 3.25) || within(p, 3.5, 11.0) || within(p, 12.0, 13.75) || within(p, 15.0, 17.75) ||
           within(p, 18.0, 26.5);
}

void scoreDrums(StereoBuffer& out, int64_t frames) {
    const int totalBeats = int(double(frames) / kFramesPerBeat);
    for (int beat = 0; beat < totalBeats; ++beat) {
        double p = beat / 16.0;
        int inBar = beat & 3;
        if (kickPlays(p)) renderKick(out, beatFrame(beat), 1.0f);
        bool groove =
            within(p, 3.5, 11.0) || within(p, 12.0, 13.75) || within(p, 16.5, 17.0) || within(p, 18.0, 26.5);
        bool clap = groove || within(p, 15.5, 16.5);
        if (clap && (inBar == 1 || inBar == 3))
            renderClap(out, beatFrame(beat), 0.8f, 0x1000u + uint32_t(beat));
        // Hats: offbeat eighths wherever the kick plays, sixteenths and open hats when it drives.
        // They carry the top of the mix, so they sit well up against the kick and the bass.
        if (kickPlays(p) || within(p, 14.5, 15.0)) {
            bool open = within(p, 12.0, 13.75) || within(p, 22.0, 26.5);
            renderHat(out, beatFrame(beat + 0.5), (open ? 0.7f : 0.8f) * kHatLevel, open, 0.25f,
                      0x2000u + uint32_t(beat));
            if (groove || within(p, 15.0, 17.75)) {
                renderHat(out, beatFrame(beat + 0.25), 0.35f * kHatLevel, false, -0.3f,
                          0x3000u + uint32_t(beat));
                renderHat(out, beatFrame(beat + 0.75), 0.45f * kHatLevel, false, 0.35f,
                          0x4000u + uint32_t(beat));
            }
        }
    }
    // Builds: snare rolls doubling their rate towards the drop, and noise risers.
    struct Build {
        double from, to;
    };
    const Build builds[] = {{3.0, 3.5}, {11.0, 12.0}, {17.0, 18.0}};
    uint32_t seed = 0x5000u;
    for (const Build& build : builds) {
        double fromBeat = build.from * 16.0, toBeat = build.to * 16.0, span = toBeat - fromBeat;
        for (double beat = fromBeat; beat < toBeat - 1e-9;) {
            double progress = (beat - fromBeat) / span;
            double step = progress < 0.5 ? 0.5 : progress < 0.75 ? 0.25 : 0.125;
            renderClap(out, beatFrame(beat), float(0.25 + 0.6 * progress), seed++);
            beat += step;
        }
        renderRiser(out, beatFrame(fromBeat), beatFrame(toBeat) - beatFrame(fromBeat), 1.0f, seed++);
    }
    // Accents: crash and impact on the drops and where the finale flashes.
    const double booms[] = {3.5, 12.0, 18.0, 20.0};
    for (double p : booms)
        renderBoom(out, beatFrame(p * 16.0), 0.9f);
    const double crashes[] = {1.0, 3.5, 7.0, 12.0, 14.0, 16.5, 18.0, 20.0};
    for (double p : crashes)
        renderCrash(out, beatFrame(p * 16.0), 1.0f, seed++);
    for (double p = 22.0; p < 26.5 - 1e-9; p += 0.5) {
        renderCrash(out, beatFrame(p * 16.0), 0.8f, seed++);
        renderClap(out, beatFrame(p * 16.0), 0.7f, seed++);
    }
}

void scoreBass(StereoBuffer& out, int64_t frames) {
    const int totalBeats = int(double(frames) / kFramesPerBeat);
    for (int beat = 0; beat < totalBeats; ++beat) {
        double p = beat / 16.0;
        if (!kickPlays(p)) continue;
        float note = chordAt(p).bass;
        if (within(p, 18.0, 26.5) || within(p, 12.0, 13.75)) {
            // Rolling sixteenths after each kick.
            for (int s = 1; s < 4; ++s)
                renderBass(out, beatFrame(beat + s * 0.25), int64_t(kFramesPerBeat * 0.2), note,
                           s == 2 ? 1.0f : 0.8f, within(p, 22.0, 26.5) ? 0.75f : 0.6f);
        } else {
            float brightness = within(p, 1.0, 3.5)    ? float(0.15 + 0.15 * (p - 1.0))
                               : within(p, 7.0, 11.0) ? 0.55f
                                                      : 0.4f;
            renderBass(out, beatFrame(beat + 0.5), int64_t(kFramesPerBeat * 0.42), note, 1.0f, brightness);
            if (within(p, 7.0, 11.0) && (beat & 3) == 3)
                renderBass(out, beatFrame(beat + 0.75), int64_t(kFramesPerBeat * 0.2), note + 12.0f, 0.7f,
                           brightness);
        }
    }
}

void scorePads(StereoBuffer& out, int64_t frames) {
    const int totalBars = int(double(frames) / (kFramesPerBeat * 4.0)) + 1;
    for (int bar = 0; bar < totalBars; ++bar) {
        double p = bar / 4.0;
        if (p >= 27.0) break;
        const Chord& chord = chordAt(p);
        float velocity = within(p, 0.0, 3.5) || within(p, 14.0, 18.0) ? 1.0f : 0.8f;
        int64_t start = beatFrame(bar * 4.0), length = beatFrame(bar * 4.0 + 4.0) - start;
        int64_t attack = within(p, 0.0, 1.0) || within(p, 14.0, 15.0) ? int64_t(kFramesPerBeat * 1.5) : 3000;
        renderPadChord(out, start, length, chord.notes, 4, velocity, attack, int64_t(kFramesPerBeat * 0.6));
        // A low octave of the root under the quiet parts, where no bass plays.
        if (!kickPlays(p)) {
            float root = chord.bass;
            renderPadChord(out, start, length, &root, 1, 0.5f, attack, int64_t(kFramesPerBeat * 0.6));
        }
    }
}

void scoreArp(StereoBuffer& out, int64_t frames) {
    const int totalSteps = int(double(frames) / (kFramesPerBeat * 0.25));
    for (int step = 0; step < totalSteps; ++step) {
        double beat = step * 0.25, p = beat / 16.0;
        if (p >= 26.75) break;
        if (within(p, 14.0, 15.0)) continue; // the bells carry the hollow world's opening
        const Chord& chord = chordAt(p);
        int k = kArpSteps[step & 15];
        float note = (k == 4 ? chord.notes[0] + 12.0f : chord.notes[k]) + 12.0f;
        float brightness;
        if (p < 3.5)
            brightness = float(0.1 + 0.25 * p / 3.5);
        else if (within(p, 11.0, 12.0))
            brightness = float(0.3 + 0.6 * (p - 11.0));
        else if (within(p, 15.0, 18.0))
            brightness = 0.3f;
        else
            brightness = within(p, 12.0, 14.0) || p >= 22.0 ? 0.75f : 0.5f;
        float velocity = (step & 3) == 0 ? 0.9f : 0.65f;
        renderPluck(out, beatFrame(beat), note, velocity, brightness, (step & 1) ? 0.35f : -0.35f);
    }
}

void scoreMelody(StereoBuffer& out, const Note* notes, int count, double fromPattern, double toPattern,
                 float transpose, float velocity) {
    for (double p = fromPattern; p < toPattern - 1e-9; p += 1.0) {
        for (int i = 0; i < count; ++i) {
            double beat = p * 16.0 + notes[i].beat;
            if (beat >= toPattern * 16.0) break;
            int64_t start = beatFrame(beat);
            int64_t length = beatFrame(beat + notes[i].length * 0.9) - start;
            renderLead(out, start, length, notes[i].pitch + transpose, velocity);
        }
    }
}

void scoreLead(StereoBuffer& out) {
    const int countA = int(sizeof(kMelodyA) / sizeof(kMelodyA[0]));
    const int countB = int(sizeof(kMelodyB) / sizeof(kMelodyB[0]));
    scoreMelody(out, kMelodyA, countA, 7.0, 11.0, 0.0f, 0.9f);
    scoreMelody(out, kMelodyB, countB, 12.0, 13.75, 0.0f, 1.0f);
    scoreMelody(out, kMelodyA, countA, 18.0, 22.0, 0.0f, 0.9f);
    scoreMelody(out, kMelodyB, countB, 22.0, 26.5, 0.0f, 1.0f);
    // A softer octave below doubles the last lines.
    scoreMelody(out, kMelodyB, countB, 24.0, 26.5, -12.0f, 0.5f);
}

void scoreBells(StereoBuffer& out) {
    auto figure = [&](double from, double to, float velocity) {
        for (double beat = from * 16.0; beat < to * 16.0 - 1e-9; beat += 0.5) {
            int k = kBellSteps[int(beat * 2.0) & 7];
            if (k < 0) continue;
            const Chord& chord = chordAt(beat / 16.0);
            float note = (k == 4 ? chord.notes[0] + 12.0f : chord.notes[k]) + 24.0f;
            renderBell(out, beatFrame(beat), note, velocity, (int(beat * 2.0) & 1) ? 0.5f : -0.5f);
        }
    };
    figure(0.0, 1.0, 0.6f);
    figure(14.0, 18.0, 1.0f);
    figure(26.5, 27.0, 0.7f);
}

// Gain that dips after every kick, so the bass and pads breathe with it.
std::vector<float> sidechainCurve(int64_t frames, float depth) {
    std::vector<float> gain(size_t(frames), 1.0f);
    const int totalBeats = int(double(frames) / kFramesPerBeat);
    const int64_t recover = int64_t(kFramesPerBeat * 0.45);
    for (int beat = 0; beat < totalBeats; ++beat) {
        if (!kickPlays(beat / 16.0)) continue;
        int64_t start = beatFrame(beat);
        for (int64_t i = 0; i < recover && start + i < frames; ++i) {
            float x = float(i) / float(recover);
            float shape = x * x * (3.0f - 2.0f * x);
            gain[size_t(start + i)] = std::min(gain[size_t(start + i)], 1.0f - depth * (1.0f - shape));
        }
    }
    return gain;
}

// The pads' filter opens through the intro, sweeps up in the lift and settles per section.
std::vector<float> padCutoffCurve(int64_t frames) {
    std::vector<float> cutoff(static_cast<size_t>(frames));
    for (int64_t i = 0; i < frames; ++i) {
        double p = double(i) / kFramesPerPattern;
        double hz;
        if (p < 1.0)
            hz = 350.0 + 1100.0 * p * p;
        else if (p < 3.5)
            hz = 1450.0 + 700.0 * (p - 1.0);
        else if (p < 11.0)
            hz = 3200.0;
        else if (p < 12.0)
            hz = 1200.0 + 7000.0 * (p - 11.0) * (p - 11.0);
        else if (p < 14.0)
            hz = 5200.0;
        else if (p < 18.0)
            hz = 2400.0 + 600.0 * (p - 14.0);
        else
            hz = 4600.0;
        cutoff[size_t(i)] = float(hz);
    }
    return cutoff;
}

// Master fade: the music is gone when the picture is black at 27.
std::vector<float> fadeOutCurve(int64_t frames) {
    std::vector<float> gain(size_t(frames), 1.0f);
    for (int64_t i = 0; i < frames; ++i) {
        double p = double(i) / kFramesPerPattern;
        if (p >= 27.0)
            gain[size_t(i)] = 0.0f;
        else if (p > 26.5) {
            float x = float((27.0 - p) / 0.5);
            gain[size_t(i)] = x * x;
        }
    }
    return gain;
}

float dbToGain(double db) {
    return float(detExp(db * (0.69314718055994530942 * 3.3219280948873623 / 20.0)));
}

} // namespace

int64_t beatFrame(double beat) {
    return int64_t(std::llround(beat * kFramesPerBeat));
}

StereoBuffer renderSoundtrack() {
    // Decaying envelopes and filter states sink into denormal numbers, which the processor
    // handles a hundred times slower; flushing them to zero changes nothing audible and is the
    // same on every x86-64 machine.
    const unsigned int savedCsr = _mm_getcsr();
    _mm_setcsr(savedCsr | 0x8040u); // flush-to-zero and denormals-are-zero
    const int64_t frames = kSoundtrackFrames;
    const size_t n = size_t(frames);
    // Each part is rendered, processed and sent to the mix and the effect sends, then dropped,
    // so that only a few full-length buffers exist at a time.
    StereoBuffer mix = makeStereoBuffer(n), echoIn = makeStereoBuffer(n), hallIn = makeStereoBuffer(n);
    // Levels and sends per part; the sends are fractions of the part at its mix level.
    auto sendOut = [&](const StereoBuffer& part, float level, float echo, float hall) {
        mixInto(mix, part, level);
        if (echo > 0.0f) mixInto(echoIn, part, level * echo);
        if (hall > 0.0f) mixInto(hallIn, part, level * hall);
    };
    {
        StereoBuffer drums = makeStereoBuffer(n);
        scoreDrums(drums, frames);
        sendOut(drums, 1.0f, 0.0f, 0.2f);
    }
    {
        StereoBuffer bass = makeStereoBuffer(n);
        scoreBass(bass, frames);
        applyGainCurve(bass, sidechainCurve(frames, 0.85f));
        sendOut(bass, 1.7f, 0.0f, 0.0f);
    }
    {
        StereoBuffer pads = makeStereoBuffer(n);
        scorePads(pads, frames);
        filterLowPass(pads, padCutoffCurve(frames), 0.25f);
        filterHighPass(pads, 180.0f);
        applyGainCurve(pads, sidechainCurve(frames, 0.55f));
        sendOut(pads, 2.4f, 0.0f, 0.5f);
    }
    {
        StereoBuffer arp = makeStereoBuffer(n);
        scoreArp(arp, frames);
        applyGainCurve(arp, sidechainCurve(frames, 0.3f));
        sendOut(arp, 2.0f, 0.8f, 0.4f);
    }
    {
        StereoBuffer lead = makeStereoBuffer(n);
        scoreLead(lead);
        sendOut(lead, 2.3f, 0.5f, 0.6f);
    }
    {
        StereoBuffer bells = makeStereoBuffer(n);
        scoreBells(bells);
        sendOut(bells, 1.1f, 0.6f, 1.0f);
    }
    mixInto(mix, pingPongDelay(echoIn, beatFrame(0.75), 0.42f, 3500.0f), 0.55f);
    echoIn = StereoBuffer{};
    mixInto(mix, reverb(hallIn, 0.82f, 0.35f), 1.0f);
    hallIn = StereoBuffer{};

    filterHighPass(mix, 25.0f);
    // A gentle shelf above 2 kHz gives the whole top, hats, claps, crashes and the lead's
    // harmonics, more air against the bass.
    {
        StereoBuffer air = mix;
        filterHighPass(air, 2200.0f);
        mixInto(mix, air, 0.45f);
    }
    applyGainCurve(mix, fadeOutCurve(frames));

    // Level: reach the loudness target through the limiter, correcting once for what it takes off.
    double measured = integratedLoudness(mix.left.data(), mix.right.data(), n, kSampleRate);
    double gainDb = kLoudnessTarget - measured;
    StereoBuffer out;
    for (int pass = 0; pass < 2; ++pass) {
        out = mix;
        float g = dbToGain(gainDb);
        for (size_t i = 0; i < n; ++i) {
            out.left[i] *= g;
            out.right[i] *= g;
        }
        limitPeaks(out, kPeakCeiling, 0.003, 0.12);
        if (pass == 0)
            gainDb += kLoudnessTarget - integratedLoudness(out.left.data(), out.right.data(), n, kSampleRate);
    }
    _mm_setcsr(savedCsr);
    return out;
}

} // namespace mkdata
