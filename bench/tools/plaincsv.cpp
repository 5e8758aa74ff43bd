// plaincsv FILE BYTES: a plain loop over the 104-byte records of FILE that writes BYTES bytes
// in all, an equal share per record, a block at a time: the yardstick for `export loans`,
// which reads the same records and writes as many bytes.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    std::FILE* in = std::fopen(argv[1], "rb");
    if (in == nullptr) return 1;
    const long long total = std::atoll(argv[2]);
    std::fseek(in, 0, SEEK_END);
    const long long records = std::ftell(in) / 104;
    std::fseek(in, 0, SEEK_SET);
    // An equal share per record, the bytes left over one each to the first records, so that
    // the loop writes exactly BYTES in blocks as the export does (not a byte at a time).
    const long long share = records > 0 ? total / records : 0;
    const long long extra = records > 0 ? total % records : total;
    constexpr std::size_t kRecord = 104, kBlock = 8192;
    std::vector<char> block(kRecord * kBlock);
    std::vector<char> out(kBlock * static_cast<std::size_t>(share + 1) + 1);
    long long index = 0;
    for (;;) {
        const std::size_t got = std::fread(block.data(), kRecord, kBlock, in);
        if (got == 0) break;
        char* p = out.data();
        for (std::size_t i = 0; i < got; ++i, ++index) {
            const long long length = share + (index < extra ? 1 : 0);
            // The record's own bytes, as many as its share (repeated when the share is longer).
            for (long long k = 0; k < length; k += static_cast<long long>(kRecord)) {
                const auto n = static_cast<std::size_t>(std::min<long long>(length - k, kRecord));
                std::memcpy(p, block.data() + i * kRecord, n);
                p += n;
            }
        }
        std::fwrite(out.data(), 1, static_cast<std::size_t>(p - out.data()), stdout);
    }
    if (records == 0) {
        const std::vector<char> blank(static_cast<std::size_t>(extra), '\n');
        std::fwrite(blank.data(), 1, blank.size(), stdout);
    }
    std::fclose(in);
    return 0;
}
