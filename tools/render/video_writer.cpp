// Encoding through libavcodec and muxing through libavformat; pixels converted by libswscale and
// sound by libswresample, which also brings the music's 44.1 kHz to Opus's 48 kHz.
#include "video_writer.h"

#include "output_path.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace {
// Turns an FFmpeg error code into its text through av_strerror, in a zeroed buffer of the size the
// library gives for such messages.
std::string describe(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Puts "what: reason" in error and returns false, so that each failing step can end its function
// with a single return fail(...).
bool fail(std::string* error, const std::string& what, int code) {
    *error = what + ": " + describe(code);
    return false;
}

// The muxer is named outright rather than guessed from the file name, because the file being
// written is the temporary one, whose name ends in ".part". Every format other than Mp4 and
// Matroska gets WebM.
const char* containerName(VideoFormat format) {
    switch (format) {
    case VideoFormat::Mp4:
        return "mp4";
    case VideoFormat::Matroska:
        return "matroska";
    default:
        return "webm";
    }
}

// Sends one frame (null drains) and writes every packet the encoder gives back.
bool encode(VideoWriter* writer, AVCodecContext* encoder, AVStream* stream, const AVFrame* frame,
            std::string* error) {
    // A null frame puts the encoder into draining. EAGAIN means it wants more input and EOF means
    // it is fully drained; both end the loop without an error. Each packet's times are moved from
    // the encoder's time base (1/fps or 1/rate) to the stream's, which the muxer may have changed
    // when it wrote the header. The one packet is used again on each pass.
    int result = avcodec_send_frame(encoder, frame);
    if (result < 0) return fail(error, "the encoder refused a frame", result);
    for (;;) {
        result = avcodec_receive_packet(encoder, writer->packet);
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
        if (result < 0) return fail(error, "the encoder failed", result);
        av_packet_rescale_ts(writer->packet, encoder->time_base, stream->time_base);
        writer->packet->stream_index = stream->index;
        result = av_interleaved_write_frame(writer->container, writer->packet);
        if (result < 0) return fail(error, "cannot write " + writer->path, result);
    }
}

bool openVideoEncoder(VideoWriter* writer, VideoFormat format, double fps, int crf, std::string* error) {
    // WebM gets VP9; Mp4 and Matroska both get H.264.
    const char* name = format == VideoFormat::WebM ? "libvpx-vp9" : "libx264";
    const AVCodec* codec = avcodec_find_encoder_by_name(name);
    if (!codec) {
        *error = std::string("this FFmpeg has no ") + name + " encoder";
        return false;
    }
    // The stream is made before the encoder is checked. On any failure the caller's abandonVideo
    // frees whatever was made.
    writer->videoStream = avformat_new_stream(writer->container, nullptr);
    AVCodecContext* encoder = writer->videoEncoder = avcodec_alloc_context3(codec);
    if (!writer->videoStream || !encoder) return fail(error, "cannot set up the video", AVERROR(ENOMEM));
    // The frame rate as a fraction with a denominator of at most a million: 60 gives 60/1 and
    // 29.97 gives 2997/100. The time base is its inverse, so each frame's pts is one more than the
    // last.
    const AVRational rate = av_d2q(fps, 1000000);
    encoder->width = writer->width;
    encoder->height = writer->height;
    encoder->framerate = rate;
    encoder->time_base = av_inv_q(rate);
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    encoder->color_range = AVCOL_RANGE_MPEG;
    encoder->colorspace = AVCOL_SPC_BT709;
    encoder->color_primaries = AVCOL_PRI_BT709;
    encoder->color_trc = AVCOL_TRC_BT709;
    // A keyframe every two seconds, rounded: 30 fps gives 60. A rate below 0.25 would round to 0,
    // so it is raised to 1.
    encoder->gop_size = static_cast<int>(fps * 2.0 + 0.5) > 0 ? static_cast<int>(fps * 2.0 + 0.5) : 1;
    // Containers that keep codec setup in their header, rather than in the stream, need the
    // encoder to produce it separately.
    if (writer->container->oformat->flags & AVFMT_GLOBALHEADER) encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (format == VideoFormat::WebM) {
        // Constant quality: the bit rate left free. cpu-used 5 keeps VP9 within reach of the
        // renderer's own pace on a small machine.
        encoder->bit_rate = 0;
        av_opt_set_int(encoder->priv_data, "crf", crf, 0);
        av_opt_set(encoder->priv_data, "deadline", "good", 0);
        av_opt_set_int(encoder->priv_data, "cpu-used", 5, 0);
        av_opt_set_int(encoder->priv_data, "row-mt", 1, 0);
    } else {
        av_opt_set_int(encoder->priv_data, "crf", crf, 0);
        // veryfast: without a GPU the encoder shares the cores with the rasteriser, and a capture's
        // time matters more than the few per cent of file size a slower preset saves at this quality.
        av_opt_set(encoder->priv_data, "preset", "veryfast", 0);
    }
    // The encoder's own threads, as many as it finds cores for (FFmpeg's default is one): they fill
    // the core a single-threaded encoder leaves idle.
    encoder->thread_count = 0;
    // Once the encoder is open it has its extradata, so its parameters are copied to the stream
    // only after this.
    int result = avcodec_open2(encoder, codec, nullptr);
    if (result < 0) return fail(error, std::string("cannot open the ") + name + " encoder", result);
    result = avcodec_parameters_from_context(writer->videoStream->codecpar, encoder);
    if (result < 0) return fail(error, "cannot set up the video", result);
    // These are requests to the muxer. avformat_write_header may replace the time base, which is
    // why encode rescales every packet.
    writer->videoStream->time_base = encoder->time_base;
    writer->videoStream->avg_frame_rate = rate;

    // One YUV picture, allocated once and reused for every frame.
    writer->picture = av_frame_alloc();
    if (!writer->picture) return fail(error, "cannot set up the video", AVERROR(ENOMEM));
    writer->picture->format = encoder->pix_fmt;
    writer->picture->width = writer->width;
    writer->picture->height = writer->height;
    result = av_frame_get_buffer(writer->picture, 0);
    if (result < 0) return fail(error, "cannot set up the video", result);

    // Source and destination are the same size, so only the pixel format changes. The RGBA input
    // layout is fixed here and must match what writeVideoFrame passes.
    writer->scaler = sws_getContext(
        writer->width, writer->height, AV_PIX_FMT_RGBA, writer->width, writer->height, AV_PIX_FMT_YUV420P,
        SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INP, nullptr, nullptr, nullptr);
    if (!writer->scaler) return fail(error, "cannot set up the colour conversion", AVERROR(EINVAL));
    // Full-range RGB to studio-range BT.709, as the stream says it is.
    const int* coefficients = sws_getCoefficients(SWS_CS_ITU709);
    // The range flags are 1 for the full-range source and 0 for the studio-range destination.
    // Brightness 0, and contrast and saturation of 1 << 16 (1.0 in 16.16 fixed point), leave the
    // picture otherwise unchanged.
    sws_setColorspaceDetails(writer->scaler, coefficients, 1, coefficients, 0, 0, 1 << 16, 1 << 16);
    return true;
}

bool openAudioEncoder(VideoWriter* writer, VideoFormat format, int sampleRate, std::string* error) {
    const bool opus = format == VideoFormat::WebM;
    const char* name = opus ? "libopus" : "aac";
    const AVCodec* codec = avcodec_find_encoder_by_name(name);
    if (!codec) {
        *error = std::string("this FFmpeg has no ") + name + " encoder";
        return false;
    }
    writer->audioStream = avformat_new_stream(writer->container, nullptr);
    AVCodecContext* encoder = writer->audioEncoder = avcodec_alloc_context3(codec);
    if (!writer->audioStream || !encoder) return fail(error, "cannot set up the sound", AVERROR(ENOMEM));
    // Opus runs at 48 kHz only.
    encoder->sample_rate = opus ? 48000 : sampleRate;
    // libopus is given interleaved 16-bit samples; the aac encoder is given planar float.
    encoder->sample_fmt = opus ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_FLTP;
    av_channel_layout_default(&encoder->ch_layout, 2);
    encoder->bit_rate = opus ? 160000 : 192000;
    // A time base of one sample, so the pts of each sound frame is simply samplesEncoded.
    encoder->time_base = AVRational{1, encoder->sample_rate};
    if (writer->container->oformat->flags & AVFMT_GLOBALHEADER) encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int result = avcodec_open2(encoder, codec, nullptr);
    if (result < 0) return fail(error, std::string("cannot open the ") + name + " encoder", result);
    result = avcodec_parameters_from_context(writer->audioStream->codecpar, encoder);
    if (result < 0) return fail(error, "cannot set up the sound", result);
    writer->audioStream->time_base = encoder->time_base;

    AVChannelLayout stereo;
    av_channel_layout_default(&stereo, 2);
    // Input is always interleaved 16-bit stereo at sampleRate. For Opus the rate also changes, for
    // example 44100 to 48000; for AAC only the sample format changes.
    result = swr_alloc_set_opts2(&writer->resampler, &encoder->ch_layout, encoder->sample_fmt,
                                 encoder->sample_rate, &stereo, AV_SAMPLE_FMT_S16, sampleRate, 0, nullptr);
    if (result < 0 || swr_init(writer->resampler) < 0) return fail(error, "cannot set up the sound", result);

    // An encoder that takes frames of any size reports 0, and then 1024 samples is used. The fifo
    // starts with room for four frames and grows in convertAudio.
    const int frameSize = encoder->frame_size > 0 ? encoder->frame_size : 1024;
    writer->pending = av_audio_fifo_alloc(encoder->sample_fmt, 2, frameSize * 4);
    // One encoder frame of sound. convertAudio also uses it as scratch, so its nb_samples must
    // stay at frameSize between calls.
    writer->sound = av_frame_alloc();
    if (!writer->pending || !writer->sound) return fail(error, "cannot set up the sound", AVERROR(ENOMEM));
    writer->sound->format = encoder->sample_fmt;
    writer->sound->sample_rate = encoder->sample_rate;
    writer->sound->nb_samples = frameSize;
    av_channel_layout_copy(&writer->sound->ch_layout, &encoder->ch_layout);
    result = av_frame_get_buffer(writer->sound, 0);
    if (result < 0) return fail(error, "cannot set up the sound", result);
    return true;
}

// Encodes whole encoder frames from the fifo; at the end (last) the remainder as a short frame.
bool encodePendingAudio(VideoWriter* writer, bool last, std::string* error) {
    AVCodecContext* encoder = writer->audioEncoder;
    const int frameSize =
        writer->sound->nb_samples > 0 && encoder->frame_size > 0 ? encoder->frame_size : 1024;
    // Before the end, only whole frames are sent. For example, with 2500 samples pending and
    // frames of 1024, two frames go and 452 samples wait. At the end those 452 go as one short
    // frame.
    while (av_audio_fifo_size(writer->pending) >= frameSize ||
           (last && av_audio_fifo_size(writer->pending) > 0)) {
        const int take = std::min(frameSize, av_audio_fifo_size(writer->pending));
        // The encoder may still hold a reference to the buffer from the previous frame, so a fresh
        // one is made if needed rather than overwriting it.
        int result = av_frame_make_writable(writer->sound);
        if (result < 0) return fail(error, "cannot encode the sound", result);
        writer->sound->nb_samples = take;
        if (av_audio_fifo_read(writer->pending, reinterpret_cast<void**>(writer->sound->data), take) != take)
            return fail(error, "cannot encode the sound", AVERROR(EIO));
        writer->sound->pts = writer->samplesEncoded;
        writer->samplesEncoded += take;
        if (!encode(writer, encoder, writer->audioStream, writer->sound, error)) return false;
        // Restored because the short last frame and convertAudio both rely on the frame's full
        // size.
        writer->sound->nb_samples = frameSize;
    }
    return true;
}

// Resamples input (null drains the resampler) into the fifo.
bool convertAudio(VideoWriter* writer, const int16_t* samples, int32_t frames, std::string* error) {
    // An upper bound on what this input, plus whatever the resampler is holding, can produce. When
    // draining, the input is 0 and this is only the held samples; 0 means there is nothing to
    // flush.
    const int room = swr_get_out_samples(writer->resampler, frames);
    if (room <= 0) return true;
    // The fifo grows to fit the worst case, so that the writes below cannot run short.
    if (av_audio_fifo_space(writer->pending) < room &&
        av_audio_fifo_realloc(writer->pending, av_audio_fifo_size(writer->pending) + room) < 0)
        return fail(error, "cannot encode the sound", AVERROR(ENOMEM));
    // The fifo's free end as the resampler's destination: convert into a frame-sized scratch in
    // steps, so no buffer is made per call.
    int32_t done = 0;
    do {
        // At most half the scratch frame's size in input frames per pass, leaving room for the
        // rate rise and held samples. For example, with frames of 960, a step of 480 at 44.1 kHz
        // gives about 523 samples at 48 kHz. When draining the step is 0.
        const int32_t step = samples ? std::min<int32_t>(frames - done, writer->sound->nb_samples / 2) : 0;
        int result = av_frame_make_writable(writer->sound);
        if (result < 0) return fail(error, "cannot encode the sound", result);
        // Samples are interleaved, so frame `done` starts 2 × done values in.
        const uint8_t* input =
            samples ? reinterpret_cast<const uint8_t*>(samples + 2 * static_cast<size_t>(done)) : nullptr;
        result = swr_convert(writer->resampler, writer->sound->data, writer->sound->nb_samples,
                             samples ? &input : nullptr, step);
        if (result < 0) return fail(error, "cannot convert the sound", result);
        if (result > 0 && av_audio_fifo_write(writer->pending, reinterpret_cast<void**>(writer->sound->data),
                                              result) != result)
            return fail(error, "cannot encode the sound", AVERROR(ENOMEM));
        done += step;
        // When draining, passes go on until the resampler gives nothing more.
        if (!samples && result == 0) break;
    } while (samples ? done < frames : true);
    return true;
}
} // namespace

bool openVideoWriter(VideoWriter* writer, const std::string& path, VideoFormat format, int width, int height,
                     double fps, int crf, int sampleRate, std::string* error) {
    writer->path = path;
    // The process id keeps two renders of the same name from sharing one temporary file.
    writer->temporaryPath = writtenPath(path) + "." + std::to_string(getpid()) + ".part";
    writer->width = width;
    writer->height = height;
    // Only errors from FFmpeg's libraries reach the console.
    av_log_set_level(AV_LOG_ERROR);
    int result = avformat_alloc_output_context2(&writer->container, nullptr, containerName(format),
                                                writer->temporaryPath.c_str());
    if (result < 0 || !writer->container) return fail(error, "cannot set up the container", result);
    writer->packet = av_packet_alloc();
    if (!writer->packet) return fail(error, "cannot set up the container", AVERROR(ENOMEM));
    // Either opener may fail with some of its parts already allocated; abandonVideo frees them
    // all.
    if (!openVideoEncoder(writer, format, fps, crf, error) ||
        !openAudioEncoder(writer, format, sampleRate, error)) {
        abandonVideo(writer);
        return false;
    }
    // The file is opened only after both encoders, and fileOpen marks it so that abandonVideo
    // closes it only when it exists.
    result = avio_open(&writer->container->pb, writer->temporaryPath.c_str(), AVIO_FLAG_WRITE);
    if (result < 0) {
        abandonVideo(writer);
        return fail(error, "cannot write " + path, result);
    }
    writer->fileOpen = true;
    AVDictionary* options = nullptr;
    // The index at the front, so that the file plays while it downloads.
    if (format == VideoFormat::Mp4) av_dict_set(&options, "movflags", "+faststart", 0);
    result = avformat_write_header(writer->container, &options);
    av_dict_free(&options);
    if (result < 0) {
        abandonVideo(writer);
        return fail(error, "cannot write " + path, result);
    }
    return true;
}

// Each call uses the scaler and picture set up by openVideoEncoder. The pts counts frames in the
// 1/fps time base.
bool writeVideoFrame(VideoWriter* writer, const uint8_t* rgba, std::string* error) {
    int result = av_frame_make_writable(writer->picture);
    if (result < 0) return fail(error, "cannot encode a frame", result);
    // The last row first with a negative stride turns GL's bottom-up rows the right way up.
    const int stride = writer->width * 4;
    const uint8_t* rows[1] = {rgba + static_cast<size_t>(writer->height - 1) * stride};
    const int strides[1] = {-stride};
    sws_scale(writer->scaler, rows, strides, 0, writer->height, writer->picture->data,
              writer->picture->linesize);
    writer->picture->pts = writer->framesWritten++;
    return encode(writer, writer->videoEncoder, writer->videoStream, writer->picture, error);
}

bool writeAudio(VideoWriter* writer, const int16_t* samples, int32_t frames, std::string* error) {
    // A call with no frames, or a negative count, does nothing.
    if (frames <= 0) return true;
    return convertAudio(writer, samples, frames, error) && encodePendingAudio(writer, false, error);
}

bool finishVideo(VideoWriter* writer, std::string* error) {
    // Order matters. The resampler's held samples go into the fifo, the remainder goes out as a
    // short frame, and then each encoder is drained. The chain stops at the first failure.
    const bool drained = convertAudio(writer, nullptr, 0, error) && encodePendingAudio(writer, true, error) &&
                         encode(writer, writer->audioEncoder, writer->audioStream, nullptr, error) &&
                         encode(writer, writer->videoEncoder, writer->videoStream, nullptr, error);
    if (!drained) {
        abandonVideo(writer);
        return false;
    }
    // The trailer is written and the file closed before the rename. With faststart the index is
    // moved to the front at this point.
    int result = av_write_trailer(writer->container);
    if (result >= 0) result = avio_closep(&writer->container->pb);
    writer->fileOpen = false;
    if (result < 0) {
        abandonVideo(writer);
        return fail(error, "cannot write " + writer->path, result);
    }
    // Only a complete, closed file takes the requested name.
    if (std::rename(writer->temporaryPath.c_str(), writtenPath(writer->path).c_str()) != 0) {
        result = AVERROR(errno);
        abandonVideo(writer);
        return fail(error, "cannot write " + writer->path, result);
    }
    // Cleared so that the abandonVideo below does not try to remove the file under its old name.
    writer->temporaryPath.clear();
    abandonVideo(writer); // frees the rest
    return true;
}

// Each pointer is left null, and the temporary file is deleted unless finishVideo has cleared its
// name.
void abandonVideo(VideoWriter* writer) {
    // The file handle belongs to the caller, so it is closed here, before the container is freed.
    if (writer->container && writer->fileOpen) avio_closep(&writer->container->pb);
    if (!writer->temporaryPath.empty()) std::remove(writer->temporaryPath.c_str());
    writer->fileOpen = false;
    avcodec_free_context(&writer->videoEncoder);
    avcodec_free_context(&writer->audioEncoder);
    av_frame_free(&writer->picture);
    av_frame_free(&writer->sound);
    av_packet_free(&writer->packet);
    sws_freeContext(writer->scaler);
    writer->scaler = nullptr;
    swr_free(&writer->resampler);
    if (writer->pending) av_audio_fifo_free(writer->pending);
    writer->pending = nullptr;
    avformat_free_context(writer->container);
    writer->container = nullptr;
}
