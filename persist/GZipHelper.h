#pragma once
// The byte layers of the storage pipeline: bzip2 (one stream, 900 000-byte blocks), then
// Base64. The name is historical; nothing here is gzip.

#include "persist/ReadResult.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace corvella::GZipHelper {

// Largest text a stored value may expand to. A damaged or hostile value that would
// decompress past it (a bzip2 bomb) is refused instead of filling memory.
constexpr size_t MaxDecompressedBytes = 16u << 20;

// Base64 of the bzip2-compressed bytes of `text`.
std::string Compress(std::string_view text);
// Reverses Compress; fails on text that is not Base64, not one whole bzip2 stream, or
// larger than `limit` once decompressed.
ReadResult<std::string> Decompress(std::string_view text, size_t limit = MaxDecompressedBytes);

std::string BZip2Compress(std::string_view bytes);
// Reads the first stream; bytes after its end are ignored.
ReadResult<std::string> BZip2Decompress(std::string_view bytes, size_t limit = MaxDecompressedBytes);

} // namespace corvella::GZipHelper
