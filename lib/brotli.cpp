/*
 * Decompresses a whole in-memory Brotli stream with the library's streaming decoder, 4,096 bytes
 * of output at a time, and stops with none once the output would pass max_size. A unique_ptr with
 * a deleter owns the decoder instance, so every return and every throw destroys it.
 */
#include "lib/brotli.hpp"

#include <cstdint>
#include <memory>
#include <new>

#include <brotli/decode.h>

namespace lib {

namespace {

struct DecoderDeleter {
    void operator()(BrotliDecoderState* s) const { BrotliDecoderDestroyInstance(s); }
};

} // namespace

std::optional<std::string> brotli_decompress(std::string_view stream, std::size_t max_size) {
    std::unique_ptr<BrotliDecoderState, DecoderDeleter> decoder(
        BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
    if (!decoder)
        throw std::bad_alloc();

    // All input is given at once; each decoder call moves next_in forward and lowers avail_in by
    // what it used.
    auto next_in = reinterpret_cast<const std::uint8_t*>(stream.data());
    std::size_t avail_in = stream.size();
    std::string out;
    std::uint8_t step[4096];
    for (;;) {
        std::uint8_t* next_out = step;
        std::size_t avail_out = sizeof step;
        const auto result = BrotliDecoderDecompressStream(decoder.get(), &avail_in, &next_in,
                                                          &avail_out, &next_out, nullptr);
        const std::size_t produced = sizeof step - avail_out;
        // The test compares against the budget that is left, not out.size() + produced, so it
        // cannot overflow when max_size is the size_t maximum. out.size() never exceeds max_size,
        // so the subtraction does not wrap. Example: max_size 10,000, 8,192 already held and 4,096
        // produced gives 4,096 > 1,808, so the result is none.
        if (produced > max_size - out.size())
            return std::nullopt;
        out.append(reinterpret_cast<const char*>(step), produced);
        switch (result) {
        // The step buffer filled up, so the loop drains more output without adding input.
        case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
            continue;
        case BROTLI_DECODER_RESULT_SUCCESS:
            if (avail_in != 0)
                return std::nullopt; // bytes after the end of the stream
            return out;
        case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT: // all input was given: truncated
        case BROTLI_DECODER_RESULT_ERROR:
        default:
            return std::nullopt;
        }
    }
}

} // namespace lib
