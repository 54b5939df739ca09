// Stand-alone driver for LLVMFuzzerTestOneInput when libFuzzer is not available: runs every
// corpus file, then seeded random and mutated inputs until the time budget is spent.
// Arguments: seconds, then corpus files or folders; "-max_len=N" (libFuzzer's spelling) bounds
// the size mutations may grow an input to.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

// Reads all corpus inputs into memory first, hands each one unchanged to the fuzz target, then
// feeds it generated buffers built in one reused vector. The target's return value is ignored, so
// a failure shows only by the process ending before the summary line. Generated inputs never join
// the corpus, so each mutation starts again from an original file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

int main(int argc, char **argv)
{
    double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    size_t max_len = 4096;
    std::vector<std::vector<uint8_t>> corpus;
    for (int i = 2; i < argc; ++i) {
        if (std::strncmp(argv[i], "-max_len=", 9) == 0) {
            max_len = size_t(std::strtoull(argv[i] + 9, nullptr, 10));
            continue;
        }
        std::filesystem::path p(argv[i]);
        std::vector<std::filesystem::path> files;
        if (std::filesystem::is_directory(p)) {
            // Not recursive: files in subfolders are left out.
            for (auto &e : std::filesystem::directory_iterator(p))
                if (e.is_regular_file())
                    files.push_back(e.path());
        } else if (std::filesystem::exists(p)) {
            files.push_back(p);
        }
        for (auto &f : files) {
            std::ifstream in(f, std::ios::binary);
            corpus.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    for (auto &c : corpus)
        LLVMFuzzerTestOneInput(c.data(), c.size());

    // The fixed seed repeats the same input sequence for the same corpus order and size limit;
    // only the number of runs varies with speed.
    std::mt19937_64 rng(0x5eed);
    // The budget starts after the corpus replay, so 0 seconds still runs every corpus file.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    unsigned long runs = 0;
    std::vector<uint8_t> buf;
    while (std::chrono::steady_clock::now() < end) {
        // About three rounds in four mutate a corpus entry; the rest, or all without a corpus, are
        // random bytes.
        if (!corpus.empty() && (rng() & 3) != 0) {
            buf = corpus[rng() % corpus.size()];
            unsigned flips = 1 + rng() % 8;
            // A truncation to 0 bytes ends the loop, which keeps the modulo by buf.size() from
            // dividing by zero.
            for (unsigned k = 0; k < flips && !buf.empty(); ++k) {
                switch (rng() % 4) {
                case 0:
                    buf[rng() % buf.size()] ^= uint8_t(1u << (rng() % 8));
                    break;
                case 1:
                    buf[rng() % buf.size()] = uint8_t(rng());
                    break;
                case 2:
                    buf.resize(rng() % (buf.size() + 1));
                    break;
                default:
                    // Limits insertion only: a corpus file already longer than max_len keeps its
                    // size.
                    if (buf.size() < max_len)
                        buf.insert(buf.begin() + long(rng() % (buf.size() + 1)), uint8_t(rng()));
                    break;
                }
            }
        } else {
            buf.resize(rng() % (std::min<size_t>(max_len, 4096) + 1));
            for (auto &b : buf)
                b = uint8_t(rng());
        }
        LLVMFuzzerTestOneInput(buf.data(), buf.size());
        ++runs;
    }
    std::printf("fuzz driver: %zu corpus inputs, %lu generated inputs, no crash\n", corpus.size(), runs);
    return 0;
}
