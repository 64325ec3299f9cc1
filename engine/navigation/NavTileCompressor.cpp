/*
 * Hands tile layers through Detour's compressor interface unchanged, checking sizes before each
 * copy, and rewrites each tile's polygon areas, flags and vertical bounds while its mesh data is
 * being created.
 */
#include "engine/navigation/NavTileCompressor.h"

#include <DetourNavMeshBuilder.h>

#include <cstring>

namespace engine {

dtStatus NavTileCompressor::compress(const unsigned char* buffer, const int bufferSize,
                                     unsigned char* compressed, const int maxCompressedSize,
                                     int* compressedSize) {
    if (bufferSize < 0 || bufferSize > maxCompressedSize) {
        return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    }
    // memcpy has no bound of its own, so the check above must come first; a refused call leaves
    // both the output buffer and the reported size untouched.
    std::memcpy(compressed, buffer, static_cast<std::size_t>(bufferSize));
    *compressedSize = bufferSize;
    return DT_SUCCESS;
}

dtStatus NavTileCompressor::decompress(const unsigned char* compressed, const int compressedSize,
                                       unsigned char* buffer, const int maxBufferSize,
                                       int* bufferSize) {
    if (compressedSize < 0 || compressedSize > maxBufferSize) {
        return DT_FAILURE | DT_INVALID_PARAM;
    }
    std::memcpy(buffer, compressed, static_cast<std::size_t>(compressedSize));
    *bufferSize = compressedSize;
    return DT_SUCCESS;
}

void NavTileMeshProcess::process(dtNavMeshCreateParams* params, unsigned char* polyAreas,
                                 unsigned short* polyFlags) {
    for (int i = 0; i < params->polyCount; ++i) {
        // Area codes are 1..16 for walkable areas 0..15; anything else is not walkable and has
        // no flags, so no filter lets a query onto it.
        const int code = polyAreas[i];
        if (code >= 1 && code <= 16) {
            polyAreas[i] = static_cast<unsigned char>(code - 1);
            // Code 1 becomes area 0 with flag 0x0001, and code 16 becomes area 15 with flag
            // 0x8000. That is the top bit of an unsigned short, so a seventeenth area would have
            // no flag left.
            polyFlags[i] = static_cast<unsigned short>(1u << (code - 1));
        } else {
            polyAreas[i] = 0;
            polyFlags[i] = 0;
        }
    }
    // Detour stores tile vertices relative to bmin, so moving the bounds moves the whole surface
    // without touching a vertex. Both ends move together to keep the tile's height.
    params->bmin[1] -= lowerBy_;
    params->bmax[1] -= lowerBy_;
}

}  // namespace engine
