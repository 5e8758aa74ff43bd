// plainimport CSV DIR: the yardstick for `import loans`: a plain loop that reads the CSV a piece
// at a time, makes an empty file in DIR for every row below the header and syncs it, then writes
// a 104-byte record for each to DIR/Ferrow.dat, syncs that and the folder.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    std::FILE* in = std::fopen(argv[1], "rb");
    if (in == nullptr) return 1;
    const std::string dir = argv[2];
    std::vector<char> piece(1 << 20);
    long long lines = 0;
    for (std::size_t got; (got = std::fread(piece.data(), 1, piece.size(), in)) > 0;) {
        for (std::size_t i = 0; i < got; ++i) lines += piece[i] == '\n' ? 1 : 0;
    }
    std::fclose(in);
    const long long rows = lines > 0 ? lines - 1 : 0;
    for (long long n = 1; n <= rows; ++n) {
        const std::string name = dir + "/Det" + std::to_string(n) + ".Dat";
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0 || ::fsync(fd) != 0 || ::close(fd) != 0) return 1;
    }
    const std::vector<char> records(static_cast<std::size_t>(rows) * 104, 'r');
    const int data = ::open((dir + "/Ferrow.dat").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (data < 0) return 1;
    if (::write(data, records.data(), records.size()) != static_cast<ssize_t>(records.size()))
        return 1;
    if (::fsync(data) != 0 || ::close(data) != 0) return 1;
    const int folder = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (folder < 0 || ::fsync(folder) != 0) return 1;
    ::close(folder);
    return 0;
}
