// Video files through FFmpeg's libraries: the show's frames and its soundtrack in one container.
#pragma once

#include <cstdint>
#include <string>

#include "render_options.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVStream;
struct AVFrame;
struct AVPacket;
struct AVAudioFifo;
struct SwsContext;
struct SwrContext;

// One video file being written. Everything goes to a temporary name beside the requested one;
// finishVideo renames it, so the requested name never holds a truncated file.
struct VideoWriter {
    std::string path;          // the name asked for
    std::string temporaryPath; // where the file grows until it is finished
    AVFormatContext* container = nullptr;
    AVCodecContext* videoEncoder = nullptr;
    AVCodecContext* audioEncoder = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    AVFrame* picture = nullptr; // the encoder's YUV picture
    AVFrame* sound = nullptr;   // one encoder frame of audio
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;    // RGBA bottom-up to the encoder's YUV
    SwrContext* resampler = nullptr; // 16-bit stereo at the music's rate to the encoder's format
    AVAudioFifo* pending = nullptr;  // converted audio waiting for a whole encoder frame
    int width = 0, height = 0;
    int64_t framesWritten = 0;
    int64_t samplesEncoded = 0; // in the encoder's rate
    bool fileOpen = false;
};

// Opens the temporary file and the encoders: H.264 (libx264) and AAC for .mp4 and .mkv, VP9
// (libvpx) and Opus for .webm, at fps frames a second and quality crf; the audio comes as 16-bit
// stereo at sampleRate. False with the reason in error, leaving no file behind.
bool openVideoWriter(VideoWriter* writer, const std::string& path, VideoFormat format, int width, int height,
                     double fps, int crf, int sampleRate, std::string* error);
// Encodes the next frame: width x height RGBA pixels, bottom row first (as GL reads them).
bool writeVideoFrame(VideoWriter* writer, const uint8_t* rgba, std::string* error);
// Encodes the next frames of sound: interleaved left/right, 2 x frames samples.
bool writeAudio(VideoWriter* writer, const int16_t* samples, int32_t frames, std::string* error);
// Drains the encoders, completes the file and gives it the requested name.
bool finishVideo(VideoWriter* writer, std::string* error);
// Closes everything and removes the temporary file: what an interruption or an error leaves.
void abandonVideo(VideoWriter* writer);
