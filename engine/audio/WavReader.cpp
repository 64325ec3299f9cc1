/*
 * Parses a WAV file held in memory and turns its samples into floats. ReadWav makes one Reader per
 * call; Read checks the RIFF header, walks the chunks to find the format and the data, and decodes
 * only once both have been checked. Facts about the sound gather in known_ along the way, and Fail
 * copies them into the result, so even a refused file can report its channels, frequency and
 * length. The helpers that read bytes do no bounds checks, so each caller makes sure of the range
 * first.
 */
#include "engine/audio/WavReader.h"

#include <cmath>
#include <cstring>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Format.h"

namespace engine {

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
// A file is read only in a format that a clip can hold.
constexpr auto kMaxChannels = static_cast<std::uint32_t>(AudioClip::kMaxChannels);
constexpr auto kMaxFrequency = static_cast<std::uint32_t>(AudioClip::kMaxFrequency);

// Builds the value from single bytes, low byte first, so neither the host's byte order nor the
// alignment of the data matters. The caller guarantees that two bytes exist at `at`.
std::uint16_t U16(std::span<const std::byte> b, std::size_t at) {
    return static_cast<std::uint16_t>(std::to_integer<unsigned>(b[at]) |
                                      (std::to_integer<unsigned>(b[at + 1]) << 8));
}

std::uint32_t U32(std::span<const std::byte> b, std::size_t at) {
    return static_cast<std::uint32_t>(U16(b, at)) |
           (static_cast<std::uint32_t>(U16(b, at + 2)) << 16);
}

// A chunk id for messages; bytes outside printable ASCII as '?'.
std::string ChunkName(std::span<const std::byte> b, std::size_t at) {
    std::string id(4, '?');
    for (std::size_t i = 0; i < 4; ++i) {
        const int c = std::to_integer<int>(b[at + i]);
        if (c >= 0x20 && c < 0x7f) {
            id[i] = static_cast<char>(c);
        }
    }
    return id;
}

// The array type accepts a literal of exactly four characters plus its terminator, so an id such
// as "fmt " needs its trailing space.
bool IdIs(std::span<const std::byte> b, std::size_t at, const char (&id)[5]) {
    return std::memcmp(b.data() + at, id, 4) == 0;
}

struct WaveFormat {
    std::uint16_t tag = 0;
    std::uint16_t channels = 0;
    std::uint32_t frequency = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bits = 0;
};

// Used for one Read only, as the flags and positions are not reset. It holds views of the bytes
// and the file name, so both must outlive it; an error takes its own copy of the name.
class Reader {
public:
    Reader(std::span<const std::byte> bytes, std::string_view file) : b_(bytes), file_(file) {}

    WavReadResult Read() {
        if (b_.size() > kMaxWavBytes) {
            return Fail(Format("the file holds {0} bytes, more than the {1} allowed", b_.size(),
                               kMaxWavBytes),
                        0);
        }
        if (b_.size() < 12 || !IdIs(b_, 0, "RIFF") || !IdIs(b_, 8, "WAVE")) {
            return Fail("expected a RIFF WAVE header", 0);
        }
        // The size field does not count the first 8 bytes: 36 means the RIFF chunk ends at 44. The
        // sum is 64-bit so that a size near the 32-bit limit cannot wrap and pass the check below,
        // which also requires room for the 12-byte header.
        const std::uint64_t riffEnd = 8 + static_cast<std::uint64_t>(U32(b_, 4));
        if (riffEnd > b_.size() || riffEnd < 12) {
            return Fail(Format("the RIFF size {0} does not fit the file of {1} bytes", riffEnd - 8,
                               b_.size()),
                        4);
        }
        if (auto failed = ReadChunks(static_cast<std::size_t>(riffEnd))) {
            return std::move(*failed);
        }
        return Decode();
    }

private:
    WavReadResult Fail(std::string what, std::size_t offset) {
        WavReadResult r;
        r.data = known_;
        r.data.samples.clear();
        r.error = SerialError(std::move(what), offset, std::string(file_));
        return r;
    }

    // Returns a failure, or nothing when both chunks were found and agree. The data chunk's place
    // is only noted during the walk, so the two may come in either order.
    std::optional<WavReadResult> ReadChunks(std::size_t end) {
        std::size_t at = 12;
        while (at + 8 <= end) {
            const std::uint32_t size = U32(b_, at + 4);
            const std::size_t body = at + 8;
            const bool isData = IdIs(b_, at, "data");
            // The loop condition keeps body at or below end, so the subtraction cannot wrap.
            // Comparing with the remaining bytes also avoids adding an unchecked size to a
            // position.
            if (size > end - body) {
                // The frame size is zero until a format has been accepted, so the division needs
                // haveFormat_. With 402 bytes left and 4-byte frames, 100 whole frames are
                // reported.
                if (isData && haveFormat_) {
                    // Tell the caller how much sound the file still holds.
                    known_.frames = static_cast<std::int64_t>((end - body) / format_.blockAlign);
                }
                return Fail(Format("the chunk '{0}' of {1} bytes runs past the end",
                                   ChunkName(b_, at), size),
                            at + 4);
            }
            if (IdIs(b_, at, "fmt ")) {
                if (auto failed = ReadFormat(body, size)) {
                    return failed;
                }
            } else if (isData) {
                if (haveData_) {
                    return Fail("a second data chunk", at);
                }
                haveData_ = true;
                dataAt_ = body;
                dataSize_ = size;
            }
            // Chunks are padded to an even size; a missing pad byte at the
            // very end is tolerated.
            at = body + size + (size & 1u);
        }
        if (!haveFormat_) {
            return Fail("no fmt chunk", 12);
        }
        if (!haveData_) {
            return Fail("no data chunk", 12);
        }
        // Set before the remainder check, so that failure still reports the whole frames. An empty
        // data chunk is accepted and gives 0 frames.
        known_.frames = static_cast<std::int64_t>(dataSize_ / format_.blockAlign);
        if (dataSize_ % format_.blockAlign != 0) {
            return Fail(Format("the data size {0} is not a whole number of {1}-byte frames",
                               dataSize_, format_.blockAlign),
                        dataAt_ - 4);
        }
        return std::nullopt;
    }

    // `at` is the chunk's body, so at - 8 is its id and at - 4 its size field. The caller has
    // already checked that the body lies inside the RIFF chunk; with the minimum of 16 bytes,
    // every read below is in range. Bytes after those 16 are ignored.
    std::optional<WavReadResult> ReadFormat(std::size_t at, std::uint32_t size) {
        if (haveFormat_) {
            return Fail("a second fmt chunk", at - 8);
        }
        if (size < 16) {
            return Fail(Format("a fmt chunk of {0} bytes, expected at least 16", size), at - 4);
        }
        WaveFormat f;
        f.tag = U16(b_, at);
        f.channels = U16(b_, at + 2);
        f.frequency = U32(b_, at + 4);
        const std::uint32_t byteRate = U32(b_, at + 8);
        f.blockAlign = U16(b_, at + 12);
        f.bits = U16(b_, at + 14);
        if (f.channels < 1 || f.channels > kMaxChannels) {
            return Fail(Format("{0} channels, expected 1 to {1}", f.channels, kMaxChannels),
                        at + 2);
        }
        if (f.frequency < 1 || f.frequency > kMaxFrequency) {
            return Fail(
                Format("a sample rate of {0}, expected 1 to {1}", f.frequency, kMaxFrequency),
                at + 4);
        }
        // Whole-byte samples and at least one channel make an accepted block alignment at least 1,
        // which the frame divisions rely on. Stereo at 16 bits must give 2 x 2 = 4.
        if (f.bits == 0 || f.bits % 8 != 0 || f.blockAlign != f.channels * (f.bits / 8)) {
            return Fail(Format("a block alignment of {0} for {1} channels of {2} bits",
                               f.blockAlign, f.channels, f.bits),
                        at + 12);
        }
        // 64-bit, as the largest accepted frequency times a large block alignment exceeds 32 bits.
        const std::uint64_t expectedRate = std::uint64_t{f.frequency} * f.blockAlign;
        if (byteRate != expectedRate) {
            return Fail(Format("a byte rate of {0}, expected {1}", byteRate, expectedRate), at + 8);
        }
        // The layout is sound: the length is known even if the encoding is not supported.
        format_ = f;
        haveFormat_ = true;
        known_.channels = f.channels;
        known_.frequency = static_cast<int>(f.frequency);
        const bool pcm = f.tag == kFormatPcm && (f.bits == 8 || f.bits == 16);
        const bool flt = f.tag == kFormatFloat && f.bits == 32;
        // Only noted here; Decode reports it after the walk, when the length is known. Stereo
        // 24-bit PCM with 600 data bytes thus fails with 600 / 6 = 100 frames in the result.
        if (!pcm && !flt) {
            unsupported_ = Format(
                "an unsupported encoding (format {0}, {1} bits); PCM 8 or 16 bit and "
                "32-bit float are read",
                f.tag, f.bits);
            unsupportedAt_ = at;
        }
        return std::nullopt;
    }

    WavReadResult Decode() {
        if (!unsupported_.empty()) {
            return Fail(unsupported_, unsupportedAt_);
        }
        WavData out = known_;
        const std::size_t count = static_cast<std::size_t>(out.frames) * format_.channels;
        out.samples.resize(count);
        const std::size_t width = format_.bits / 8;
        // Samples lie back to back, since the block alignment equals channels x width, so one
        // running index covers all channels in interleaved order.
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t at = dataAt_ + i * width;
            float v = 0;
            if (format_.bits == 8) {
                // 8-bit samples are unsigned around 128: 0 becomes -1, 128 becomes 0 and 255 about
                // 0.992.
                v = (static_cast<float>(std::to_integer<int>(b_[at])) - 128.0f) / 128.0f;
            } else if (format_.bits == 16) {
                // The cast to a signed type restores the sign: 0x8000 becomes -32768, then -1.
                v = static_cast<float>(static_cast<std::int16_t>(U16(b_, at))) / 32768.0f;
            } else {
                const std::uint32_t raw = U32(b_, at);
                // Copies the bit pattern instead of converting the number. Finite values are kept
                // as they are, even outside [-1, 1].
                std::memcpy(&v, &raw, sizeof v);
                if (!std::isfinite(v)) {
                    return Fail("a sample that is not a finite number", at);
                }
            }
            out.samples[i] = v;
        }
        WavReadResult r;
        r.data = std::move(out);
        return r;
    }

    std::span<const std::byte> b_;
    std::string_view file_;
    WavData known_;
    WaveFormat format_;
    bool haveFormat_ = false;
    bool haveData_ = false;
    std::size_t dataAt_ = 0;
    std::uint32_t dataSize_ = 0;
    std::string unsupported_;
    std::size_t unsupportedAt_ = 0;
};

}  // namespace

WavReadResult ReadWav(std::span<const std::byte> bytes, std::string_view file) {
    return Reader(bytes, file).Read();
}

}  // namespace engine
