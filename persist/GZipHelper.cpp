/*
 * Packs text for storage by compressing it with bzip2 and encoding the result as Base64, and
 * reverses both steps on reading. Both directions drive the library in a loop: a pass hands it the
 * unread input and some free output room, then works out from the leftover counts how far it got.
 * Compression reports failure as an empty string, while decompression returns a result with a
 * reason and stops once the output would pass the limit.
 */
#include "persist/GZipHelper.h"

#include "persist/Base64.h"

#include <bzlib.h>

#include <array>
#include <climits>

namespace corvella::GZipHelper {

namespace {

constexpr int BlockSize = 9;       // 900 000-byte blocks, the largest
constexpr size_t ReadChunk = 2048; // decompressed bytes taken per step

const char* BZip2ErrorText(int code) {
    switch (code) {
    case BZ_DATA_ERROR: return "the bzip2 data is damaged";
    case BZ_DATA_ERROR_MAGIC: return "not a bzip2 stream (bad magic)";
    case BZ_MEM_ERROR: return "out of memory in bzip2";
    case BZ_PARAM_ERROR: return "bad bzip2 parameters";
    default: return "bzip2 failed";
    }
}

// bzip2 counts in unsigned int; feed larger inputs in pieces.
unsigned int Portion(size_t left) { return left > UINT_MAX ? UINT_MAX : static_cast<unsigned int>(left); }

} // namespace

std::string BZip2Compress(std::string_view bytes) {
    bz_stream stream{};
    if (BZ2_bzCompressInit(&stream, BlockSize, 0, 0) != BZ_OK) return {};

    std::string out;
    // Small documents compress to about a third; grow as needed.
    out.resize(bytes.size() / 2 + 600);
    size_t inputDone = 0;
    size_t produced = 0;
    int code = BZ_RUN_OK;
    while (code != BZ_STREAM_END) {
        // Doubling works for any input, as the starting size is at least 600 and never 0.
        if (produced == out.size()) out.resize(out.size() * 2);
        const unsigned int inputPortion = Portion(bytes.size() - inputDone);
        const unsigned int outputPortion = Portion(out.size() - produced);
        // The bzlib field is not const, but the library only reads through it.
        stream.next_in = const_cast<char*>(bytes.data() + inputDone);
        stream.avail_in = inputPortion;
        stream.next_out = out.data() + produced;
        stream.avail_out = outputPortion;
        // Once the remaining input fits in one portion the call asks to finish, and it keeps
        // asking on later passes until the stream end is written, as bzlib requires.
        const bool lastInput = inputDone + inputPortion == bytes.size();
        code = BZ2_bzCompress(&stream, lastInput ? BZ_FINISH : BZ_RUN);
        inputDone += inputPortion - stream.avail_in;
        produced += outputPortion - stream.avail_out;
        if (code != BZ_RUN_OK && code != BZ_FINISH_OK && code != BZ_STREAM_END) {
            out.clear();
            produced = 0;
            break;
        }
    }
    // Success and failure both reach this call, which frees what the library allocated; on failure
    // produced is 0, so the result is empty.
    BZ2_bzCompressEnd(&stream);
    out.resize(produced);
    return out;
}

ReadResult<std::string> BZip2Decompress(std::string_view bytes, size_t limit) {
    using Result = ReadResult<std::string>;
    bz_stream stream{};
    if (BZ2_bzDecompressInit(&stream, 0, 0) != BZ_OK) return Result::Fail("cannot start bzip2 decompression");

    std::string out;
    std::array<char, ReadChunk> chunk;
    size_t inputDone = 0;
    std::string error;
    for (;;) {
        const unsigned int inputPortion = Portion(bytes.size() - inputDone);
        stream.next_in = const_cast<char*>(bytes.data() + inputDone);
        stream.avail_in = inputPortion;
        stream.next_out = chunk.data();
        stream.avail_out = static_cast<unsigned int>(chunk.size());
        const int code = BZ2_bzDecompress(&stream);
        inputDone += inputPortion - stream.avail_in;
        const size_t got = chunk.size() - stream.avail_out;
        if (code != BZ_OK && code != BZ_STREAM_END) {
            error = BZip2ErrorText(code);
            break;
        }
        // Checked before appending, so out stays within the limit: with a limit of 5000 and 4096
        // bytes held, a further 2048 would make 6144 and is refused.
        if (out.size() + got > limit) {
            error = "the bzip2 stream expands past " + std::to_string(limit) + " bytes";
            break;
        }
        out.append(chunk.data(), got);
        if (code == BZ_STREAM_END) break;
        // Nothing left to read and nothing produced: the stream was cut short.
        if (inputDone == bytes.size() && got == 0) {
            error = bytes.empty() ? "the bzip2 stream is empty" : "the bzip2 stream ends early";
            break;
        }
    }
    // Errors leave the loop by break rather than return so that this release still runs.
    BZ2_bzDecompressEnd(&stream);
    if (!error.empty()) return Result::Fail(std::move(error));
    return Result::Ok(std::move(out));
}

std::string Compress(std::string_view text) { return Base64::Encode(BZip2Compress(text)); }

ReadResult<std::string> Decompress(std::string_view text, size_t limit) {
    std::optional<std::string> bytes = Base64::Decode(text);
    if (!bytes) return ReadResult<std::string>::Fail("the value is not valid Base64");
    return BZip2Decompress(*bytes, limit);
}

} // namespace corvella::GZipHelper
