// tela_embed --output <file.cpp> --symbol <ns::name> --root <folder> [files...]
// Compresses each file with Brotli and writes a C++ source holding them as an embedded table.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "framework/embed/embed_source.hpp"
#include "lib/brotli.hpp"
#include "platform/files.hpp"

namespace {

// Builds a C++ source that embeds files as a table of Brotli-compressed entries. main reads the
// options and input paths, turns each path into a key below the root with file_key, reads and
// compresses the file, and hands all entries to embed_source with the symbol name. The source is
// written to a temporary file beside the output and then renamed over it. fail prints a prefixed
// message to standard error and gives status 1, which every error path returns.
int fail(const std::string& message) {
    std::cerr << "tela_embed: " << message << "\n";
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::string output, symbol, root;
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Any argument that is not one of these three options is taken as an input file.
        std::string* option = arg == "--output"   ? &output
                              : arg == "--symbol" ? &symbol
                              : arg == "--root"   ? &root
                                                  : nullptr;
        if (option) {
            if (++i == argc)
                return fail(arg + " needs a value");
            *option = argv[i];
        } else {
            inputs.push_back(arg);
        }
    }
    // No input files is allowed: embed_source then gets an empty list.
    if (output.empty() || symbol.empty() || root.empty())
        return fail("usage: tela_embed --output <file.cpp> --symbol <ns::name> --root <folder> "
                    "[files...]");

    std::vector<tela::embed::StoredFile> files;
    for (const std::string& input : inputs) {
        auto key = tela::embed::file_key(root, input);
        if (!key)
            return fail(key.error().message);
        std::error_code ec;
        // Paths that are not regular files are refused before reading; the error_code form keeps
        // is_regular_file from throwing, and a failed check counts as unreadable.
        auto bytes = fs::is_regular_file(input, ec) ? platform::read_file(input) : std::nullopt;
        if (!bytes)
            return fail("cannot read the file \"" + input + "\"");
        // The test compresses the data files with this same quality 11 and window 22 and expects
        // identical bytes, so both must change together.
        files.push_back({std::move(key).value(), lib::brotli_compress(*bytes, 11, 22)});
    }
    auto source = tela::embed::embed_source(symbol, std::move(files));
    if (!source)
        return fail(source.error().message);

    // Written beside the target and renamed over it, so a failed run leaves no half file.
    const fs::path target = output;
    // The temporary name is the output path plus ".tmp", so a stale one from an earlier run is
    // truncated and reused.
    const fs::path temp = target.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << *source;
        out.close();
        if (!out)
            return fail("cannot write \"" + temp.string() + "\"");
    }
    std::error_code ec;
    fs::rename(temp, target, ec);
    if (ec)
        return fail("cannot write \"" + target.string() + "\": " + ec.message());
    return 0;
}
