/*
 * Compresses a buffer in one pass with the Brotli encoder. It sets quality and window size, then
 * finishes the stream and collects output until the encoder reports that it is finished.
 */
#include "lib/brotli.hpp"

#include <cstdint>
#include <memory>
#include <new>

#include <brotli/encode.h>

namespace lib {

namespace {

struct EncoderDeleter {
    void operator()(BrotliEncoderState* s) const { BrotliEncoderDestroyInstance(s); }
};

} // namespace

std::string brotli_compress(std::string_view data, int quality, int window_bits) {
    std::unique_ptr<BrotliEncoderState, EncoderDeleter> encoder(
        BrotliEncoderCreateInstance(nullptr, nullptr, nullptr));
    if (!encoder)
        throw std::bad_alloc();
    // Both parameters are set before the first compress call, so they apply from the start of the
    // stream.
    BrotliEncoderSetParameter(encoder.get(), BROTLI_PARAM_QUALITY,
                              static_cast<std::uint32_t>(quality));
    BrotliEncoderSetParameter(encoder.get(), BROTLI_PARAM_LGWIN,
                              static_cast<std::uint32_t>(window_bits));

    auto next_in = reinterpret_cast<const std::uint8_t*>(data.data());
    std::size_t avail_in = data.size();
    std::string out;
    // Each FINISH pass uses input and produces output. The loop ends only when the stream is
    // complete, so even empty input yields its short final stream.
    while (!BrotliEncoderIsFinished(encoder.get())) {
        // With no output buffer (avail_out 0), the encoder keeps its output internally.
        // BrotliEncoderTakeOutput then returns a pointer into that buffer, valid only until the
        // next encoder call, so the chunk is appended at once.
        std::size_t avail_out = 0;
        if (!BrotliEncoderCompressStream(encoder.get(), BROTLI_OPERATION_FINISH, &avail_in,
                                         &next_in, &avail_out, nullptr, nullptr))
            throw std::bad_alloc(); // the encoder fails only when it cannot allocate
        std::size_t size = 0;
        const std::uint8_t* chunk = BrotliEncoderTakeOutput(encoder.get(), &size);
        out.append(reinterpret_cast<const char*>(chunk), size);
    }
    return out;
}

} // namespace lib
