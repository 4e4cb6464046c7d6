// Captures to video files end to end: the real renderer writes them, libavformat reads them back.
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/music_stream.h"
#include "png_file.h"
#include "renderer_run.h"
#include "sound/music.h"

// Supplies the test's own environment to posix_spawn below, so the renderer sees the same DISPLAY
// and other variables.
extern char** environ;

const char* const kRendererTestPrefix = "render_video_test_";

namespace {
// Seconds in one pattern, about 6.7606. Demo times are counted in patterns, so a demo time times
// this value gives seconds of music.
constexpr double kSecondsPerPattern = 960.0 / 142.0;

// True for any existing path, whatever its kind, and false when stat fails.
bool exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// Returns 0 for empty or mismatched buffers, which fails any "above 30 dB" check. Identical
// buffers would give an infinite value, so they are capped at 99. For example, a mean squared
// error of 65.025 gives 10 * log10(65025 / 65.025) = 30 dB exactly.
double psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size() || a.empty()) return 0.0;
    double sum = 0.0;
    for (size_t i = 0; i < a.size(); i++) {
        const double d = static_cast<double>(a[i]) - b[i];
        sum += d * d;
    }
    const double mse = sum / static_cast<double>(a.size());
    return mse == 0.0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

// What a player gets from a file: the streams' kinds and sizes, every decoded picture counted
// (two kept as RGB, converted as the stream's colour tags say) and the decoded sound, mixed to mono.
struct DecodedVideo {
    // When a file has several streams of one kind, the counts grow but the codec, size and rate
    // fields keep the last stream's values.
    int videoStreams = 0, audioStreams = 0;
    AVCodecID videoCodec = AV_CODEC_ID_NONE, audioCodec = AV_CODEC_ID_NONE;
    int width = 0, height = 0;
    // Counts decoded pictures from every video stream, in decode output order.
    int64_t pictures = 0;
    std::vector<uint8_t> firstPicture, keptPicture;
    int audioRate = 0, audioFrameSize = 0;
    std::vector<float> sound;
};

std::vector<uint8_t> toRgb(const AVFrame* frame) {
    SwsContext* scaler = sws_getContext(
        frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), frame->width, frame->height,
        AV_PIX_FMT_RGB24, SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr);
    // A BT.709 tag selects the 709 coefficients. Every other tag falls back to swscale's default
    // matrix.
    const int space = frame->colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_DEFAULT;
    const int* coefficients = sws_getCoefficients(space);
    // The source range is full only when tagged JPEG range, and the output is always full range.
    // The last three arguments are 0 brightness and contrast and saturation of 1 << 16, which is
    // 1.0 in swscale's 16.16 fixed point, so colours are not adjusted.
    sws_setColorspaceDetails(scaler, coefficients, frame->color_range == AVCOL_RANGE_JPEG, coefficients, 1, 0,
                             1 << 16, 1 << 16);
    std::vector<uint8_t> rgb(static_cast<size_t>(frame->width) * frame->height * 3);
    uint8_t* rows[1] = {rgb.data()};
    // One packed plane with a stride of exactly width * 3, matching readPngRgb's layout so the two
    // compare byte for byte in psnr.
    const int strides[1] = {frame->width * 3};
    sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, rows, strides);
    sws_freeContext(scaler);
    return rgb;
}

// For video, it keeps picture 0 and picture keep, which are the same picture when keep is 0, and
// then counts the picture. For audio, it averages the channels of each sample into one mono value.
void takeFrame(DecodedVideo* video, AVCodecContext* decoder, const AVFrame* frame, int64_t keep) {
    if (decoder->codec_type == AVMEDIA_TYPE_VIDEO) {
        if (video->pictures == 0) video->firstPicture = toRgb(frame);
        if (video->pictures == keep) video->keptPicture = toRgb(frame);
        video->pictures++;
        return;
    }
    const int channels = frame->ch_layout.nb_channels;
    for (int i = 0; i < frame->nb_samples; i++) {
        float sum = 0.0f;
        for (int c = 0; c < channels; c++) {
            // Handles planar float, packed float and packed 16-bit layouts. Any other format adds
            // nothing, so its samples are pushed as silence.
            if (frame->format == AV_SAMPLE_FMT_FLTP)
                sum += reinterpret_cast<const float*>(frame->data[c])[i];
            else if (frame->format == AV_SAMPLE_FMT_FLT)
                sum += reinterpret_cast<const float*>(frame->data[0])[i * channels + c];
            else if (frame->format == AV_SAMPLE_FMT_S16)
                sum += reinterpret_cast<const int16_t*>(frame->data[0])[i * channels + c] / 32768.0f;
        }
        video->sound.push_back(sum / static_cast<float>(channels));
    }
}

// Takes every frame the decoder has ready. It stops at the first nonzero return, which is either
// "needs more input" or "end of stream".
void drain(DecodedVideo* video, AVCodecContext* decoder, AVFrame* frame, int64_t keep) {
    while (avcodec_receive_frame(decoder, frame) == 0)
        takeFrame(video, decoder, frame, keep);
}

// Decodes the whole file; keep is the index of the picture kept besides the first.
DecodedVideo decodeVideo(const std::string& path, int64_t keep) {
    DecodedVideo video;
    AVFormatContext* container = nullptr;
    // An unopenable file yields zero streams and zero pictures, so the callers' assertions report
    // the failure.
    if (avformat_open_input(&container, path.c_str(), nullptr, nullptr) < 0) return video;
    avformat_find_stream_info(container, nullptr);
    // Indexed by stream index so that each packet finds its decoder directly. A stream with no
    // decoder keeps a null and its packets are skipped.
    std::vector<AVCodecContext*> decoders(container->nb_streams, nullptr);
    for (unsigned i = 0; i < container->nb_streams; i++) {
        const AVCodecParameters* parameters = container->streams[i]->codecpar;
        if (parameters->codec_type == AVMEDIA_TYPE_VIDEO) {
            video.videoStreams++;
            video.videoCodec = parameters->codec_id;
            video.width = parameters->width;
            video.height = parameters->height;
        } else if (parameters->codec_type == AVMEDIA_TYPE_AUDIO) {
            video.audioStreams++;
            video.audioCodec = parameters->codec_id;
            video.audioRate = parameters->sample_rate;
            video.audioFrameSize = parameters->frame_size;
        }
        const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
        if (!codec) continue;
        decoders[i] = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(decoders[i], parameters);
        decoders[i]->pkt_timebase = container->streams[i]->time_base;
        avcodec_open2(decoders[i], codec, nullptr);
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    while (av_read_frame(container, packet) >= 0) {
        AVCodecContext* decoder = decoders[packet->stream_index];
        // A packet the decoder refuses is dropped without counting any frames.
        if (decoder && avcodec_send_packet(decoder, packet) >= 0) drain(&video, decoder, frame, keep);
        av_packet_unref(packet);
    }
    for (AVCodecContext* decoder : decoders) {
        if (!decoder) continue;
        // A null packet puts the decoder into draining mode. Pictures or samples it still holds
        // back are only released by this, and without it the final pictures would go uncounted.
        avcodec_send_packet(decoder, nullptr);
        drain(&video, decoder, frame, keep);
        avcodec_free_context(&decoder);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avformat_close_input(&container);
    return video;
}

// The soundtrack as the show plays it from demo time `from` (the clock's truncated millisecond),
// read straight from the stream, mixed to mono.
std::vector<float> soundtrackFrom(double from, int32_t frames) {
    // Opens the music without sound output, only once per test process.
    if (!musicStream) openMusicWithoutOutput("data/morlanthe.mp3", 142.0f);
    // Converts demo time to milliseconds and truncates. For from = 15 this is 15 * 6.76056 s =
    // 101.408451 s, so the stream starts at 101408 ms.
    streamSetTime(musicStream, static_cast<int32_t>(std::trunc(from * kSecondsPerPattern * 1000.0)));
    std::vector<int16_t> stereo(static_cast<size_t>(frames) * 2);
    int32_t got = 0;
    // streamRead may return fewer frames than asked for, so the loop keeps reading until the count
    // is reached or a read gives nothing. A short stream yields a shorter result.
    while (got < frames) {
        const int32_t read =
            streamRead(musicStream, stereo.data() + 2 * static_cast<size_t>(got), frames - got);
        if (read <= 0) break;
        got += read;
    }
    std::vector<float> mono(static_cast<size_t>(got));
    for (int32_t i = 0; i < got; i++)
        mono[i] = (stereo[2 * i] + stereo[2 * i + 1]) / 65536.0f;
    return mono;
}

// The shift (in seconds, positive when the file's sound comes late) that best lines the decoded
// sound up with the soundtrack, searched within +-limit seconds: a normalised cross-correlation
// over a stretch from 0.5 s to 2.5 s, the soundtrack interpolated to the file's rate.
double soundShift(const std::vector<float>& decoded, int rate, const std::vector<float>& reference,
                  double limit, double* bestCorrelation) {
    // Compares decoded samples from 0.5 s to 2.5 s. The lag range is limit seconds in file
    // samples, so at a 48000 Hz file rate with limit 0.01 this is 24000 to 119999, searched over
    // lags -480 to 480.
    const int start = rate / 2, length = rate * 2;
    const int range = static_cast<int>(limit * rate);
    double bestShift = 0.0;
    *bestCorrelation = -1.0;
    for (int lag = -range; lag <= range; lag++) {
        double product = 0.0, energyA = 0.0, energyB = 0.0;
        for (int i = start; i < start + length; i++) {
            // The decoded sample i is paired with the reference at i - lag, converted to the
            // reference's kSoundMixRate. When the two rates match this is simply j = i - lag, so a
            // positive best lag means the file's sound runs late.
            const double position = static_cast<double>(i - lag) * kSoundMixRate / rate;
            const size_t j = static_cast<size_t>(position);
            // Pairs that fall outside either buffer are left out instead of being padded.
            if (j + 1 >= reference.size() || static_cast<size_t>(i) >= decoded.size()) continue;
            const double f = position - static_cast<double>(j);
            // Linear interpolation between the two neighbouring reference samples, which allows
            // file rates that differ from the mix rate.
            const double b = reference[j] * (1.0 - f) + reference[j + 1] * f;
            product += decoded[i] * b;
            energyA += decoded[i] * decoded[i];
            energyB += b * b;
        }
        // The result lies between -1 and 1. The 1e-12 keeps a silent stretch from dividing by
        // zero.
        const double correlation = product / std::sqrt(energyA * energyB + 1e-12);
        // The strict comparison keeps the earliest, most negative, lag when two lags tie.
        if (correlation > *bestCorrelation) {
            *bestCorrelation = correlation;
            bestShift = static_cast<double>(lag) / rate;
        }
    }
    return bestShift;
}

struct CaptureCase {
    const char* extension;
    AVCodecID videoCodec;
    AVCodecID audioCodec;
};

// Lets googletest print a parameter as its extension.
void PrintTo(const CaptureCase& format, std::ostream* out) {
    *out << format.extension;
}
} // namespace

class VideoCapture : public testing::TestWithParam<CaptureCase> {};

// One pattern of the hollow world at 5 frames a second: 960/142 s, so frames 0 to 33. The size
// leaves the 4:2:0 colour planes enough samples for the sparks' fine colour detail.
TEST_P(VideoCapture, OnePatternHoldsEveryFrameAndTheSoundtrackInSync) {
    const CaptureCase& format = GetParam();
    const std::string out = ownName(std::string("capture.") + format.extension);
    // Removes any earlier capture so the decode cannot read a stale file if the renderer writes
    // nothing.
    std::remove(out.c_str());
    ASSERT_EQ(runRenderer("--from 15 --to 16 --fps 5 --size 320x180 --quiet --out " + out), 0)
        << readFile(ownName("stderr.txt"));
    // With --quiet, a successful capture must leave standard error completely empty.
    EXPECT_EQ(readFile(ownName("stderr.txt")), "") << "--quiet";

    // floor(6.7606 * 5) = floor(33.80) = 33, plus frame 0, gives 34 pictures.
    const int64_t expectedFrames = static_cast<int64_t>(std::floor(kSecondsPerPattern * 5.0)) + 1;
    // Picture 20 is kept, which shows the frame at 20 / 5 = 4 s into the capture.
    const int64_t kept = 20;
    const DecodedVideo video = decodeVideo(out, kept);
    ASSERT_EQ(video.videoStreams, 1);
    ASSERT_EQ(video.audioStreams, 1);
    EXPECT_EQ(video.videoCodec, format.videoCodec);
    EXPECT_EQ(video.audioCodec, format.audioCodec);
    EXPECT_EQ(video.width, 320);
    EXPECT_EQ(video.height, 180);
    EXPECT_EQ(video.pictures, expectedFrames);

    // The sound lasts as long as the pictures, to within one audio frame.
    ASSERT_GT(video.audioRate, 0);
    // One encoder frame of sound. 1024 samples is used when the container reports no frame size.
    const double frameSeconds =
        (video.audioFrameSize > 0 ? video.audioFrameSize : 1024) / double(video.audioRate);
    const double soundSeconds = static_cast<double>(video.sound.size()) / video.audioRate;
    // 34 pictures at 5 a second is 6.8 s, and the sound must match that to within one audio frame.
    EXPECT_NEAR(soundSeconds, static_cast<double>(expectedFrames) / 5.0, frameSeconds);

    // Its first sample is the soundtrack's at demo time 15: lined up to within half a millisecond.
    const std::vector<float> reference = soundtrackFrom(15.0, kSoundMixRate * 4);
    double correlation = 0.0;
    // Searches 10 ms either way. The 0.0005 s tolerance below allows a few samples of
    // misalignment.
    const double shift = soundShift(video.sound, video.audioRate, reference, 0.01, &correlation);
    EXPECT_GT(correlation, 0.9);
    EXPECT_NEAR(shift, 0.0, 0.0005);

    // Pictures are the frames the show displays at their times, within the codec's loss.
    const double patternsPerSecond = 142.0 / 60.0 / 16.0;
    const float times[2] = {15.0f, static_cast<float>(15.0 + kept / 5.0 * patternsPerSecond)};
    const std::vector<uint8_t>* pictures[2] = {&video.firstPicture, &video.keptPicture};
    for (int i = 0; i < 2; i++) {
        char arguments[160];
        const std::string png = ownName("frame.png");
        // %.9g prints a float with enough digits to read back the same value, so the single render
        // draws the same moment as the captured picture.
        std::snprintf(arguments, sizeof arguments, "--time %.9g --size 320x180 --out %s", times[i],
                      png.c_str());
        ASSERT_EQ(runRenderer(arguments), 0) << readFile(ownName("stderr.txt"));
        EXPECT_GT(psnr(*pictures[i], readPngRgb(png).rgb), 30.0) << "at demo time " << times[i];
    }
}

// Each case pairs an extension with the codecs its container must hold. The name generator appends
// the extension to each test name, for example mp4 or webm.
INSTANTIATE_TEST_SUITE_P(Formats, VideoCapture,
                         testing::Values(CaptureCase{"mp4", AV_CODEC_ID_H264, AV_CODEC_ID_AAC},
                                         CaptureCase{"webm", AV_CODEC_ID_VP9, AV_CODEC_ID_OPUS}),
                         [](const testing::TestParamInfo<CaptureCase>& info) {
                             return std::string(info.param.extension);
                         });

TEST(Capture, WholeStandsForTheRangeFromZeroToTheEndOfTheMusic) {
    // A frame every four seconds keeps this short: the count says where the range ended.
    const std::string out = ownName("whole.mkv");
    ASSERT_EQ(runRenderer("--whole --fps 0.25 --size 64x36 --out " + out), 0)
        << readFile(ownName("stderr.txt"));
    // Opened separately from the renderer only to read the music's length.
    if (!musicStream) openMusicWithoutOutput("data/morlanthe.mp3", 142.0f);
    const double seconds = static_cast<double>(streamGetLengthFrames(musicStream)) / kSoundMixRate;
    const DecodedVideo video = decodeVideo(out, 0);
    EXPECT_EQ(video.videoCodec, AV_CODEC_ID_H264);
    EXPECT_EQ(video.audioCodec, AV_CODEC_ID_AAC);
    // Frames fall at 0, 4, 8 s and so on. The 1e-6 keeps a length that is an exact multiple of 4 s
    // from rounding below it, so a 200 s track gives 50 + 1 = 51.
    const int64_t frames = static_cast<int64_t>(std::floor(seconds * 0.25 + 1e-6)) + 1;
    EXPECT_EQ(video.pictures, frames);
    // Standard error is a file here: plain progress lines, the last one with the whole count.
    const std::string count = std::to_string(frames);
    EXPECT_NE(readFile(ownName("stderr.txt")).find("ostravel-render: " + count + " of " + count + " frames"),
              std::string::npos)
        << readFile(ownName("stderr.txt"));
}

TEST(Capture, RunsWithoutADisplayAndDrawsWhatTheWindowSystemDraws) {
    // Runs with DISPLAY removed, so the renderer must draw without the window system.
    ASSERT_EQ(runRenderer("--time 15.5 --size 200x120 --out " + ownName("egl.png"), "env -u DISPLAY"), 0)
        << readFile(ownName("stderr.txt"));
    // Checked only after the headless run, because the second run needs a real display in this
    // process's environment.
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "this test compares with the X display it runs on";
    ASSERT_EQ(runRenderer("--context window --time 15.5 --size 200x120 --out " + ownName("window.png")), 0)
        << readFile(ownName("stderr.txt"));
    const std::string headless = readFile(ownName("egl.png"));
    EXPECT_GT(headless.size(), 1000u);
    // The two PNG files must be byte-identical, not just close.
    EXPECT_EQ(headless, readFile(ownName("window.png")));
}

TEST(Capture, InterruptedCaptureLeavesNoFileAndEndsWithStatus130) {
    const std::string out = ownName("interrupted.mp4");
    std::remove(out.c_str());
    const std::string errors = ownName("stderr.txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Sends the child's standard error, descriptor 2, to the log file.
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const char* argv[] = {
        OSTRAVEL_RENDER_PATH, "--from", "14", "--to", "18", "--fps", "30", "--size", "320x180", "--out",
        out.c_str(),          nullptr};
    pid_t child = 0;
    // Spawned directly rather than through the shell so the test holds the renderer's own pid. The
    // pid is needed both to name the temporary file and to send the signal.
    ASSERT_EQ(posix_spawn(&child, OSTRAVEL_RENDER_PATH, &actions, nullptr, const_cast<char**>(argv), environ),
              0);
    posix_spawn_file_actions_destroy(&actions);

    // The capture grows under its temporary name; interrupt it once frames are going in.
    const std::string temporary = out + "." + std::to_string(child) + ".part";
    // Polls every 20 ms for up to 30 s for the temporary file to appear.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!exists(temporary) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(exists(temporary));
    // Waits 2.5 s more so the interrupt arrives while frames are being encoded, not during
    // start-up.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    EXPECT_FALSE(exists(out)) << "the requested name only appears when the capture is complete";
    kill(child, SIGINT);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The renderer must catch the signal and exit normally rather than being killed by it.
    ASSERT_TRUE(WIFEXITED(status)) << readFile(errors);
    // 130 is the shell convention for a run ended by SIGINT, which is 128 + 2.
    EXPECT_EQ(WEXITSTATUS(status), 130);
    EXPECT_FALSE(exists(out));
    EXPECT_FALSE(exists(temporary));
}

TEST(Capture, FailedStartUpLeavesNoFile) {
    // A folder without the data pack: the show's start-up fails after the file was opened.
    const std::string folder = ownName("empty");
    // A fresh empty folder, so the data pack cannot be found from the renderer's working
    // directory.
    std::system(("rm -rf " + folder + " && mkdir " + folder).c_str());
    const std::string command = "cd " + folder + " && " + OSTRAVEL_RENDER_PATH +
                                " --from 14 --to 15 --fps 10 --size 160x90 --out capture.mp4 2>stderr.txt";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    // Status 1 marks a failure at run time, as distinct from status 2 for bad options.
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(readFile(folder + "/stderr.txt").find("datafile.dat"), std::string::npos)
        << readFile(folder + "/stderr.txt");
    std::system(("rm " + folder + "/stderr.txt").c_str());
    // rmdir fails on a folder that is not empty. Once the log is removed, any capture or .part
    // file left behind fails this check.
    EXPECT_EQ(std::system(("rmdir " + folder).c_str()), 0) << "the folder should hold nothing but its log";
}

// environment is a command prefix for runRenderer, and an empty string means none. status is the
// expected exit code, and message is text that must appear in standard error.
struct BadRun {
    const char* arguments;
    const char* environment;
    int status;
    const char* message;
};

TEST(Capture, BadRequestsSayWhyAndExitWithTheirStatus) {
    // Status 2 marks a request rejected while reading the options, such as an odd width or height
    // or a --crf without a video. Status 1 marks a failure to write the output or open the
    // display.
    const BadRun runs[] = {
        {"--from 14 --to 15 --fps 10 --out x.avi", "", 2, "unknown video format .avi"},
        {"--from 14 --to 15 --fps 10 --size 161x90 --out x.mp4", "", 2, "even width and height"},
        {"--from 14 --to 15 --fps 10 --size 160x91 --out x.webm", "", 2, "even width and height"},
        {"--time 14 --out x.mp4", "", 2, "a video needs a range"},
        {"--whole --from 3 --fps 10 --out x.mp4", "", 2, "--whole"},
        {"--from 14 --to 15 --fps 10 --crf 52 --out x.mp4", "", 2, "--crf 52"},
        {"--from 14 --to 15 --fps 10 --crf 20 --out frames", "", 2, "--crf is for a video"},
        {"--time 14 --detail sharp --out x.png", "", 2, "--detail"},
        {"--from 14 --to 15 --fps 10 --size 9000x90 --out x.mp4", "", 2, "--size"},
        {"--from 14 --to 15 --fps 10 --out /nonexistent/folder/x.mp4", "", 1,
         "cannot write /nonexistent/folder/x.mp4"},
        {"--time 14 --context window --out x.png", "env -u DISPLAY SDL_VIDEODRIVER=none", 1,
         "cannot open the display"},
        {"--from 14 --to 15 --fps 10 --out /proc/x.webm", "", 1, "cannot write /proc/x.webm"},
    };
    for (const BadRun& run : runs) {
        // Each run overwrites the shared log, so its text is read right after the run.
        EXPECT_EQ(runRenderer(run.arguments, run.environment), run.status) << run.arguments;
        const std::string errors = readFile(ownName("stderr.txt"));
        EXPECT_NE(errors.find(run.message), std::string::npos) << run.arguments << "\n" << errors;
        // A crash report in the log means the bad request crashed the renderer rather than being
        // turned away.
        EXPECT_EQ(errors.find("Segmentation"), std::string::npos);
    }
}
