/*
 * Turns a WavLayout into the bytes of a RIFF/WAVE file, and sample lists into the bytes of its
 * data chunk. MakeWav builds each chunk separately, joins them in the order the layout asks for,
 * then adds the RIFF header and cuts the end. All numbers are written low byte first through the
 * Put helpers.
 */
#pragma once

// Builds small WAV files byte by byte for the audio tests, with every
// header field open to tampering.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace engine::test {

// Left alone, this describes a valid mono 16-bit PCM file at 8000 Hz with no samples.
struct WavLayout {
    std::uint16_t tag = 1;  // 1 PCM, 3 float
    std::uint16_t channels = 1;
    std::uint32_t frequency = 8000;
    std::uint16_t bits = 16;
    std::vector<std::uint8_t> data;  // the data chunk's bytes
    // Tampering (unset: the correct value).
    std::optional<std::uint16_t> blockAlign;
    // Unset, it is frequency times the block alignment, including an alignment that was tampered
    // with.
    std::optional<std::uint32_t> byteRate;
    std::optional<std::uint32_t> riffSize;
    std::optional<std::uint32_t> dataSize;
    // Both the size written and the length of the chunk's body: above 16 adds zeros, below 16 cuts
    // fields off.
    std::uint32_t fmtSize = 16;
    bool withFormat = true;
    bool withData = true;
    bool dataFirst = false;
    std::vector<std::uint8_t> extraChunk;  // a "LIST" chunk before the data, if not empty
    // Applied last, so the size fields still describe the uncut file.
    std::size_t truncateBy = 0;            // bytes cut off the end
};

inline void PutU16(std::vector<std::byte>& out, std::uint16_t v) {
    out.push_back(std::byte(v & 0xff));
    out.push_back(std::byte(v >> 8));
}

inline void PutU32(std::vector<std::byte>& out, std::uint32_t v) {
    PutU16(out, static_cast<std::uint16_t>(v & 0xffff));
    PutU16(out, static_cast<std::uint16_t>(v >> 16));
}

// Reads exactly four characters, so the id must have at least that many; "fmt " needs its trailing
// space.
inline void PutId(std::vector<std::byte>& out, const char* id) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(std::byte(static_cast<unsigned char>(id[i])));
    }
}

inline void PutBytes(std::vector<std::byte>& out, const std::vector<std::uint8_t>& bytes) {
    for (std::uint8_t b : bytes) {
        out.push_back(std::byte(b));
    }
}

inline std::vector<std::byte> MakeWav(const WavLayout& s) {
    // Bytes per frame: 2 channels of 16 bits give 4.
    const std::uint16_t align =
        s.blockAlign.value_or(static_cast<std::uint16_t>(s.channels * (s.bits / 8)));
    std::vector<std::byte> fmt;
    PutId(fmt, "fmt ");
    PutU32(fmt, s.fmtSize);
    PutU16(fmt, s.tag);
    PutU16(fmt, s.channels);
    PutU32(fmt, s.frequency);
    PutU32(fmt, s.byteRate.value_or(s.frequency * align));
    PutU16(fmt, align);
    PutU16(fmt, s.bits);
    for (std::uint32_t i = 16; i < s.fmtSize && s.fmtSize >= 16; ++i) {
        fmt.push_back(std::byte(0));
    }
    // The 8 bytes are the chunk's id and size. A size of 14 keeps 22 bytes and loses the bits
    // field.
    if (s.fmtSize < 16) {
        fmt.resize(8 + s.fmtSize);
    }
    std::vector<std::byte> data;
    PutId(data, "data");
    PutU32(data, s.dataSize.value_or(static_cast<std::uint32_t>(s.data.size())));
    PutBytes(data, s.data);
    // RIFF chunks start on even offsets. The pad follows the real byte count and is not included
    // in the size written above.
    if (s.data.size() % 2 == 1) {
        data.push_back(std::byte(0));
    }
    std::vector<std::byte> body;
    PutId(body, "WAVE");
    const auto append = [&](const std::vector<std::byte>& part) {
        body.insert(body.end(), part.begin(), part.end());
    };
    if (s.dataFirst && s.withData) {
        append(data);
    }
    if (s.withFormat) {
        append(fmt);
    }
    if (!s.extraChunk.empty()) {
        std::vector<std::byte> extra;
        PutId(extra, "LIST");
        PutU32(extra, static_cast<std::uint32_t>(s.extraChunk.size()));
        PutBytes(extra, s.extraChunk);
        if (s.extraChunk.size() % 2 == 1) {
            extra.push_back(std::byte(0));
        }
        append(extra);
    }
    if (!s.dataFirst && s.withData) {
        append(data);
    }
    std::vector<std::byte> out;
    PutId(out, "RIFF");
    // The RIFF size counts everything after itself, which is the body with its "WAVE" id.
    PutU32(out, s.riffSize.value_or(static_cast<std::uint32_t>(body.size())));
    out.insert(out.end(), body.begin(), body.end());
    // The minimum keeps the subtraction from wrapping when more bytes are to be cut than exist.
    out.resize(out.size() - std::min(s.truncateBy, out.size()));
    return out;
}

// Little-endian 16-bit samples as data bytes.
inline std::vector<std::uint8_t> Pcm16(std::initializer_list<std::int16_t> samples) {
    std::vector<std::uint8_t> out;
    for (std::int16_t s : samples) {
        // Going through the unsigned type keeps the bit pattern: -32768 becomes 0x8000 and is
        // stored as 00 80.
        const auto u = static_cast<std::uint16_t>(s);
        out.push_back(static_cast<std::uint8_t>(u & 0xff));
        out.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    return out;
}

// Copies each float's bit pattern into an integer and shifts the bytes out lowest first, so the
// order does not depend on the host.
inline std::vector<std::uint8_t> Float32(std::initializer_list<float> samples) {
    std::vector<std::uint8_t> out;
    for (float f : samples) {
        std::uint32_t u = 0;
        std::memcpy(&u, &f, sizeof u);
        for (int i = 0; i < 4; ++i) {
            out.push_back(static_cast<std::uint8_t>((u >> (8 * i)) & 0xff));
        }
    }
    return out;
}

}  // namespace engine::test
