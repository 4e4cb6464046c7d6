// LAME encoding with the gapless Info frame written back, and the ID3v2 tag that fills the entry.
#include "mp3_encode.h"

#include <lame/lame.h>

#include <algorithm>
#include <cstring>

namespace mkdata {

std::vector<uint8_t> encodeMp3Frames(const StereoBuffer& audio) {
    lame_global_flags* lame = lame_init();
    lame_set_in_samplerate(lame, kSampleRate);
    lame_set_out_samplerate(lame, kSampleRate);
    lame_set_num_channels(lame, 2);
    lame_set_mode(lame, JOINT_STEREO);
    lame_set_VBR(lame, vbr_off);
    lame_set_brate(lame, kMp3Kbps);
    lame_set_quality(lame, 7); // fast psychoacoustics; at 192 kbps the difference is inaudible
    // LAME reserves the first frame for the Info tag, which is filled in after the flush.
    lame_set_bWriteVbrTag(lame, 1);
    // No LAME tags, so the output is MPEG frames only and makeMp3Entry adds the one ID3 tag.
    lame_set_write_id3tag_automatic(lame, 0);
    lame_init_params(lame);

    std::vector<uint8_t> out;
    const int chunk = 8192;
    // 8192 * 5 / 4 + 7200 = 17440 bytes per call; the flush reuses the same buffer.
    std::vector<unsigned char> buffer(size_t(chunk * 5 / 4 + 7200));
    const size_t frames = audio.left.size();
    // Chunks of 8192 frames, the last shorter: 20000 frames go as 8192, 8192 and 3616.
    for (size_t pos = 0; pos < frames; pos += size_t(chunk)) {
        int count = int(std::min(frames - pos, size_t(chunk)));
        int written = lame_encode_buffer_ieee_float(lame, &audio.left[pos], &audio.right[pos], count,
                                                    buffer.data(), int(buffer.size()));
        // A call may return zero while LAME holds samples back; output is appended in order.
        if (written > 0) out.insert(out.end(), buffer.begin(), buffer.begin() + written);
    }
    int written = lame_encode_flush(lame, buffer.data(), int(buffer.size()));
    if (written > 0) out.insert(out.end(), buffer.begin(), buffer.begin() + written);
    // The stream began with a blank frame of the Info frame's size; put the real one there.
    std::vector<unsigned char> tag(4096);
    size_t tagSize = lame_get_lametag_frame(lame, tag.data(), tag.size());
    if (tagSize > 0 && tagSize <= out.size()) std::memcpy(out.data(), tag.data(), tagSize);
    lame_close(lame);
    return out;
}

// An ID3v2.3 text frame: four-byte id, big-endian size, two zero flag bytes, the encoding byte and
// the text without a terminator; "morlanthe" gives size 10.
static void appendTextFrame(std::vector<uint8_t>& tag, const char* id, const std::string& text) {
    uint32_t size = uint32_t(text.size() + 1); // encoding byte + ISO-8859-1 text
    tag.insert(tag.end(), id, id + 4);
    for (int shift = 24; shift >= 0; shift -= 8)
        tag.push_back(uint8_t(size >> shift));
    tag.push_back(0);
    tag.push_back(0);
    tag.push_back(0); // ISO-8859-1
    tag.insert(tag.end(), text.begin(), text.end());
}

std::vector<uint8_t> makeId3Tag(size_t totalSize, const std::string& title, const std::string& artist) {
    // The tag size field has four 7-bit bytes.
    if (totalSize < 10 || totalSize - 10 >= (size_t(1) << 28)) return {};
    std::vector<uint8_t> tag = {'I', 'D', '3', 3, 0, 0};
    size_t body = totalSize - 10;
    // Syncsafe size, seven bits per byte: a body of 1000 is written 0, 0, 7, 104.
    for (int shift = 21; shift >= 0; shift -= 7)
        tag.push_back(uint8_t((body >> shift) & 0x7F));
    // Ten-byte header, encoding byte and text per frame: with the names passed by makeMp3Entry,
    // (10 + 9 + 1) + (10 + 8 + 1) = 39 bytes.
    size_t frames = (10 + title.size() + 1) + (10 + artist.size() + 1);
    // When they do not fit, the tag is header and padding only.
    if (frames <= body) {
        appendTextFrame(tag, "TIT2", title);
        appendTextFrame(tag, "TPE1", artist);
    }
    tag.resize(totalSize, 0);
    return tag;
}

std::vector<uint8_t> makeMp3Entry(const std::vector<uint8_t>& frames, size_t entrySize, std::string& error) {
    if (frames.size() + 10 > entrySize) {
        error = "the MP3 frames take " + std::to_string(frames.size()) +
                " bytes, leaving no room for a tag in " + std::to_string(entrySize);
        return {};
    }
    // The tag takes whatever the frames leave, so tag plus frames is exactly entrySize.
    std::vector<uint8_t> entry = makeId3Tag(entrySize - frames.size(), "morlanthe", "tessmire");
    entry.insert(entry.end(), frames.begin(), frames.end());
    return entry;
}

} // namespace mkdata
