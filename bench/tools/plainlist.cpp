// plainlist FILE: a plain loop over the 104-byte records of FILE, writing each record's number,
// a tab, its 25 title bytes and CR LF, as `cut` would stream them: the yardstick for `list`.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    std::FILE* in = std::fopen(argv[1], "rb");
    if (in == nullptr) return 1;
    constexpr std::size_t kRecord = 104, kBlock = 8192;
    std::vector<char> block(kRecord * kBlock);
    std::vector<char> out(kBlock * 48);
    long n = 0;
    for (;;) {
        const std::size_t got = std::fread(block.data(), kRecord, kBlock, in);
        if (got == 0) break;
        char* p = out.data();
        for (std::size_t i = 0; i < got; ++i) {
            p = std::to_chars(p, p + 12, ++n).ptr;
            *p++ = '\t';
            std::memcpy(p, block.data() + i * kRecord + 4, 25);
            p += 25;
            *p++ = '\r';
            *p++ = '\n';
        }
        std::fwrite(out.data(), 1, static_cast<std::size_t>(p - out.data()), stdout);
    }
    std::fclose(in);
    return 0;
}
