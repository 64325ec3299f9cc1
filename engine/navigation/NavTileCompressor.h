#pragma once

#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

namespace engine {

// The tile cache's compressor, which stores layers as they are: a layer is a few kilobytes
// and memory is cheaper here than the time to inflate tiles while doors carve. Decompressing
// refuses input larger than the layer's buffer, so a damaged tile is refused instead
// of copied past the end of the buffer; layers read from a cache file are checked against
// their grid size before they get here (NavMeshCache).
class NavTileCompressor final : public dtTileCacheCompressor {
public:
    int maxCompressedSize(const int bufferSize) override { return bufferSize; }
    dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                      const int maxCompressedSize, int* compressedSize) override;
    dtStatus decompress(const unsigned char* compressed, const int compressedSize,
                        unsigned char* buffer, const int maxBufferSize, int* bufferSize) override;
};

// Turns the builder's area codes (walkable area + 1) into Detour areas and flags (flag bit n
// for area n), and lowers each tile by half a cell height: Recast reports a surface at the top
// of the voxel that holds it, and the grid is laid out so that surfaces at whole cell heights
// (floors at 0) sit half a cell below that top.
class NavTileMeshProcess final : public dtTileCacheMeshProcess {
public:
    explicit NavTileMeshProcess(float cellHeight) : lowerBy_(cellHeight * 0.5f) {}
    void process(struct dtNavMeshCreateParams* params, unsigned char* polyAreas,
                 unsigned short* polyFlags) override;

private:
    float lowerBy_;
};

}  // namespace engine
